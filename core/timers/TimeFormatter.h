#pragma once
// Remaining time as text, from formats such as "hh:mm:ss".

#include <string>
#include <string_view>

namespace tickle {

struct TimerFormats {
  static constexpr std::string_view OnlySecondsFormat = "s";
  static constexpr std::string_view StandardTimeFormat = "hh:mm:ss";
  static constexpr std::string_view FullTimeFormat = "hh:mm:ss.ms";
};

class TimeFormatter {
 public:
  static constexpr std::string_view HOURS_FORMAT_FULL = "{0:D2}";
  static constexpr std::string_view HOURS_FORMAT_NOMINALE = "{0}";
  static constexpr std::string_view MINUTES_FORMAT_FULL = "{1:D2}";
  static constexpr std::string_view MINUTES_FORMAT_NOMINALE = "{1}";
  static constexpr std::string_view SECONDS_FORMAT_FULL = "{2:D2}";
  static constexpr std::string_view SECONDS_FORMAT_NOMINALE = "{2}";
  static constexpr std::string_view MILLISECONDS_FORMAT_FULL = "{3:DPRECISE}";

  // In `format`, "hh"/"h" stand for whole hours (not bounded), "mm"/"m" for the minutes within
  // the hour, "ss"/"s" for the seconds within the minute (two letters: at least two digits) and
  // "ms" for the `precise` decimals of the second; "ms" is read before "mm" and "ss". Every
  // such letter is replaced, wherever it stands; other characters stay. `seconds` is first
  // rounded to `precise` decimals, half to even. A format that cannot be filled (a brace in
  // it) gives "" and an error in the log.
  static std::string FormatToTimer(std::string_view format, float seconds, int precise);
};

}  // namespace tickle
