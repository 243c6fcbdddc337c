/*
 * Exercises the base event logger without a backend: a derived logger keeps the records that the
 * base class hands to Record, and the tests compare their names and parameters. It also covers the
 * JSON form of a batch, event names read from configuration, and the markers for things that
 * happen once. Those markers lie in the preference store, so the helpers and the logger see the
 * same state.
 */
#include "online/analytics/AnalyticsEventLogger.h"

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Overrides Record, the single point where the base class delivers a finished event, and raises
// the protected marker methods to public so that the tests can call them.
class RecordingLogger : public AnalyticsEventLogger {
 public:
  RecordingLogger(FirstEpisodeSelectHelper* e, FirstMediaPurchaseHelper* m, FirstEventTriggerHelper* t)
      : AnalyticsEventLogger(e, m, t, AnalyticsEventConfig{}) {}
  std::vector<AnalyticsData> records;
  using AnalyticsEventLogger::GetEventEverTriggered;
  using AnalyticsEventLogger::GetIsEpisodeFirstSelected;
  using AnalyticsEventLogger::GetIsMediaEverPurchased;
  using AnalyticsEventLogger::SetEpisodeFirstSelected;
  using AnalyticsEventLogger::SetEventEverTriggered;
  using AnalyticsEventLogger::SetMediaEverPurchased;

 protected:
  void Record(AnalyticsData data) override { records.push_back(std::move(data)); }
};

// Flattens the parameters into standard pairs, which compare by value and keep the order in which
// they were added.
Pairs PairsOf(const AnalyticsData& d) {
  Pairs out;
  for (const auto& p : d.EventData()) out.emplace_back(p.First(), p.Second());
  return out;
}

class AnalyticsEventLoggerTest : public testing::LoggerFixture {
 protected:
  // Members are built in the order of declaration: the trigger helper comes first because the next
  // two take its address, and the logger comes last because it takes all three.
  FirstEventTriggerHelper trigger;
  FirstEpisodeSelectHelper episodes{&trigger};
  FirstMediaPurchaseHelper media{&trigger};
  RecordingLogger logger{&episodes, &media, &trigger};
};

TEST_F(AnalyticsEventLoggerTest, EachOperationRecordsItsEventNameAndParameters) {
  // Expected names are taken from the logger's own configuration, so this test checks which name
  // an operation uses and not how the name is spelled.
  const AnalyticsEventConfig& n = logger.EventConfig();
  // An event without parameters still carries one pair of empty strings, not an empty list.
  const Pairs empty{{"", ""}};
  struct Case {
    std::function<void()> log;
    std::string name;
    Pairs pairs;
  };
  // The purchase time of 1234567890123 does not fit in 32 bits, so that row fails if the seconds
  // are narrowed on the way to text.
  const Case cases[] = {
      {[&] { logger.UserAgreementReadTimeLog(12); }, n.UserAgreementReadTime(), {{"time_in_seconds", "12"}}},
      {[&] { logger.EpisodeSelected(2); }, n.EpisodeSelect(), {{"episode_number", "2"}}},
      {[&] { logger.EnergyPanelClicked(); }, n.EnergyPanelClicked(), empty},
      {[&] { logger.SoftCurrencyPanelClicked(); }, n.SoftCurrencyPanelClicked(), empty},
      {[&] { logger.HardCurrencyPanelClicked(); }, n.HardCurrencyPanelClicked(), empty},
      {[&] { logger.TutorialRepeat("tickle"); }, n.TutorialRepeat(), {{"tutorial_type", "tickle"}}},
      {[&] { logger.ItemPurchased("E1Z1I1", "SC"); },
       n.ItemPurchase(),
       {{"currency_name", "SC"}, {"item_name", "E1Z1I1"}}},
      {[&] { logger.TimeUntilFirstPurchase(1234567890123); },
       n.TimeUntilFirstPurchase(),
       {{"time_in_seconds", "1234567890123"}}},
      {[&] { logger.ZoneSelected(3); }, n.ZoneSelected(), {{"zone_number", "3"}}},
      {[&] { logger.AdWasNotWatchedAfterProposal("closed"); },
       n.AdsNotWatchedAfterProposal(),
       {{"skip_reason", "closed"}}},
      {[&] { logger.GetFreeCoinsClicked(); }, n.GetFreeCoinsClicked(), empty},
      {[&] { logger.FreeplayLaunched(); }, n.FreeplayLaunched(), empty},
      {[&] { logger.LogFreeplayPlaytime(60); }, n.FreeplayPlayTime(), {{"time_in_seconds", "60"}}},
      {[&] { logger.LogLoginTypeSelectedType("Google sign in"); },
       n.LoginType(),
       {{"Login type", "Google sign in"}}},
      {[&] { logger.ShopButtonClicked(); }, n.ShopClicked(), empty},
      {[&] { logger.ShopCoinsClicked(); }, n.ShopCoinsClicked(), empty},
      {[&] { logger.ShopCrystalsClicked(); }, n.ShopCrystalsClicked(), empty},
      {[&] { logger.ShopBestOfferClicked(); }, n.ShopBestOffferClicked(), empty},
  };
  // A set drops duplicates: if two operations shared a name, it would end up smaller than the
  // table.
  std::set<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.log();
    ASSERT_FALSE(logger.records.empty());
    EXPECT_EQ(logger.records.back().AnalyticsName(), c.name);
    EXPECT_EQ(PairsOf(logger.records.back()), c.pairs);
    names.insert(c.name);
  }
  // Equal counts mean one record per call; a second record from some call would pass the checks on
  // back() but not this one.
  EXPECT_EQ(logger.records.size(), std::size(cases));
  EXPECT_EQ(names.size(), std::size(cases)) << "every event has its own name";
}

