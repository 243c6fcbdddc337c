/*
 * Fetches an episode's item record, turns it into tables of locks, explored flags and stars, and
 * sends these out as three signals. A load on demand names its episode and reports through a
 * callback, while the start-up load takes the scene's episode and holds its record until the areas
 * configuration has been announced. The order of these two events must not matter, and a record
 * may be parsed only once. The recorders are attached in SetUp, before any load, so that they see
 * each signal from the first on. The last test hands records straight to the parser.
 */
#include "hub/levels/LevelsInfo.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle {
namespace {

using testing::SignalRecorder;
using A = GirlAreaName;

// The levels info of episode 1 as the backend stand-in keeps it for a fresh player.
class LevelsInfoTest : public testing::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SignIn();
    // The signals are bound before the installer's services are resolved and before the recorders
    // ask for them by id.
    for (auto id : {"ItemsLockInfoReceived", "ItemsExploredInfoReceived", "LevelsStarsInfoReceived",
                    "LevelsStarsInfoCalculated", "GirlAreasConfigLoaded"})
      container.Bind<CustomSignal>().WithId(id).AsCached();
    LevelsInfoLoaderInstaller installer;
    installer.InstallBindings(container);
    loader = container.Resolve<LevelsInfoLoader>();
    locks.Watch(Signal("ItemsLockInfoReceived"));
    explored.Watch(Signal("ItemsExploredInfoReceived"));
    stars.Watch(Signal("LevelsStarsInfoReceived"));
  }
  void TearDown() override {
    SceneSignature::Reset();
    OnlineFixture::TearDown();
  }
  // Wins Hand of the armpits (E1Z1I0) in easy mode with every gesture right, then explores it.
  void WinAndExploreTheFirstItem() {
    StartTickleGameConfig config;
    config.EpisodeNumber = 1;
    config.GirlAreaNumber = 1;
    // The index counts from 0 while episode and area count from 1, which together give E1Z1I0.
    config.TickleItemIndex = 0;
    config.TickleGameMode = TickleGameMode::Easy;
    Succeeded<GameStartModel>([&](auto ok, auto fail) { manager->StartTickleGame(config, ok, fail); });
    Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(19, 0, ok, fail); });
    // The item is won before it is explored, so the record carries both the stars and the explored
    // flag.
    Succeeded<GameStartModel>([&](auto ok, auto fail) {
      manager->StartExploreGame(StartGameConfig{1, 1, 0}, ok, fail);
    });
    Succeeded<ExploreEndGameModel>([&](auto ok, auto fail) { manager->EndExploreGame(true, ok, fail); });
  }
  bool LoadOnDemand(int episode) {
    bool done = false;
    loader->UpdateEpisodeData(episode, [&] { done = true; });
    // The request is answered on a later tick. Thirty ticks bound the wait, and a load that does
    // not complete returns false.
    return TickUntil([&] { return done; }, 30);
  }

  LevelsInfoLoader* loader = nullptr;
  SignalRecorder locks, explored, stars;
};

TEST_F(LevelsInfoTest, TheStandInRecordOfAFreshPlayerGivesLocksStarsAndMaximum) {
  ASSERT_TRUE(LoadOnDemand(1));
  EXPECT_EQ(loader->GetLoadProgress(), 1.f);
  ASSERT_EQ(locks.fires.size(), 1u);
  ASSERT_EQ(stars.fires.size(), 1u);
  // The lock table is a plain list by position in the area. The stars and explored tables are
  // keyed by item number, which is why they are read through TickleItem below.
  const auto& lockTable = *locks.fires[0].Get<ItemsLockInfo>(0);
  // The stand-in's episode 1: four items per area, the first of each owned from the start.
  for (A area : {A::ArmpitsArea, A::BellyArea, A::HipsArea, A::FootsArea})
    EXPECT_EQ(lockTable.at(area), (std::vector<bool>{true, false, false, false})) << ToString(area);
  const auto& starsTable = *stars.fires[0].Get<LevelsStarsInfo>(0);
  EXPECT_EQ(starsTable.at(A::ArmpitsArea).at(static_cast<int>(TickleItem::Hand)), "0|0");
  EXPECT_EQ(starsTable.at(A::HipsArea).at(static_cast<int>(TickleItem::ChinaBrush)), "0|0");
  // Four areas of four items make 16, and six stars for each item give 96.
  EXPECT_EQ(*stars.fires[0].Get<int>(1), 96);
  const auto& exploredTable = *explored.fires[0].Get<ItemsExploredInfo>(0);
  EXPECT_FALSE(exploredTable.at(A::FootsArea).at(static_cast<int>(TickleItem::Massager)));
}

TEST_F(LevelsInfoTest, AWonAndExploredItemShowsItsStarsAndExploredFlag) {
  WinAndExploreTheFirstItem();
  ASSERT_TRUE(LoadOnDemand(1));
  ASSERT_EQ(stars.fires.size(), 1u);
  // The text holds easy stars before hard ones, so a faultless easy game gives 3|0. Key 0 is the
  // item number of Hand.
  EXPECT_EQ(stars.fires[0].Get<LevelsStarsInfo>(0)->at(A::ArmpitsArea).at(0), "3|0");
  EXPECT_TRUE(explored.fires[0].Get<ItemsExploredInfo>(0)->at(A::ArmpitsArea).at(0));
  EXPECT_FALSE(explored.fires[0]
                   .Get<ItemsExploredInfo>(0)
                   ->at(A::BellyArea)
                   .at(static_cast<int>(TickleItem::Feather)));
}

