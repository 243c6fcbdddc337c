/*
 * Checks which events AmplitudeAnalyticsLogger sends, using a client that writes into a recorder
 * in memory. The client belongs to the process and is shared by all loggers, so the fixture resets
 * it around each test and installs a factory that counts how often one is made. Init creates the
 * client once the privacy policy is accepted; until then events wait. Tests log through the logger
 * and read the result back from the recorder, and for counted events also from PlayerPrefs.
 */
#include "online/analytics/AmplitudeAnalyticsLogger.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AmplitudeEventsStorage.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/services/Consent.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using services::analytics::Json;

class AmplitudeAnalyticsLoggerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Settings::Reset();
    // Has to come before the factory is set, because the reset drops the factory together with the
    // client.
    AmplitudeAnalyticsLogger::ResetServiceClient();
    // The player has accepted the privacy policy (see the test without it).
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    // The factory captures this fixture, so it must be gone before the fixture is; TearDown sees
    // to that.
    AmplitudeAnalyticsLogger::SetServiceClientFactory([this] {
      ++made;
      return std::make_shared<services::analytics::ProductAnalytics>(recorder);
    });
  }
  void TearDown() override {
    AmplitudeAnalyticsLogger::ResetServiceClient();
    engine::Settings::Reset();
    LoggerFixture::TearDown();
  }
  // The recorder also holds the client's set-up calls, such as initialize. Only the logged events
  // are kept, in the order they were sent.
  std::vector<services::analytics::RecordedCall> Events() const {
    std::vector<services::analytics::RecordedCall> out;
    for (auto& c : recorder->CallsOf("product"))
      if (c.call == "logEvent") out.push_back(c);
    return out;
  }
  // Needs at least one event: back() on an empty vector is undefined.
  services::analytics::RecordedCall Last() const { return Events().back(); }

  // Shared with the client, so the recorded calls stay readable whatever happens to the client.
  std::shared_ptr<services::analytics::CallRecorder> recorder =
      std::make_shared<services::analytics::CallRecorder>();
  int made = 0;
  // Loggers get a plain pointer to this, so it must outlive them.
  AmplitudeEventsStorage storage;
};

TEST_F(AmplitudeAnalyticsLoggerTest, InitMakesTheProcessClientOnceFromTheSettings) {
  // Both settings must be in place before Init, which reads them when it makes the client.
  engine::Settings::Get().Set(AmplitudeAnalyticsLogger::kServerUrlSetting, "https://127.0.0.1/events");
  engine::Settings::Get().Set(AmplitudeAnalyticsLogger::kApiKeySetting, "0123456789abcdef0123456789abcdef");
  AmplitudeAnalyticsLogger first(&storage);
  first.Init();
  AmplitudeAnalyticsLogger later(&storage);  // a later scene's logger
  later.Init();
  EXPECT_EQ(made, 1);
  auto calls = recorder->CallsOf("product");
  // The second Init adds no calls: three is the whole set-up of a single client.
  ASSERT_EQ(calls.size(), 3u) << "initialised once";
  EXPECT_EQ(calls[0].call, "setServerUrl");
  EXPECT_EQ(calls[0].properties["url"], "https://127.0.0.1/events");
  EXPECT_EQ(calls[1].call, "enableLogging");
  EXPECT_EQ(calls[1].properties["on"], true);
  EXPECT_EQ(calls[2].call, "initialize");
  // The record tells only whether a key was given, not which one.
  EXPECT_EQ(calls[2].properties["apiKeySet"], true);
  EXPECT_TRUE(AmplitudeAnalyticsLogger::Client()->IsInitialized());
  // The later logger made no client of its own and sends through the one the first logger made.
  later.LogButton("PlayEpisodeButton");
  EXPECT_EQ(Last().name, "button_clicked");
}

