/*
 * Checks FormatToTimer with a table of formats and seconds, and with a format it has to refuse.
 * The table runs as a plain parameterised test; the refusal needs the logger fixture, because the
 * error shows up in the log.
 */
#include "core/timers/TimeFormatter.h"

#include <gtest/gtest.h>

#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

// `precise` is the number of decimals the seconds are rounded to: 1.5 with 1 fills "ss.ms" as
// 01.5.
struct FormatCase {
  const char* format;
  float seconds;
  int precise;
  const char* expected;
};

class TimeFormatterCase : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimeFormatterCase, FillsTheFormat) {
  const auto& c = GetParam();
  EXPECT_EQ(TimeFormatter::FormatToTimer(c.format, c.seconds, c.precise), c.expected)
      << c.format << " " << c.seconds;
}

// 3725.4 s is 1 h, 2 min and 5 s. In "mss", "ms" takes the 250 thousandths of 61.25 and the "s"
// left over takes the second, 1, which gives 2501. In "Time: ss" the m of the word is filled with
// the minutes, 0.
INSTANTIATE_TEST_SUITE_P(
    TimeFormatter, TimeFormatterCase,
    ::testing::Values(FormatCase{"hh:mm:ss", 3725.4f, 3, "01:02:05"},
                      FormatCase{"hh:mm:ss.ms", 61.25f, 3, "00:01:01.250"},
                      FormatCase{"hh:mm:ss", 0, 3, "00:00:00"},
                      FormatCase{"s", 75, 3, "15"},                    // seconds within the minute
                      FormatCase{"m", 3725, 3, "2"},                   // minutes within the hour
                      FormatCase{"h:mm", 90000, 3, "25:00"},           // hours are not bounded
                      FormatCase{"mss", 61.25f, 3, "2501"},            // "ms" is read first
                      FormatCase{"ss.ms", 59.9996f, 3, "00.000"},      // rounded to 60.000 first...
                      FormatCase{"m:ss.ms", 59.9996f, 3, "1:00.000"},  // ...which is a whole minute
                      FormatCase{"s", 2.5f, 0, "2"},                   // halves go to the even side
                      FormatCase{"s", 3.5f, 0, "4"}, FormatCase{"ss.ms", 1.5f, 1, "01.5"},
                      FormatCase{"Time: ss", 5, 3, "Ti0e: 05"}),  // every letter counts
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class TimeFormatterTest : public testing::LoggerFixture {};

TEST_F(TimeFormatterTest, AFormatThatCannotBeFilledGivesNothingAndAnError) {
  // The braces spoil the format: the caller gets an empty string, the log the reason.
  EXPECT_EQ(TimeFormatter::FormatToTimer("{x} ss", 5, 3), "");
  EXPECT_EQ(Logged("Err|TimeFormatter: FormatToTimer failed, cuz "), 1);
}

}  // namespace
}  // namespace tickle
