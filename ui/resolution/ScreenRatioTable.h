#pragma once
// Names of common screen ratios, and the float comparison by decimals they are matched with.

#include <array>
#include <string>

namespace tickle {

enum class AspectRatio : int {
  Undefined = -1,
  _16x9 = 0,
  _16x10 = 1,
  _18x9 = 2,
  _18_5x9 = 3,
  _18_67x9 = 4,
  _19x9 = 5,
  _19_5x9 = 6,
  _5x3 = 7,
  _4x3 = 8,
  _4_3x3 = 9,
};

class AspectRatioTable {
 public:
  static constexpr float allowableDifference = 0.01f;
  static constexpr std::array<float, 10> existRatios = {1.77f, 1.6f,  2.f,   2.05f, 2.07f,
                                                        2.11f, 2.16f, 1.66f, 1.33f, 1.43f};

  // The first table ratio less than `allowableDifference` away, named; Undefined when none.
  static AspectRatio GetAspectRatioByRatio(float ratio);
};

struct FloatExtension {
  // Both numbers rounded to `decimalsAfterPoint` decimals (halves to even), compared as text.
  static bool Approximately(float a, float b, int decimalsAfterPoint);
  // The rounded text form used by the comparison.
  static std::string RoundedText(float value, int decimalsAfterPoint);
};

}  // namespace tickle
