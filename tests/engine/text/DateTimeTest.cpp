/*
 * Checks dates written and read by custom pattern and as ISO 8601, and the step between local
 * fields and an instant. Pattern functions work on plain calendar fields, while the ISO parser
 * yields a WallTime, so the expected fields are turned into one with FromUtc. Round trips format a
 * value, parse the text and compare the result with the start.
 */
#include "engine/text/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace engine {
namespace {

LocalDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) { return {y, mo, d, h, mi, s, ms}; }

// Milliseconds count too, so a caller must first clear the fields that its pattern does not carry.
bool Same(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

TEST(DateTimeTest, FormatsCustomPatterns) {
  auto t = At(2024, 3, 5, 14, 7, 9, 45);
  EXPECT_EQ(*FormatDateTime(t, kGeneralDateTimePattern), "03/05/2024 14:07:09");
  EXPECT_EQ(*FormatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff"), "2024-03-05 14:07:09.045");
  // Single letters add no leading zero, and h uses the 12-hour clock, so 14 becomes 2 PM.
  EXPECT_EQ(*FormatDateTime(t, "d/M/yy h:m:s tt"), "5/3/24 2:7:9 PM");
  EXPECT_EQ(*FormatDateTime(t, "ddd dd MMM, dddd MMMM"), "Tue 05 Mar, Tuesday March");
  // Quotes and the backslash mark literal text. ff cuts the fraction and does not round it: 045
  // gives 04.
  EXPECT_EQ(*FormatDateTime(t, "'at' HH\\h ff"), "at 14h 04");
  EXPECT_EQ(*FormatDateTime(At(2024, 3, 5, 0, 0, 0), "hh tt"), "12 AM");
  EXPECT_FALSE(FormatDateTime(t, "'open").ok());
  EXPECT_FALSE(FormatDateTime(t, "zzz").ok());
}

TEST(DateTimeTest, ParsesWhatItFormats) {
  // The last two patterns also test ambiguous input: hh needs tt to turn 11 back into 23, and yy
  // must read 23 as 2023.
  const char* patterns[] = {"MM/dd/yyyy HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss.fff", "dd MMMM yyyy hh:mm tt",
                            "ddd, d MMM yy H:m:s"};
  auto t = At(2023, 12, 31, 23, 59, 58, 125);
  for (const char* p : patterns) {
    auto text = FormatDateTime(t, p);
    ASSERT_TRUE(text.ok()) << p;
    auto back = ParseDateTime(*text, p);
    ASSERT_TRUE(back.ok()) << p << ": " << back.error();
    auto expected = t;
    // A pattern without f cannot restore the 125 milliseconds, and the one that ends in tt has no
    // seconds either, so 58 comes back as 0.
    if (std::string_view(p).find('f') == std::string_view::npos) expected.millisecond = 0;
    if (std::string_view(p).find('s') == std::string_view::npos) expected.second = 0;
    EXPECT_TRUE(Same(*back, expected)) << p << " -> " << *text;
  }
}

TEST(DateTimeTest, RejectsTextThatDoesNotMatch) {
  const char* bad[] = {
      "13/01/2024 10:00:00",   // no 13th month
      "02/30/2024 10:00:00",   // no 30 February
      "02/29/2023 10:00:00",   // not a leap year
      "01/01/2024 24:00:00",   // no hour 24
      "1/01/2024 10:00:00",    // MM takes two digits
      "01/01/2024 10:00",      // too short
      "01/01/2024 10:00:00 ",  // text left over
      "01-01-2024 10:00:00",   // wrong separator
      "",
  };
  for (const char* b : bad) EXPECT_FALSE(ParseDateTime(b, kGeneralDateTimePattern).ok()) << b;
  EXPECT_TRUE(ParseDateTime("02/29/2024 10:00:00", kGeneralDateTimePattern).ok());
}

TEST(DateTimeTest, Iso8601RoundTripsAnInstant) {
  using namespace std::chrono;
  WallTime t = FromUtc(At(2024, 2, 29, 23, 59, 59, 987));
  std::string text = FormatIso8601(t);
  EXPECT_EQ(text, "2024-02-29T23:59:59.987Z");
  auto back = ParseIso8601(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, t);
  // Plain fields carry no zone, so no Z is written after them.
  EXPECT_EQ(FormatIso8601(At(2001, 2, 3, 4, 5, 6, 7)), "2001-02-03T04:05:06.007");
}

TEST(DateTimeTest, Iso8601ReadsZonesAndShortForms) {
  WallTime base = FromUtc(At(2024, 1, 2, 3, 4, 5));
  EXPECT_EQ(*ParseIso8601("2024-01-02T03:04:05Z"), base);
  // Text without a zone is read as UTC.
  EXPECT_EQ(*ParseIso8601("2024-01-02T03:04:05"), base);
  EXPECT_EQ(*ParseIso8601("2024-01-02T06:04:05+03:00"), base);
  EXPECT_EQ(*ParseIso8601("2024-01-01T22:34:05-0430"), base);
  // A single fraction digit counts as tenths, so .5 is 500 milliseconds, and a blank may stand in
  // place of the T.
  EXPECT_EQ(*ParseIso8601("2024-01-02 03:04:05.5Z"), base + std::chrono::milliseconds(500));
  EXPECT_EQ(*ParseIso8601("2024-01-02"), FromUtc(At(2024, 1, 2, 0, 0, 0)));
  for (const char* bad : {"2024-1-02", "2024-01-02T03", "2024-01-02T03:04:05.Z", "2024-13-01",
                          "2024-01-02T03:04:05+25:00", "2024-01-02T03:04:05Zjunk", "yesterday"})
    EXPECT_FALSE(ParseIso8601(bad).ok()) << bad;
}

TEST(DateTimeTest, LocalFieldsMapBackToTheirInstant) {
  // The clock is fixed at 12:00 UTC with an offset of 3 * 3600 seconds, so the local hour is 15
  // whatever zone the machine uses.
  FakeClock clock(FromUtc(At(2024, 6, 1, 12, 0, 0)), 3 * 3600);
  auto local = ToLocal(clock, clock.Now());
  EXPECT_EQ(local.hour, 15);
  EXPECT_EQ(FromLocal(clock, local), clock.Now());
}

}  // namespace
}  // namespace engine
