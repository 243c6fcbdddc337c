/*
 * Turns calendar fields into text and back, by a caller's pattern or as ISO 8601, and converts
 * fields to instants. FormatDateTime and ParseDateTime share one tokenizer, WalkPattern, and each
 * gives it a callback that writes or reads one field per run of letters, so both directions split
 * a pattern the same way. Parsing moves a Reader cursor through the text and collects fields
 * first; leftover text, the 12-hour clock and calendar validity are settled after the walk.
 * ParseIso8601 uses the same Reader without a pattern, then relies on IsValidDateTime and FromUtc.
 */
#include "engine/text/DateTime.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace engine {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// Gives 0 for a month outside 1 to 12, so no day is valid in it and the table is not indexed out
// of range. Leap years follow the Gregorian rule: February has 29 days in 2000 but 28 in 1900.
int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The date must exist. c_encoding counts from Sunday as 0, which is the order of kDays, so the
// result indexes that table directly.
int DayOfWeek(const LocalDateTime& t) {
  using namespace std::chrono;
  sys_days d =
      year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  return static_cast<int>(weekday{d}.c_encoding());
}

// The width is a minimum: zeros fill a short value, while a longer one is written whole, so 2024
// with width 3 gives "2024".
void Pad(std::string& out, long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, value);
  out += buf;
}

// Splits a pattern into runs of one letter, literals and quoted text, calling
// f(letter, runLength, literal) with letter 0 for literal text.
template <class F>
Status WalkPattern(std::string_view p, F&& f) {
  std::size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    // The closing quote must be the same character as the opening one, so an apostrophe can stand
    // inside double quotes. A backslash has no special meaning between quotes.
    if (c == '\'' || c == '"') {
      std::size_t end = p.find(c, i + 1);
      if (end == std::string_view::npos)
        return Error("unterminated quote in date pattern \"" + std::string(p) + "\"");
      if (auto s = f(0, 0, p.substr(i + 1, end - i - 1)); !s) return s;
      i = end + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= p.size()) return Error("date pattern \"" + std::string(p) + "\" ends with '\\'");
      if (auto s = f(0, 0, p.substr(i + 1, 1)); !s) return s;
      i += 2;
      continue;
    }
    // A run ends where the letter changes, so adjacent fields need no separator: "yyyyMMdd" calls
    // f with y and 4, M and 2, d and 2.
    if (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'f' ||
        c == 't') {
      std::size_t j = i;
      while (j < p.size() && p[j] == c) ++j;
      int run = static_cast<int>(j - i);
      // FormatDateTime prepares seven fraction digits, so a longer run would ask for digits it
      // does not have.
      if (c == 'f' && run > 7) return Error("too many 'f' in date pattern \"" + std::string(p) + "\"");
      if (auto s = f(c, run, {}); !s) return s;
      i = j;
      continue;
    }
    // These letters are refused instead of being copied as literals, so a pattern that counts on
    // them fails visibly.
    if (c == 'F' || c == 'K' || c == 'z' || c == 'g')
      return Error(std::string("date pattern letter '") + c + "' is not supported");
    if (auto s = f(0, 0, p.substr(i, 1)); !s) return s;
    ++i;
  }
  return Ok();
}

// A cursor over the text being parsed. pos must not pass the end of text, because substr in
// Literal throws for a start beyond the size.
struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  // Reads between minDigits and maxDigits digits.
  bool Digits(int minDigits, int maxDigits, int& out) {
    int n = 0;
    long v = 0;
    // Stops at maxDigits even when more digits follow, which lets "20240305" be read as 4, 2 and 2
    // digits. Digits already taken stay consumed when there are too few.
    while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      v = v * 10 + (text[pos] - '0');
      ++pos;
      ++n;
    }
    out = static_cast<int>(v);
    return n >= minDigits;
  }
  bool Literal(std::string_view s) {
    if (text.substr(pos, s.size()) != s) return false;
    pos += s.size();
    return true;
  }
  // Index of the name (full or first three letters) at the current position, or -1.
  template <std::size_t N>
  int Name(const std::array<const char*, N>& names, bool full) {
    // The first three letters differ between all names of a table, so the first hit is the right
    // one. Matching is case-sensitive.
    for (std::size_t k = 0; k < N; ++k) {
      std::string_view name = names[k];
      if (!full) name = name.substr(0, 3);
      if (Literal(name)) return static_cast<int>(k);
    }
    return -1;
  }
};

}  // namespace

