#pragma once
// Invariant date-and-time texts: custom patterns and ISO 8601.
//
// Pattern letters (invariant culture; any other character is written as it is, text in single
// or double quotes and a character after '\' are literal):
//   yyyy year (4 digits)   yy year of the century   y year of the century without padding
//   MM / M month   MMM "Jan"   MMMM "January"
//   dd / d day     ddd "Mon"   dddd "Monday"
//   HH / H hour 0-23   hh / h hour 1-12   tt "AM"/"PM"
//   mm / m minute   ss / s second   f .. fffffff fractions of the second (milliseconds known)
// Parsing reads the same pattern back: two-letter fields take exactly two digits, one-letter
// fields one or two, "yy" is a year from 1930 to 2029; the whole text must match and the date
// must exist.

#include <string>
#include <string_view>

#include "engine/base/Result.h"
#include "engine/loop/Clock.h"

namespace engine {

// The pattern the game writes its log stamps and stored date-times in.
inline constexpr std::string_view kGeneralDateTimePattern = "MM/dd/yyyy HH:mm:ss";

Result<std::string> FormatDateTime(const LocalDateTime& t, std::string_view pattern);
Result<LocalDateTime> ParseDateTime(std::string_view text, std::string_view pattern);

// True when the fields name a real date and time of day.
bool IsValidDateTime(const LocalDateTime& t);

// The instant whose UTC fields are `utc`.
WallTime FromUtc(const LocalDateTime& utc);
// The instant whose local fields (by `clock`'s offset at about that time) are `local`.
WallTime FromLocal(const IClock& clock, const LocalDateTime& local);

// "2024-03-05T14:07:09.123": the fields as they are, no zone.
std::string FormatIso8601(const LocalDateTime& t);
// "2024-03-05T14:07:09.123Z": the instant in UTC, to the millisecond.
std::string FormatIso8601(WallTime t);
// Reads "YYYY-MM-DD", optionally followed by 'T' (or a space) and "HH:MM[:SS[.fraction]]",
// optionally followed by "Z" or an offset "+HH:MM", "+HHMM", "+HH" (or '-'). A text without a
// zone is read as UTC.
Result<WallTime> ParseIso8601(std::string_view text);

}  // namespace engine