TEST_F(AmplitudeAnalyticsLoggerTest, BeforeThePolicyIsAcceptedNothingIsSentAndTheEventsWaitInMemory) {
  // Takes back the acceptance that SetUp stored.
  engine::PlayerPrefs::DeleteKey("PrivacyPolicyAgreed");
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  logger.LogGameStart();
  logger.LogButton("PlayEpisodeButton");
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(recorder->CallsOf("product").empty());
  engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
  // Storing the key alone is not what releases the events: Grant makes the waiting logger create
  // its client and send what it held, with no further log call.
  Consent::Grant();
  EXPECT_EQ(made, 1);
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "game_start");
  EXPECT_EQ(events[1].name, "button_clicked");
  // With initialize at index 2, the two held events can only come at 3 and 4.
  EXPECT_EQ(recorder->CallsOf("product")[2].call, "initialize") << "the events follow the start";
}

TEST_F(AmplitudeAnalyticsLoggerTest, CountedEventsRaiseTheirCountersAndSendThem) {
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  logger.LogGameStart();
  EXPECT_EQ(Last().name, "game_start");
  // The counter is raised before sending, so the first event carries 1 and not 0.
  EXPECT_EQ(Last().properties, (Json{{"count", 1}}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("game_start"), 1);
  logger.LogGameStart();
  logger.LogMainMenu();
  // The main menu has its own counter: it sends 1 although game_start already stands at 2.
  EXPECT_EQ(Last().properties, (Json{{"count", 1}}));

  logger.LogGirlScene(2);
  EXPECT_EQ(Last().name, "episode_start");
  EXPECT_EQ(Last().properties, (Json{{"episode_number", 2}, {"count", 1}}));
  logger.LogGirlScene(1);
  logger.LogGirlScene(1);
  logger.LogGirlScene(3);
  // Each episode counts under its own key, the event name followed by the number, so two starts of
  // episode 1 leave episodes 2 and 3 at one.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("episode_start1"), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("episode_start2"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("episode_start3"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("game_start"), 2);
}

TEST_F(AmplitudeAnalyticsLoggerTest, PlainEventsCarryTheirPropertiesInOrderWithTheirTypes) {
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  struct Case {
    std::function<void()> log;
    std::string name;
    Json properties;
  };
  // The order matters: the type checks after the loop pick the soft and hard spending rows by
  // index 4 and 5, so a row added above them shifts both. A reward shown without a level leaves
  // the property out instead of sending it empty.
  const Case cases[] = {
      {[&] { logger.LogLevelStart("E1Z2I3_Explore"); }, "level_start", {{"level", Json("E1Z2I3_Explore")}}},
      {[&] { logger.LogLevelComplete("E1Z2I3_Tickle_H", 12.5f); },
       "level_complete",
       {{"level", Json("E1Z2I3_Tickle_H")}, {"time_spent", 12.5f}}},
      {[&] { logger.LogFail("L", 3.f); }, "level_fail", {{"level", Json("L")}, {"time_spent", 3.f}}},
      {[&] { logger.LogRestart("L"); }, "level_restart", {{"level", Json("L")}}},
      {[&] { logger.LogSoftSpent("game_item", "E1Z1I1", 100); },
       "soft_spent",
       {{"type", Json("game_item")}, {"name", Json("E1Z1I1")}, {"value", 100}}},
      {[&] { logger.LogHardSpent("Episode2", "2", 550.f); },
       "hard_spent",
       {{"type", Json("Episode2")}, {"name", Json("2")}, {"value", 550.f}}},
      {[&] { logger.LogRewardShown("coinsBoost", "L"); },
       "rewarded_shown",
       {{"placement", Json("coinsBoost")}, {"level", Json("L")}}},
      {[&] { logger.LogRewardShown("coinsBoost"); }, "rewarded_shown", {{"placement", Json("coinsBoost")}}},
      {[&] { logger.LogRewardStart("rewardEnergy1", "L"); },
       "rewarded_start",
       {{"placement", Json("rewardEnergy1")}, {"level", Json("L")}}},
      {[&] { logger.LogButton("PopupOKButton"); }, "button_clicked", {{"type", Json("PopupOKButton")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.log();
    EXPECT_EQ(Last().name, c.name);
    EXPECT_EQ(Last().properties, c.properties);
  }
  // soft spending is an integer, hard spending a float
  auto events = Events();
  // Checked apart from the loop because Json compares numbers by value: 100 and 100.0 are equal
  // there, and a wrong type would pass.
  EXPECT_TRUE(events[4].properties["value"].is_number_integer()) << "coins spent are an integer";
  EXPECT_TRUE(events[5].properties["value"].is_number_float()) << "crystals spent are a float";
}

// A counted event gets its number from the storage. Without one the logger reports an error and
// sends nothing, rather than an event with a made-up count.
TEST_F(AmplitudeAnalyticsLoggerTest, WithoutCounterStorageCountedEventsAreDroppedWithAnError) {
  AmplitudeAnalyticsLogger logger(nullptr);
  logger.Init();
  logger.LogGameStart();
  logger.LogMainMenu();
  logger.LogGirlScene(1);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(
      Logged("Err|AmplitudeAnalyticsLogger: LogGameStart failed, cuz 'analyticsEventsStorage' is null!"), 1);
  EXPECT_EQ(Logged("Err|AmplitudeAnalyticsLogger: LogMainMenu failed"), 1);
  EXPECT_EQ(Logged("Err|AmplitudeAnalyticsLogger: LogGirlScene failed"), 1);
  logger.LogButton("b");  // plain events still go
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(AmplitudeAnalyticsLoggerTest, ByDefaultEventsGoToTheDataFoldersAnalyticsLog) {
  // Also drops the recording factory from SetUp, so Init falls back to the default client; made
  // staying 0 confirms it.
  AmplitudeAnalyticsLogger::ResetServiceClient();
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  logger.LogGameStart();
  // Read while the logger and its client are still alive, so the event must have reached the file
  // by now and not only when the client closes.
  std::ifstream file(data / services::analytics::kAnalyticsLogFileName);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"game_start\""), std::string::npos) << text;
  EXPECT_EQ(made, 0);
}

TEST_F(AmplitudeAnalyticsLoggerTest, InstallersBindTheLoggerWithItsStorageUnderEveryInterface) {
  engine::Container container;
  AmplitudeEventsStorageInstaller storageInstaller;
  AmplitudeAnalyticsInstaller loggerInstaller;
  // Installed before the storage it depends on: the order of the installers does not matter, as
  // the logger is made only when the container starts.
  loggerInstaller.InstallBindings(container);
  storageInstaller.InstallBindings(container);
  container.Start();
  container.InitializeAll();
  auto* logger = container.Resolve<IAnalyticsLogger>();
  ASSERT_NE(logger, nullptr);
  // The casts are needed because an interface pointer may differ in address from the object it
  // belongs to; comparing as the same interface shows that both resolve to one logger.
  EXPECT_EQ(static_cast<IAnalyticsLogger*>(container.Resolve<AmplitudeAnalyticsLogger>()), logger);
  EXPECT_NE(container.Resolve<IAnalyticsPropertiesSetter>(), nullptr);
  EXPECT_EQ(container.Resolve<IButtonAnalyticsLogger>(),
            static_cast<IButtonAnalyticsLogger*>(container.Resolve<AmplitudeAnalyticsLogger>()));
  EXPECT_EQ(container.Resolve<IAnalyticsEventsStorage>(),
            static_cast<IAnalyticsEventsStorage*>(container.Resolve<AmplitudeEventsStorage>()));
  EXPECT_EQ(made, 1) << "made and initialised as the container started";
  logger->LogMainMenu();
  // A count of 1 also proves that the logger received the bound storage, since without it the
  // event would be dropped.
  EXPECT_EQ(Last().properties, (Json{{"count", 1}}));
}

}  // namespace
}  // namespace tickle
