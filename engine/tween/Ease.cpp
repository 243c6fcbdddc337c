/*
 * Turns a curve choice and an elapsed fraction into the eased fraction that a tween blends its
 * values with. EvaluateEase first clamps its input, then picks a formula by enumerator; the bounce
 * and flash cases go through the small helpers, which rely on that clamp. The InOut curves pass
 * through 0.5 at half time, their second half mirroring the first. Nothing here keeps state, so
 * calls are independent of each other. EaseName finds its text in a table indexed by the
 * enumerator's number.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Sets how far the back curves swing past their ends: with this value InBack is at about -0.088 at
// t = 0.5, and OutBack at about 1.088.
constexpr float kBackOvershoot = 1.70158f;
// Peaks in one flash curve. The helpers turn it into 2 * 3 - 1 = 5 quarter waves; the odd count is
// what puts the sine on a peak at t = 1.
constexpr int kFlashPulses = 3;

// Four parabolas, each reaching 1 at its right edge, so neighbouring arcs join without a jump.
// Since n is d squared, the first arc hits 1 at t = 1 / d; the later ones bottom out at 0.75,
// 0.9375 and 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float FlashPulse(float t) { return std::fabs(std::sin((2 * kFlashPulses - 1) * kPi / 2 * t)); }
float InFlash(float t) { return t * FlashPulse(t); }
float OutFlash(float t) {
  return 1.f - (1.f - t) * std::fabs(std::cos((2 * kFlashPulses - 1) * kPi / 2 * t));
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  if (!(t > 0.f)) t = 0.f;  // also NaN
  // The upper bound also keeps the square roots of the circular curves off negative numbers.
  if (t > 1.f) t = 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.f) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1.f - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1.f - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1.f - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1.f - std::pow(1.f - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1.f - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the endpoint is answered
      // separately.
      return t == 0.f ? 0.f : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0.f || t == 1.f) return t;
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2.f - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4 * t * t)) / 2
                      : (std::sqrt(1.f - std::pow(-2 * t + 2, 2.f)) + 1.f) / 2;
    case Ease::InElastic: {
      // Exact endpoints: at t = 0 the formula below would give about -0.0005.
      if (t == 0.f || t == 1.f) return t;
      constexpr float c = 2 * kPi / 3;
      return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      if (t == 0.f || t == 1.f) return t;
      constexpr float c = 2 * kPi / 3;
      return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1.f;
    }
    case Ease::InOutElastic: {
      if (t == 0.f || t == 1.f) return t;
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1.f;
    }
    case Ease::InBack: {
      constexpr float c1 = kBackOvershoot, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      constexpr float c1 = kBackOvershoot, c3 = c1 + 1;
      float u = t - 1;
      return 1.f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c2 = kBackOvershoot * 1.525f;
      if (t < 0.5f) return (4 * t * t * ((c2 + 1) * 2 * t - c2)) / 2;
      float u = 2 * t - 2;
      return (u * u * ((c2 + 1) * u + c2) + 2) / 2;
    }
    case Ease::InBounce:
      // An In bounce is the Out bounce run backwards and upside down.
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2 * t)) / 2 : (1.f + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      return FlashPulse(t);
    case Ease::InFlash:
      return InFlash(t);
    case Ease::OutFlash:
      return OutFlash(t);
    case Ease::InOutFlash:
      return t < 0.5f ? InFlash(2 * t) / 2 : 0.5f + OutFlash(2 * t - 1) / 2;
  }
  // Reached for a number outside the enumeration, such as a bad configured integer; it eases like
  // OutQuad.
  return 1.f - (1.f - t) * (1.f - t);
}

std::string_view EaseName(Ease ease) {
  // The order must follow the numbering of Ease: inserting or moving a name here shifts the text
  // of the values after it.
  static constexpr std::string_view names[] = {
      "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
      "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
      "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
      "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
      "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
      "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};
  auto i = static_cast<int>(ease);
  return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : std::string_view{};
}

}  // namespace engine
