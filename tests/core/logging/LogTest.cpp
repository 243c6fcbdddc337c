/*
 * Checks a small constant wrapper that carries a class title and passes it to the shared logger
 * with each message. Its guard methods join a null check to the matching error line and return
 * true when something is missing, so a caller can test and report in one condition. The lines are
 * read back from the logger's memory cache and compared exactly, which is why the clock is set.
 */
#include "core/logging/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/DateTime.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

constexpr const char* kStamp = " [03/05/2024 14:07:09] ";
constexpr Log kLog{"PopupManager"};

class LogTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    clock().Set(engine::FromUtc({2024, 3, 5, 14, 7, 9}));
  }
  static std::string Line(const std::string& body) { return std::string(kStamp) + body + ".\n"; }
};

TEST_F(LogTest, EachKindCarriesTheClassTitleAndIsFormattedByTheLogger) {
  kLog.Message("ShowPopup {0} with {1:D2} buttons", "Info", 2);
  // The argument contains braces itself, and they must come out unchanged, since inserted text is
  // not formatted a second time.
  kLog.Warning("text {0} as it is", "{not a format}");
  kLog.Error("Show failed.");
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Line("Log|PopupManager: ShowPopup Info with 02 buttons"));
  EXPECT_EQ(lines[1], Line("Warn|PopupManager: text {not a format} as it is"));
  EXPECT_EQ(lines[2], Line("Err|PopupManager: Show failed."));
}

TEST_F(LogTest, AMissingDependencyIsOneGuardWritingTheUsualLine) {
  int present = 1;
  int* none = nullptr;
  std::unique_ptr<int> owned;
  EXPECT_FALSE(kLog.Missing("Start", {{"infoPreset", &present}}));
  EXPECT_TRUE(CachedLines().empty());

  // Missing goes through the whole list and writes a line for each null entry, two here, while
  // FirstMissing stops at "a". MissingLine takes a single pointer and the caller's own wording, so
  // its line has no exclamation mark.
  EXPECT_TRUE(
      kLog.Missing("Start", {{"infoPreset", &present}, {"popupContainer", none}, {"buyPreset", owned}}));
  EXPECT_TRUE(kLog.FirstMissing("Init", {{"a", none}, {"b", owned}}));
  EXPECT_TRUE(kLog.MissingLine(none, "CheckDependencies failed, cuz '{0}' is null", "owner"));
  EXPECT_FALSE(kLog.MissingLine(&present, "never written"));
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Line("Err|PopupManager: Start failed, cuz 'popupContainer' is null!"));
  EXPECT_EQ(lines[1], Line("Err|PopupManager: Start failed, cuz 'buyPreset' is null!"));
  EXPECT_EQ(lines[2], Line("Err|PopupManager: Init failed, cuz 'a' is null!"));
  EXPECT_EQ(lines[3], Line("Err|PopupManager: CheckDependencies failed, cuz 'owner' is null"));
}

}  // namespace
}  // namespace tickle
