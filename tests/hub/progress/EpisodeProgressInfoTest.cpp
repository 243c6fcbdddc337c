/*
 * Feeds star tables through the received signal and checks the episode progress computed from
 * them, as a percentage of the configured items. The fixture wires the real installer into a
 * container with a configuration of four areas with four items each, so one won item is worth
 * 6.25. Each test builds a table, sends it with Receive, then reads the progress, the level count
 * and how often the calculated signal fired.
 */
#include "hub/progress/EpisodeProgressInfo.h"

#include <gtest/gtest.h>

#include "hub/config/GirlAreasConfig.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using A = GirlAreaName;
using enum TickleItem;

class EpisodeProgressInfoTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    config.Init("Episode1GirlAreas");
    config.girlAreasItemsConfig = {{A::ArmpitsArea, {Hand, Feather, Finger, Car}},
                                   {A::BellyArea, {Feather, Toothbrush, Car, Doll}},
                                   {A::HipsArea, {Hand, PaintBrush, Hairbrush, Mask}},
                                   {A::FootsArea, {Feather, Toothbrush, Massager, Doll}}};
    // The container works on the fixture's own object, so a test can change the configuration
    // after the start and the next table is measured against it.
    c.Bind<GirlAreasConfig>().FromInstance(&config);
    for (auto id : {"LevelsStarsInfoReceived", "LevelsStarsInfoCalculated"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    EpisodeProgressInfoInstaller installer;
    installer.InstallBindings(c);
    c.Start();
    c.InitializeAll();
    progress = c.Resolve<EpisodeProgressInfo>();
    calculated = c.Resolve<CustomSignal>("LevelsStarsInfoCalculated");
    // The progress is read inside the handler, because a listener must already find the new value
    // when the signal fires. Reading it only after Receive would not show that order.
    subscription = calculated->Subscribe(CustomDelegate([this](const SignalArgs&) {
      ++calculations;
      seenProgress = progress->EpisodeProgress();
    }));
  }
  void TearDown() override {
    // The subscription is released before the container shuts down, while the signal it belongs to
    // still exists.
    subscription = {};
    c.Shutdown();
    LoggerFixture::TearDown();
  }
  // Every configured item with `entry`, then the first `firstWins` of them (area order) with "1|0".
  LevelsStarsInfo Table(const std::string& entry, int firstWins = 0) {
    LevelsStarsInfo t;
    // The counter runs on across areas: firstWins = 6 covers all four items of the first area and
    // two of the second.
    int n = 0;
    for (auto& [area, items] : config.girlAreasItemsConfig)
      for (TickleItem item : items) t[area][static_cast<int>(item)] = n++ < firstWins ? "1|0" : entry;
    return t;
  }
  void Receive(const LevelsStarsInfo& table) {
    c.Resolve<CustomSignal>("LevelsStarsInfoReceived")->Invoke({table, 96});
  }

  engine::Container c;
  GirlAreasConfig config;
  EpisodeProgressInfo* progress = nullptr;
  CustomSignal* calculated = nullptr;
  engine::Subscription subscription;
  int calculations = 0;
  // Lies outside 0 to 100, so a signal that never fired cannot pass for a real result.
  float seenProgress = -1;
};

TEST_F(EpisodeProgressInfoTest, OnlyEasyStarsCountAndTheCalculatedSignalSeesTheNewValue) {
  // Only the number before the bar decides, and any value above zero counts as one win: six wins
  // give 6 / 16 * 100 = 37.5, "0|3" gives 0, and "2|3" gives 100, not more.
  struct Case {
    std::string entry;
    int wins;
    float expected;
  } cases[] = {{"0|0", 6, 37.5f}, {"0|3", 0, 0.f}, {"2|3", 0, 100.f}, {"0|0", 16, 100.f}};
  for (const auto& k : cases) {
    Receive(Table(k.entry, k.wins));
    EXPECT_FLOAT_EQ(progress->EpisodeProgress(), k.expected) << k.entry << " " << k.wins;
    EXPECT_FLOAT_EQ(seenProgress, k.expected);
    EXPECT_EQ(progress->LevelsCount(), 16);
  }
  EXPECT_EQ(calculations, 4);
}

TEST_F(EpisodeProgressInfoTest, AConfiguredItemMissingFromTheRecordKeepsThePreviousProgress) {
  Receive(Table("0|0", 4));
  ASSERT_FLOAT_EQ(progress->EpisodeProgress(), 25.f);
  // Every remaining entry is won, so a calculation that merely skipped the gap would give 100 and
  // not the 25 kept from before.
  LevelsStarsInfo table = Table("1|0");
  table[A::FootsArea].erase(static_cast<int>(Doll));
  Receive(table);
  EXPECT_FLOAT_EQ(progress->EpisodeProgress(), 25.f);
  // The level count does change: 15 of the 16 configured items were found.
  EXPECT_EQ(progress->LevelsCount(), 15);
  EXPECT_EQ(calculations, 2) << "the start flow waits for the signal even after an error";
  EXPECT_EQ(Logged("with area FootsArea does not contains Doll item!"), 1);
}

TEST_F(EpisodeProgressInfoTest, AConfigurationWithoutItemsGivesNoProgress) {
  config.Init("Empty");
  Receive(LevelsStarsInfo{});
  EXPECT_EQ(progress->LevelsCount(), 0);
  // With no items the share would be 0 / 0, so this case needs its own answer; a NaN would fail
  // the comparison.
  EXPECT_FLOAT_EQ(progress->EpisodeProgress(), 0.f);
  EXPECT_EQ(calculations, 1);
}

}  // namespace
}  // namespace tickle