TEST_F(LevelsInfoTest, TheStartUpRecordWaitsForTheAreasConfigurationAndIsParsedOnce) {
  SceneSignature::SetEpisode(1);
  loader->UpdateEpisodeData();
  // Progress reaches 1 as soon as the record has arrived, although it has not been parsed yet; the
  // parsing waits for the signal below.
  ASSERT_TRUE(TickUntil([&] { return loader->GetLoadProgress() >= 1.f; }, 30));
  EXPECT_TRUE(stars.fires.empty()) << "parsed before the areas configuration was loaded";
  Signal("GirlAreasConfigLoaded").Invoke();
  EXPECT_EQ(stars.fires.size(), 1u);
  // A later load of the configuration does not parse the same record again.
  Signal("GirlAreasConfigLoaded").Invoke();
  EXPECT_EQ(stars.fires.size(), 1u);
  EXPECT_EQ(locks.fires.size(), 1u);
}

TEST_F(LevelsInfoTest, TheStartUpRecordArrivingAfterTheConfigurationIsParsedAtOnce) {
  SceneSignature::SetEpisode(1);
  // The configuration is announced before any record exists, so this signal has nothing to parse
  // and must be remembered for the record that follows.
  Signal("GirlAreasConfigLoaded").Invoke();
  loader->UpdateEpisodeData();
  ASSERT_TRUE(TickUntil([&] { return !stars.fires.empty(); }, 30));
  EXPECT_EQ(stars.fires.size(), 1u);
}

TEST_F(LevelsInfoTest, EpisodeMinusOneAndSwitchedOffStartUpFetchNothing) {
  bool ran = false;
  // For episode -1 progress is complete at once and the callback is not run.
  loader->UpdateEpisodeData(-1, [&] { ran = true; });
  EXPECT_EQ(loader->GetLoadProgress(), 1.f);
  // The flag switches the start-up load off, and progress then reads 1 without a request.
  LevelsInfoLoader off(true);
  off.UpdateEpisodeData();
  EXPECT_EQ(off.GetLoadProgress(), 1.f);
  // Twenty ticks of 0.1 s give a request or callback that is merely delayed the time to appear.
  for (int i = 0; i < 20; ++i) Tick(0.1);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(transport->Functions("getGirlSceneEpisodeInfo").empty());
}

// The parser on records the stand-in would not send.
TEST_F(LevelsInfoTest, TheParserKeysByItemNumberAndRefusesAnEmptyArea) {
  auto* parser = container.Resolve<LevelsInfoParser>();
  auto item = [](std::string id, int easy, int hard, bool owned, bool explored) {
    GirlItemInfo i;
    i.itemId = std::move(id);
    i.easyStarsCount = easy;
    i.hardStarsCount = hard;
    i.isItemAvailable = owned;
    i.isExplored = explored;
    return i;
  };
  // The areas hold 3, 4, 5 and 4 items, so the parser cannot rely on a fixed number per area. Item
  // numbers also skip ahead of positions: E2Z3I7 is second in its area and E2Z3I10 has two digits.
  EpisodeAreasItemsInfoModel record;
  record.area1Items = {item("E2Z1I0", 0, 0, true, false), item("E2Z1I1", 0, 0, false, false),
                       item("E2Z1I2", 0, 0, false, false)};
  record.area2Items = {item("E2Z2I0", 0, 0, true, false), item("E2Z2Ix", 1, 1, true, true),
                       item("E2Z2I3", 0, 0, false, false), item("E2Z2I4", 0, 0, false, false)};
  record.area3Items = {item("E2Z3I0", 0, 0, true, false), item("E2Z3I7", 2, 1, true, true),
                       item("E2Z3I8", 0, 0, false, false), item("E2Z3I9", 0, 0, false, false),
                       item("E2Z3I10", 0, 0, false, false)};
  record.area4Items = {item("E2Z4I0", 0, 0, true, false), item("E2Z4I1", 0, 0, false, false),
                       item("E2Z4I2", 0, 0, false, false), item("E2Z4I3", 0, 0, false, false)};
  parser->OnEpisodeLevelsInfoReceived(record);
  ASSERT_EQ(stars.fires.size(), 1u);
  // 3 + 4 + 5 + 4 items make 16, and 16 times 6 is 96. The item with the unparsable id is
  // included, as 15 items would give 90.
  EXPECT_EQ(*stars.fires[0].Get<int>(1), 96);
  // E2Z3I7 has 2 easy stars and 1 hard star. It is found under its number 7 here, but under its
  // position 1 in the lock table.
  EXPECT_EQ(stars.fires[0].Get<LevelsStarsInfo>(0)->at(A::HipsArea).at(7), "2|1");
  EXPECT_TRUE(explored.fires[0].Get<ItemsExploredInfo>(0)->at(A::HipsArea).at(7));
  EXPECT_TRUE(locks.fires[0].Get<ItemsLockInfo>(0)->at(A::HipsArea)[1]);
  // The unparsable id keeps its lock place and is missing from the keyed tables.
  EXPECT_EQ(locks.fires[0].Get<ItemsLockInfo>(0)->at(A::BellyArea).size(), 4u);
  EXPECT_EQ(stars.fires[0].Get<LevelsStarsInfo>(0)->at(A::BellyArea).size(), 3u);
  // The one bad id is logged twice, in line with the two tables that are keyed by item number.
  EXPECT_EQ(LoggedWith("'area2Items[i].ItemId' E2Z2Ix can't parse to int!"), 2);

  // One empty area is enough to refuse the whole record: the other three are still filled, yet no
  // further signal is sent.
  record.area3Items.clear();
  parser->OnEpisodeLevelsInfoReceived(record);
  EXPECT_EQ(stars.fires.size(), 1u);
  EXPECT_EQ(locks.fires.size(), 1u);
  EXPECT_EQ(LoggedWith("'infoModel.Area3Items' is null or empty!"), 1);
}

}  // namespace
}  // namespace tickle