TEST_F(AnalyticsEventLoggerTest, TheBatchWireFormNamesEventsAndPairs) {
  logger.EpisodeSelected(2);
  logger.ShopButtonClicked();
  auto wire = AnalyticsBatchToJson(logger.records);
  // Comparing the dumped text also fixes the order of the members and shows that the number 2
  // travels as a string.
  EXPECT_EQ(engine::json::Dump(wire[0]),
            R"({"AnalyticsName":"episode_select","EventData":[{"First":"episode_number","Second":"2"}]})");
  EXPECT_EQ(engine::json::Dump(wire[1]["EventData"]), R"([{"First":"","Second":""}])");
}

TEST_F(AnalyticsEventLoggerTest, EventNamesComeFromTheConfiguration) {
  // The JSON gives one member only, and the others keep their defaults, as the second click below
  // shows.
  auto config = engine::json::ParseAs<AnalyticsEventConfig>(R"({"shopClicked":"ShopOpened"})");
  ASSERT_TRUE(config);
  // The three helpers are null here, which is enough because the two clicks used below depend on
  // the configuration alone.
  class Logger : public AnalyticsEventLogger {
   public:
    using AnalyticsEventLogger::AnalyticsEventLogger;
    std::string last;

   protected:
    void Record(AnalyticsData d) override { last = d.AnalyticsName(); }
  } custom(nullptr, nullptr, nullptr, *config);
  custom.ShopButtonClicked();
  EXPECT_EQ(custom.last, "ShopOpened");
  custom.ShopCoinsClicked();
  EXPECT_EQ(custom.last, "shop_coins_clicked");
}

TEST_F(AnalyticsEventLoggerTest, OnceOnlyMarkersPersistInThePreferenceStore) {
  // This query answers true once the marker has been set, so false means that the episode was not
  // selected before.
  EXPECT_FALSE(episodes.IsEpisodeFirstSelect(3));
  episodes.SetEpisodeFirstSelect(3);
  EXPECT_TRUE(episodes.IsEpisodeFirstSelect(3));
  EXPECT_FALSE(episodes.IsEpisodeFirstSelect(2));
  // The episode number is part of the key, which is why marking episode 3 leaves episode 2
  // unmarked.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("EpisodeFirstSelect_3"), 1);

  EXPECT_FALSE(logger.GetIsMediaEverPurchased());
  logger.SetMediaEverPurchased();
  // Set through the logger and read through the helper, which shows that both use the same marker.
  EXPECT_TRUE(media.IsFirstPurchase());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("FirstMediaPurchased"));

  EXPECT_FALSE(logger.GetEventEverTriggered("SomeEvent"));
  logger.SetEventEverTriggered("SomeEvent");
  EXPECT_TRUE(trigger.IsFirstTrigger("SomeEvent"));
  logger.SetEpisodeFirstSelected(1);
  EXPECT_TRUE(logger.GetIsEpisodeFirstSelected(1));
}

}  // namespace
}  // namespace tickle
