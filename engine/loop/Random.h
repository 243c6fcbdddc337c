#pragma once
// The engine's seeded random source. Deterministic for a given seed, so tests and
// `--fixed-dt` runs repeat exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x71c61e) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  // Uniform float in [0, 1], both ends included.
  float Value();
  // Uniform integer in [min, max); returns min when max <= min.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
