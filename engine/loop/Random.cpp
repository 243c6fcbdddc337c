/*
 * Draws floats and integers from one seeded generator, so the order of calls determines the
 * results.
 */
#include "engine/loop/Random.h"

namespace engine {

float Random::Value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  std::uint64_t bits = gen_() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
  return static_cast<int>(d(gen_));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return min + (max - min) * Value();
}

}  // namespace engine
