#include "online/analytics/AmplitudeAnalyticsLogger.h"

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AmplitudeEventsStorage.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

// What the product-analytics service was asked.
class RecordingClient : public IProductAnalyticsClient {
 public:
  struct Event {
    std::string name;
    AnalyticsProperties properties;
  };
  void SetServerUrl(const std::string& url) override { serverUrl = url; }
  void SetLogging(bool enabled) override { logging = enabled; }
  void Init(const std::string& apiKey) override {
    key = apiKey;
    ++inits;
  }
  void LogEvent(const std::string& name, const AnalyticsProperties& properties) override {
    events.push_back({name, properties});
  }
  std::string serverUrl, key;
  bool logging = false;
  int inits = 0;
  std::vector<Event> events;
};

class AmplitudeAnalyticsLoggerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Settings::Reset();
    AmplitudeAnalyticsLogger::ResetServiceClient();
    service = std::make_shared<RecordingClient>();
    AmplitudeAnalyticsLogger::SetServiceClientFactory([this] {
      ++made;
      return service;
    });
  }
  void TearDown() override {
    AmplitudeAnalyticsLogger::ResetServiceClient();
    engine::Settings::Reset();
    LoggerFixture::TearDown();
  }
  const RecordingClient::Event& Last() const { return service->events.back(); }

  std::shared_ptr<RecordingClient> service;
  int made = 0;
  AmplitudeEventsStorage storage;
};

