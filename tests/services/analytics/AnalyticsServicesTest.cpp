/*
 * Checks that the analytics, attribution, social, crash and push services pass their calls to a
 * recorder and finish their start-up on the frame their configuration sets. The recorder keeps the
 * calls in memory and appends each as one JSON line to a log, and the tests compare both. Ticks
 * drive the delayed callbacks, so a test checks that nothing has happened before the last tick and
 * that it has after it.
 */
#include "services/analytics/AnalyticsServices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace services::analytics {
namespace {

class AnalyticsServicesTest : public engine::testing::EngineFixture {
 protected:
  engine::testing::TempDir dir_;
  // Declared after `dir_` because its initialiser uses the folder's path.
  std::shared_ptr<CallRecorder> recorder_ = MakeFileRecorder(dir_.path());
};

TEST_F(AnalyticsServicesTest, EventsAreKeptInOrderWithTheirPropertiesAndWrittenAsJsonLines) {
  ProductAnalytics product(recorder_);
  Attribution attribution(recorder_);
  product.Initialize("0123456789abcdef0123456789abcdef");
  product.LogEvent("episode_start", Json{{"episode_number", 2}, {"count", 1}});
  product.LogEvent("hard_spent", Json{{"type", "Episode2"}, {"name", "2"}, {"value", 550.0}});
  attribution.SendEvent("af_spend_crystals", {{"af_price", "550"}, {"af_content_id", "episode_2"}});

  auto calls = recorder_->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].name, "episode_start");
  // Compared as text to pin the order of the keys: a sorted object would put "count" before
  // "episode_number".
  EXPECT_EQ(calls[1].properties.dump(), R"({"episode_number":2,"count":1})");
  // A price of 550.0 must stay a floating-point number, though it has no fraction.
  EXPECT_TRUE(calls[2].properties["value"].is_number_float());
  EXPECT_EQ(calls[3].service, "attribution");
  EXPECT_EQ(calls[3].properties.dump(), R"({"af_price":"550","af_content_id":"episode_2"})");
  // The API key is not written anywhere.
  EXPECT_EQ(calls[0].properties.dump().find("0123456789abcdef"), std::string::npos);

  std::ifstream in(dir_.path() / kAnalyticsLogFileName);
  std::vector<Json> lines;
  // Each line must be a whole JSON document by itself; parsing throws on one that is not.
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2]["name"], "hard_spent");
  // The file keeps the order too: sorted keys would begin with "name".
  EXPECT_EQ(lines[2]["properties"].begin().key(), "type");
  EXPECT_EQ(lines[3]["service"], "attribution");
}

TEST_F(AnalyticsServicesTest, SocialAppEventsInitialiseOnALaterFrameOrNever) {
  AnalyticsConfig config;
  // Two frames: the callback must still be waiting after the first tick and have run after the
  // second.
  config.socialInitFrames = 2;
  SocialAppEvents social(recorder_, config);
  bool done = false;
  social.Init([&] { done = true; });
  EXPECT_FALSE(social.IsInitialized());
  Tick();
  EXPECT_FALSE(done);
  Tick();
  EXPECT_TRUE(done);
  EXPECT_TRUE(social.IsInitialized());
  social.SetAutoLogAppEventsEnabled(true);
  social.ActivateApp();
  social.LogAppEvent("Login by Device");
  social.LogAppEvent("fb_mobile_spent_crystals", 550.0, Json{{"game_purchased_item", "episode_2"}});
  auto calls = recorder_->CallsOf("social");
  // Three set-up calls come first, so the two app events stand at indices 3 and 4.
  ASSERT_EQ(calls.size(), 5u);
  // An event without parameters is recorded with an empty object, not with null.
  EXPECT_EQ(calls[3].properties, Json::object());
  EXPECT_EQ(calls[4].properties["valueToSum"], 550.0);
  EXPECT_EQ(calls[4].properties["parameters"]["game_purchased_item"], "episode_2");

  // A negative frame count means the initialisation never finishes, and its callback is never run.
  config.socialInitFrames = -1;
  SocialAppEvents never(recorder_, config);
  bool called = false;
  never.Init([&] { called = true; });
  TickFrames(100);
  EXPECT_FALSE(called);
  EXPECT_FALSE(never.IsInitialized());
}

TEST_F(AnalyticsServicesTest, CrashReportingMayNeverFinishItsInitialisation) {
  // The default configuration leaves crash reporting unfinished, so code that waits for it must
  // cope with no answer.
  CrashReporting never(recorder_, AnalyticsConfig{});
  never.Initialize();
  TickFrames(50);
  EXPECT_FALSE(never.IsInitialized());
  AnalyticsConfig later;
  later.crashInitFrames = 3;
  CrashReporting soon(recorder_, later);
  bool done = false;
  soon.Initialize([&] { done = true; });
  TickFrames(2);
  EXPECT_FALSE(done);
  Tick();
  EXPECT_TRUE(soon.IsInitialized());
}

TEST_F(AnalyticsServicesTest, PushDeliversAConfiguredTokenOnALaterFrame) {
  AnalyticsConfig none;
  PushService silent(recorder_, none);
  bool called = false;
  // Without a configured token the callback is not run at all, not even with an empty string.
  silent.RequestToken([&](const std::string&) { called = true; });
  TickFrames(5);
  EXPECT_FALSE(called);
  AnalyticsConfig with;
  with.pushToken = "device-token";
  PushService push(recorder_, with);
  std::string token;
  push.RequestToken([&](const std::string& t) { token = t; });
  EXPECT_TRUE(token.empty());
  Tick();
  EXPECT_EQ(token, "device-token");
  EXPECT_EQ(push.Token(), "device-token");
}

TEST_F(AnalyticsServicesTest, AnUnwritableLogKeepsTheCallsInMemory) {
  // A plain file takes the folder's name, so the log path below it cannot be opened.
  engine::testing::WriteFile(dir_ / "blocker", "a file where a folder should be");
  CallRecorder recorder(dir_ / "blocker" / kAnalyticsLogFileName);
  // The recorder is a local object, so the shared pointer gets a deleter that does nothing. It is
  // declared before the service and outlives it.
  ProductAnalytics product(std::shared_ptr<CallRecorder>(&recorder, [](CallRecorder*) {}));
  product.LogEvent("game_start", Json{{"count", 1}});
  product.LogEvent("main_menu", Json{{"count", 1}});
  // A failed write neither loses its own call nor stops the next one from being kept.
  EXPECT_EQ(recorder.Calls().size(), 2u);
  EXPECT_TRUE(ConsoleContains("cannot append"));
}

}  // namespace
}  // namespace services::analytics