bool IsValidDateTime(const LocalDateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

Result<std::string> FormatDateTime(const LocalDateTime& t, std::string_view pattern) {
  std::string out;
  auto status = WalkPattern(pattern, [&](char c, int run, std::string_view literal) -> Status {
    switch (c) {
      case 0:
        out += literal;
        break;
      case 'y':
        // Runs of three or more pad the whole year. For 2005, "y" gives "5", "yy" gives "05" and
        // "yyyyy" gives "02005".
        if (run == 1)
          out += std::to_string(t.year % 100);
        else if (run == 2)
          Pad(out, t.year % 100, 2);
        else
          Pad(out, t.year, run);
        break;
      case 'M':
        if (run <= 2)
          Pad(out, t.month, run);
        else if (t.month >= 1 && t.month <= 12)
          out += run == 3 ? std::string(kMonths[t.month - 1], 3) : kMonths[t.month - 1];
        break;
      case 'd':
        // A weekday can be computed for a real date only, so with invalid fields a day name writes
        // nothing.
        if (run <= 2)
          Pad(out, t.day, run);
        else if (IsValidDateTime(t))
          out += run == 3 ? std::string(kDays[DayOfWeek(t)], 3) : kDays[DayOfWeek(t)];
        break;
      case 'H':
        Pad(out, t.hour, run > 2 ? 2 : run);
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        Pad(out, t.hour % 12 == 0 ? 12 : t.hour % 12, run > 2 ? 2 : run);
        break;
      case 'm':
        Pad(out, t.minute, run > 2 ? 2 : run);
        break;
      case 's':
        Pad(out, t.second, run > 2 ? 2 : run);
        break;
      case 't':
        out += run == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM");
        break;
      case 'f': {
        std::string ms;
        Pad(ms, t.millisecond, 3);
        // Three known digits plus four zeros cover the longest run. The cut truncates and does not
        // round: 45 ms becomes "0450000", so "ff" writes "04".
        ms.append(4, '0');
        out += ms.substr(0, static_cast<std::size_t>(run));
        break;
      }
    }
    return Ok();
  });
  if (!status) return Error(status.error());
  return out;
}

Result<LocalDateTime> ParseDateTime(std::string_view text, std::string_view pattern) {
  LocalDateTime t;
  Reader r{text};
  // For both values -1 means the field has not been read. They are combined after the walk, since
  // the AM/PM mark may stand before or after the hour.
  int hour12 = -1;
  int pm = -1;
  auto fail = [&](const std::string& what) {
    return Error("\"" + std::string(text) + "\" does not match the date pattern \"" + std::string(pattern) +
                 "\": " + what);
  };
  auto status = WalkPattern(pattern, [&](char c, int run, std::string_view literal) -> Status {
    int v = 0;
    switch (c) {
      case 0:
        if (!r.Literal(literal)) return fail("expected \"" + std::string(literal) + "\"");
        return Ok();
      case 'y':
        if (run <= 2) {
          if (!r.Digits(run == 1 ? 1 : 2, 2, v)) return fail("bad year");
          t.year = v < 30 ? 2000 + v : 1900 + v;
        } else {
          // "yyyy" takes exactly four digits and "yyy" three or four. A longer run takes as many
          // digits as it has letters, matching the zero padding of FormatDateTime.
          if (!r.Digits(run, run > 4 ? run : 4, v)) return fail("bad year");
          t.year = v;
        }
        return Ok();
      case 'M':
        if (run <= 2) {
          if (!r.Digits(run, 2, v)) return fail("bad month");
          t.month = v;
        } else {
          int k = r.Name(kMonths, run > 3);
          if (k < 0) return fail("bad month name");
          t.month = k + 1;
        }
        return Ok();
      case 'd':
        // A day name must be a known one but sets no field; the date comes from the numeric
        // fields.
        if (run <= 2) {
          if (!r.Digits(run, 2, v)) return fail("bad day");
          t.day = v;
        } else if (r.Name(kDays, run > 3) < 0) {
          return fail("bad day name");
        }
        return Ok();
      case 'H':
        if (!r.Digits(run >= 2 ? 2 : 1, 2, v)) return fail("bad hour");
        t.hour = v;
        return Ok();
      case 'h':
        // The range is checked here because the later modulo 12 would turn 13 into 1 and hide the
        // mistake from IsValidDateTime.
        if (!r.Digits(run >= 2 ? 2 : 1, 2, v) || v < 1 || v > 12) return fail("bad hour");
        hour12 = v;
        return Ok();
      case 'm':
        if (!r.Digits(run >= 2 ? 2 : 1, 2, v)) return fail("bad minute");
        t.minute = v;
        return Ok();
      case 's':
        if (!r.Digits(run >= 2 ? 2 : 1, 2, v)) return fail("bad second");
        t.second = v;
        return Ok();
      case 't':
        if (r.Literal(run == 1 ? "A" : "AM"))
          pm = 0;
        else if (r.Literal(run == 1 ? "P" : "PM"))
          pm = 1;
        else
          return fail("expected AM or PM");
        return Ok();
      case 'f': {
        if (!r.Digits(run, run, v)) return fail("bad fraction of a second");
        // Scales a run of any length to milliseconds: "5" for "f" becomes 500, and "1234567" for
        // "fffffff" is divided four times to give 123.
        for (int k = run; k < 3; ++k) v *= 10;
        for (int k = 3; k < run; ++k) v /= 10;
        t.millisecond = v;
        return Ok();
      }
    }
    return Ok();
  });
  if (!status) return Error(status.error());
  if (r.pos != text.size()) return fail("text left over");
  // 12 modulo 12 is 0, so 12 AM becomes hour 0 and 12 PM becomes 12. Without a mark the 12-hour
  // value counts as morning. With a 24-hour field, PM adds 12 only below 12, so 13 PM stays 13.
  if (hour12 >= 0)
    t.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  else if (pm == 1 && t.hour < 12)
    t.hour += 12;
  // Most field readers check digit counts, not ranges, so month 13 or 30 February is caught here.
  if (!IsValidDateTime(t)) return fail("no such date or time");
  return t;
}

WallTime FromUtc(const LocalDateTime& u) {
  using namespace std::chrono;
  // Year and month must be in range for this conversion to be defined; nothing is checked here.
  // The time of day is added as plain durations.
  sys_days d =
      year_month_day{year{u.year}, month{static_cast<unsigned>(u.month)}, day{static_cast<unsigned>(u.day)}};
  return time_point_cast<WallTime::duration>(d + hours(u.hour) + minutes(u.minute) + seconds(u.second) +
                                             milliseconds(u.millisecond));
}

// The offset depends on the instant being sought, so it is looked up twice: first as if the local
// fields were UTC, then at the resulting guess. Suppose the offset goes from +1 h to +2 h at 01:00
// UTC. Local 01:30 first finds +2 h and guesses 23:30 the day before; the offset there is +1 h,
// which gives the right 00:30 UTC.
WallTime FromLocal(const IClock& clock, const LocalDateTime& local) {
  WallTime asUtc = FromUtc(local);
  WallTime guess = asUtc - std::chrono::seconds(clock.UtcOffsetSeconds(asUtc));
  return asUtc - std::chrono::seconds(clock.UtcOffsetSeconds(guess));
}

std::string FormatIso8601(const LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return buf;
}

std::string FormatIso8601(WallTime t) {
  using namespace std::chrono;
  // floor moves to the earlier millisecond before 1970 too, where a cast toward zero would move to
  // a later one.
  return FormatIso8601(ToUtc(floor<milliseconds>(t))) + "Z";
}

Result<WallTime> ParseIso8601(std::string_view text) {
  LocalDateTime t;
  Reader r{text};
  auto fail = [&](const std::string& what) {
    return Error("\"" + std::string(text) + "\" is not an ISO 8601 date-time: " + what);
  };
  if (!r.Digits(4, 4, t.year) || !r.Literal("-") || !r.Digits(2, 2, t.month) || !r.Literal("-") ||
      !r.Digits(2, 2, t.day))
    return fail("expected YYYY-MM-DD");
  // Kept apart from the fields, which stop at milliseconds, so finer digits survive as far as
  // WallTime can hold them.
  std::chrono::nanoseconds fraction{0};
  long offsetSeconds = 0;
  if (r.pos < text.size() && (text[r.pos] == 'T' || text[r.pos] == ' ')) {
    ++r.pos;
    if (!r.Digits(2, 2, t.hour) || !r.Literal(":") || !r.Digits(2, 2, t.minute))
      return fail("expected HH:MM");
    if (r.Literal(":")) {
      if (!r.Digits(2, 2, t.second)) return fail("expected seconds");
      if (r.pos < text.size() && (text[r.pos] == '.' || text[r.pos] == ',')) {
        ++r.pos;
        long long ns = 0;
        int n = 0;
        while (r.pos < text.size() && text[r.pos] >= '0' && text[r.pos] <= '9') {
          // Digits after the ninth are consumed but dropped, which keeps ns from overflowing.
          if (n < 9) ns = ns * 10 + (text[r.pos] - '0');
          ++n;
          ++r.pos;
        }
        if (n == 0) return fail("expected digits after the decimal mark");
        // Scales short fractions to nanoseconds: ".25" reads as 25 and becomes 250000000.
        for (int k = n; k < 9; ++k) ns *= 10;
        fraction = std::chrono::nanoseconds(ns);
      }
    }
    // "Z" leaves the offset at 0. A zone is looked for only after a time, so "2024-03-05Z" fails
    // as text left over.
    if (r.Literal("Z")) {
    } else if (r.pos < text.size() && (text[r.pos] == '+' || text[r.pos] == '-')) {
      int sign = text[r.pos] == '-' ? -1 : 1;
      ++r.pos;
      int oh = 0, om = 0;
      if (!r.Digits(2, 2, oh)) return fail("bad zone offset");
      if (r.Literal(":")) {
        if (!r.Digits(2, 2, om)) return fail("bad zone offset");
      } else {
        // The minutes are optional here, so the result is ignored and "+02" leaves om at 0.
        r.Digits(0, 2, om);
      }
      if (oh > 23 || om > 59) return fail("bad zone offset");
      offsetSeconds = sign * (oh * 3600L + om * 60L);
    }
  }
  if (r.pos != text.size()) return fail("text left over");
  if (!IsValidDateTime(t)) return fail("no such date or time");
  // An offset says how far local time is ahead of UTC, so it is subtracted: 14:00+02:00 is 12:00
  // UTC.
  return FromUtc(t) + std::chrono::duration_cast<WallTime::duration>(fraction) -
         std::chrono::seconds(offsetSeconds);
}

}  // namespace engine