TEST_F(AmplitudeAnalyticsLoggerTest, InitMakesTheProcessClientOnceFromTheSettings) {
  engine::Settings::Get().Set(AmplitudeAnalyticsLogger::kServerUrlSetting, "https://127.0.0.1/events");
  engine::Settings::Get().Set(AmplitudeAnalyticsLogger::kApiKeySetting, "0123456789abcdef0123456789abcdef");
  AmplitudeAnalyticsLogger first(&storage);
  first.Init();
  AmplitudeAnalyticsLogger later(&storage);  // a later scene's logger
  later.Init();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(service->inits, 1);
  EXPECT_EQ(service->serverUrl, "https://127.0.0.1/events");
  EXPECT_EQ(service->key, "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(service->logging);
  later.LogButton("PlayEpisodeButton");
  EXPECT_EQ(Last().name, "button_clicked");
}

TEST_F(AmplitudeAnalyticsLoggerTest, CountedEventsRaiseTheirCountersAndSendThem) {
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  logger.LogGameStart();
  EXPECT_EQ(Last().name, "game_start");
  EXPECT_EQ(Last().properties, (AnalyticsProperties{{"count", 1}}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("game_start"), 1);
  logger.LogGameStart();
  logger.LogMainMenu();
  EXPECT_EQ(Last().properties, (AnalyticsProperties{{"count", 1}}));

  logger.LogGirlScene(2);
  EXPECT_EQ(Last().name, "episode_start");
  EXPECT_EQ(Last().properties, (AnalyticsProperties{{"episode_number", 2}, {"count", 1}}));
  logger.LogGirlScene(1);
  logger.LogGirlScene(1);
  logger.LogGirlScene(3);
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
    AnalyticsProperties properties;
  };
  const Case cases[] = {
      {[&] { logger.LogLevelStart("E1Z2I3_Explore"); }, "level_start", {{"level", std::string("E1Z2I3_Explore")}}},
      {[&] { logger.LogLevelComplete("E1Z2I3_Tickle_H", 12.5f); },
       "level_complete",
       {{"level", std::string("E1Z2I3_Tickle_H")}, {"time_spent", 12.5f}}},
      {[&] { logger.LogFail("L", 3.f); }, "level_fail", {{"level", std::string("L")}, {"time_spent", 3.f}}},
      {[&] { logger.LogRestart("L"); }, "level_restart", {{"level", std::string("L")}}},
      {[&] { logger.LogSoftSpent("game_item", "E1Z1I1", 100); },
       "soft_spent",
       {{"type", std::string("game_item")}, {"name", std::string("E1Z1I1")}, {"value", 100}}},
      {[&] { logger.LogHardSpent("Episode2", "2", 550.f); },
       "hard_spent",
       {{"type", std::string("Episode2")}, {"name", std::string("2")}, {"value", 550.f}}},
      {[&] { logger.LogRewardShown("coinsBoost", "L"); },
       "rewarded_shown",
       {{"placement", std::string("coinsBoost")}, {"level", std::string("L")}}},
      {[&] { logger.LogRewardShown("coinsBoost"); }, "rewarded_shown", {{"placement", std::string("coinsBoost")}}},
      {[&] { logger.LogRewardStart("rewardEnergy1", "L"); },
       "rewarded_start",
       {{"placement", std::string("rewardEnergy1")}, {"level", std::string("L")}}},
      {[&] { logger.LogButton("PopupOKButton"); }, "button_clicked", {{"type", std::string("PopupOKButton")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.log();
    EXPECT_EQ(Last().name, c.name);
    EXPECT_EQ(Last().properties, c.properties);
  }
  // soft spending is an integer, hard spending a float
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(cases[4].properties[2].second));
  EXPECT_TRUE(std::holds_alternative<float>(cases[5].properties[2].second));
}

TEST_F(AmplitudeAnalyticsLoggerTest, WithoutCounterStorageCountedEventsAreDroppedWithAnError) {
  AmplitudeAnalyticsLogger logger(nullptr);
  logger.Init();
  logger.LogGameStart();
  logger.LogMainMenu();
  logger.LogGirlScene(1);
  EXPECT_TRUE(service->events.empty());
  EXPECT_EQ(Logged("Err|AmplitudeAnalyticsLogger: LogGameStart failed, cuz 'analyticsEventsStorage' is null!"), 1);
  EXPECT_EQ(Logged("Err|AmplitudeAnalyticsLogger: LogMainMenu failed"), 1);
  EXPECT_EQ(Logged("Err|AmplitudeAnalyticsLogger: LogGirlScene failed"), 1);
  logger.LogButton("b");  // plain events still go
  EXPECT_EQ(service->events.size(), 1u);
}

TEST_F(AmplitudeAnalyticsLoggerTest, WithoutAServiceClientEventsAreDroppedQuietly) {
  AmplitudeAnalyticsLogger::ResetServiceClient();
  AmplitudeAnalyticsLogger logger(&storage);
  logger.Init();
  logger.LogGameStart();
  EXPECT_EQ(AmplitudeAnalyticsLogger::ServiceClient(), nullptr);
  EXPECT_EQ(Logged("Warn|AmplitudeAnalyticsLogger: Init failed"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("game_start"), 1);
}

TEST_F(AmplitudeAnalyticsLoggerTest, InstallersBindTheLoggerWithItsStorageUnderEveryInterface) {
  engine::Container container;
  AmplitudeEventsStorageInstaller storageInstaller;
  AmplitudeAnalyticsInstaller loggerInstaller;
  loggerInstaller.InstallBindings(container);
  storageInstaller.InstallBindings(container);
  container.Start();
  container.InitializeAll();
  auto* logger = container.Resolve<IAnalyticsLogger>();
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(static_cast<IAnalyticsLogger*>(container.Resolve<AmplitudeAnalyticsLogger>()), logger);
  EXPECT_NE(container.Resolve<IAnalyticsPropertiesSetter>(), nullptr);
  EXPECT_EQ(container.Resolve<IAnalyticsEventsStorage>(),
            static_cast<IAnalyticsEventsStorage*>(container.Resolve<AmplitudeEventsStorage>()));
  EXPECT_EQ(made, 1) << "made and initialised as the container started";
  logger->LogMainMenu();
  EXPECT_EQ(Last().properties, (AnalyticsProperties{{"count", 1}}));
}

}  // namespace
}  // namespace tickle
