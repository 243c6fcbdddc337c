/*
 * Matches a measured ratio to a named one by tolerance, and compares floats through their rounded,
 * trimmed text.
 */
#include "ui/resolution/ScreenRatioTable.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace tickle {

AspectRatio AspectRatioTable::GetAspectRatioByRatio(float ratio) {
  for (float r : existRatios) {
    // The table values are cut to two decimals, so the tolerance has to cover the lost digits:
    // 16:9 is 1.7778, which is 0.0078 from 1.77.
    if (std::fabs(r - ratio) < allowableDifference) {
      // Exact comparison works because `r` is copied from the table's identical literals.
      if (r == 1.77f) return AspectRatio::_16x9;
      if (r == 1.66f) return AspectRatio::_5x3;
      if (r == 1.33f) return AspectRatio::_4x3;
      if (r == 1.43f) return AspectRatio::_4_3x3;
      if (r == 2.16f) return AspectRatio::_19_5x9;
      if (r == 2.11f) return AspectRatio::_19x9;
      if (r == 2.05f) return AspectRatio::_18_5x9;
      if (r == 2.07f) return AspectRatio::_18_67x9;
      if (r == 2.f) return AspectRatio::_18x9;
      if (r == 1.6f) return AspectRatio::_16x10;
      return AspectRatio::Undefined;
    }
  }
  return AspectRatio::Undefined;
}

std::string FloatExtension::RoundedText(float value, int decimalsAfterPoint) {
  if (decimalsAfterPoint < 0) decimalsAfterPoint = 0;
  const double scale = std::pow(10.0, decimalsAfterPoint);
  // Halves go to the even neighbour, as the game's rounding does.
  const double rounded = std::nearbyint(static_cast<double>(value) * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimalsAfterPoint, rounded);
  std::string s = buf;
  // Zeros are trimmed after a decimal point only: "1.50" becomes "1.5", but "100" stays.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // -0.001 at two decimals prints "-0.00" and trims to "-0", which would not equal "0".
  if (s == "-0") s = "0";
  return s;
}

bool FloatExtension::Approximately(float a, float b, int decimalsAfterPoint) {
  return RoundedText(a, decimalsAfterPoint) == RoundedText(b, decimalsAfterPoint);
}

}  // namespace tickle
