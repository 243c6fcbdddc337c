/*
 * Rewrites letter codes into numbered placeholders, then fills them from one integer count of the
 * smallest shown unit. Since every field is cut from that same count, a rounding carry reaches
 * seconds, minutes and hours together.
 */
#include "core/timers/TimeFormatter.h"

#include <cmath>
#include <cstdint>

#include "core/logging/CustomLogger.h"
#include "engine/text/Format.h"

namespace tickle {
namespace {

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement is not scanned again.
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
    s.replace(p, what.size(), with);
}

}  // namespace

std::string TimeFormatter::FormatToTimer(std::string_view format, float seconds, int precise) {
  if (precise < 0) precise = 0;
  if (precise > 9) precise = 9;  // 10^precise must fit the integer arithmetic below
  std::string milliseconds(MILLISECONDS_FORMAT_FULL);
  ReplaceAll(milliseconds, "PRECISE", std::to_string(precise));

  std::string f(format);
  // Double letters go before single ones, or "hh" would become two hour fields. The placeholders
  // contain no lowercase letters, so later passes leave them intact.
  ReplaceAll(f, "hh", HOURS_FORMAT_FULL);
  ReplaceAll(f, "ms", milliseconds);
  ReplaceAll(f, "h", HOURS_FORMAT_NOMINALE);
  ReplaceAll(f, "mm", MINUTES_FORMAT_FULL);
  ReplaceAll(f, "m", MINUTES_FORMAT_NOMINALE);
  ReplaceAll(f, "ss", SECONDS_FORMAT_FULL);
  ReplaceAll(f, "s", SECONDS_FORMAT_NOMINALE);

  std::int64_t scale = 1;
  for (int i = 0; i < precise; ++i) scale *= 10;
  // Rounding the scaled value to an integer, ties to even, is rounding to `precise` decimals.
  const double scaled = static_cast<double>(seconds) * static_cast<double>(scale);
  const std::int64_t units = std::isfinite(scaled) ? static_cast<std::int64_t>(std::nearbyint(scaled)) : 0;
  const std::int64_t total = units / scale;
  // With `precise` 3, 59.9996 s becomes 60000 units and a total of 60: 0 hours, 1 minute, 0
  // seconds, 0 decimals.
  auto text = engine::Format(f, total / 3600, (total % 3600) / 60, total % 60, units % scale);
  if (!text) {
    CustomLogger::LogError("TimeFormatter", "FormatToTimer failed, cuz {0}", text.error());
    return {};
  }
  return *text;
}

}  // namespace tickle
