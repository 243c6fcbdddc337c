// The model builder over a configuration document: which level setup it takes, which named tables
// each model reads, and the levels it refuses with a message key instead of a model.

#include "games/loaders/GameDataModelBuilder.h"

#include <gtest/gtest.h>

#include "games/explore/ExploreGameFlow.h"
#include "games/tickle/TickleGameFlow.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

// The hard speeds follow from the easy one, so 200 gives 201 and 202 and a test can tell from a
// speed which setup was taken. The table names are the same in each setup.
LevelSetup Level(int area, int item, int easySpeed) {
  LevelSetup l;
  l.Area = area;
  l.Item = item;
  l.EasySpeed = easySpeed;
  l.Hard1Speed = easySpeed + 1;
  l.Hard2Speed = easySpeed + 2;
  l.ConveyorWidthEasy = 300;
  l.ConveyorWidthHard = 200;
  l.TickleEasyActionsLengthSequenceName = "EasyLength";
  l.TickleHardActionsLengthSequenceName = "HardLength";
  l.ExploreActionsLengthSequenceName = "ExploreLength";
  l.TickleEasyActionsChanceName = "EasyChance";
  l.TickleHardActionsChanceName = "HardChance";
  l.ExploreActionsChanceName = "ExploreChance";
  l.TickleEasyAttemptsCountName = "EasyAttempts";
  l.TickleHardAttemptsCountName = "HardAttempts";
  l.ExploreAttemptsCountName = "ExploreAttempts";
  return l;
}

GameConfigurationData Document() {
  GameConfigurationData d;
  // The second EasyLength entry is there to be ignored: a lookup that took the last match would
  // give 99 instead of 10.
  d.TickleActionCounts = {{"EasyLength", 10}, {"HardLength", 20}, {"ExploreLength", 4}, {"EasyLength", 99}};
  // Each set adds up to 100, as the builder demands: 50 + 30 + 20, 20 + 30 + 50 and 34 + 33 + 33.
  d.ActionsChances = {{"EasyChance", 50, 30, 20}, {"HardChance", 20, 30, 50}, {"ExploreChance", 34, 33, 33}};
  d.AttemptCounts = {{"EasyAttempts", 5}, {"HardAttempts", 3}, {"ExploreAttempts", 2}};
  // Listed out of episode order: the builder goes by position.
  d.episodes = {Episode{2, {Level(1, 0, 100), Level(2, 3, 200), Level(2, 3, 999)}},
                Episode{1, {Level(2, 3, 300)}}};
  return d;
}

class GameDataModelBuilderTest : public LoggerFixture {};

TEST_F(GameDataModelBuilderTest, TheLevelIsTheFirstOfItsAreaAndItemInTheEpisodeAtThatPosition) {
  GameDataModelBuilder builder(Document());
  // Index 0 is the episode numbered 2. Its first setup, area 1 and item 0, does not match, so the
  // search goes on to the one with speed 200 and stops before the one with 999.
  auto first = builder.CreateLevelSetup(0, 2, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->EasySpeed, 200) << "the first of two setups of one area and item wins";
  auto second = builder.CreateLevelSetup(1, 2, 3);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->EasySpeed, 300) << "index 1 is the second listed, though it says episode 1";
}

// One level serves all three models, so differences between them come from the mode alone.
TEST_F(GameDataModelBuilderTest, EachModelReadsTheTablesItsModeNames) {
  GameDataModelBuilder builder(Document());
  auto easy = builder.GetTickleGameModel(0, 2, 3, TickleGameMode::Easy);
  ASSERT_TRUE(easy);
  EXPECT_EQ(easy->TickleActionCount.Count, 10) << "the first entry of a name";
  EXPECT_EQ(easy->TickleActionsChance.Name, "EasyChance");
  EXPECT_EQ(easy->AttemptCount.Count, 5);
  EXPECT_EQ(easy->FirstConveyorSpeed, 200);
  EXPECT_EQ(easy->FirstActiveAreaLength, 300);
  // Easy mode has a single conveyor, so the second speed stays 0.
  EXPECT_EQ(easy->SecondConveyorSpeed, 0);

  auto hard = builder.GetTickleGameModel(0, 2, 3, TickleGameMode::Hard);
  ASSERT_TRUE(hard);
  EXPECT_EQ(hard->TickleActionCount.Count, 20);
  EXPECT_EQ(hard->TickleActionsChance.Name, "HardChance");
  EXPECT_EQ(hard->AttemptCount.Count, 3);
  // Hard mode starts at Hard1Speed, 200 + 1, and not at the easy speed.
  EXPECT_EQ(hard->FirstConveyorSpeed, 201);
  // The first area keeps the easy width of 300 even in hard mode; only the second narrows to 200.
  EXPECT_EQ(hard->FirstActiveAreaLength, 300);
  EXPECT_EQ(hard->SecondConveyorSpeed, 202);
  EXPECT_EQ(hard->SecondActiveAreaLength, 200);

  auto explore = builder.GetExploreGameModel(0, 2, 3);
  ASSERT_TRUE(explore);
  EXPECT_EQ(explore->TickleActionCount.Count, 4);
  EXPECT_EQ(explore->TickleActionsChance.Name, "ExploreChance");
  EXPECT_EQ(explore->AttemptCount.Count, 2);
  EXPECT_TRUE(builder.LastErrorKey().empty());
  // The text ends with the mode, so the easy build before it does not count towards the one
  // expected line.
  EXPECT_EQ(Logged("Log|GameDataModelBuilder: GetTickleGameModel setup:\nEpisode 0\nArea 2\nItem "
                   "3\nTickleGameModel: Hard"),
            1);
  EXPECT_EQ(Logged("Log|GameDataModelBuilder: GetBasicGameModel setup: Episode 0 Area 2 "), 1);
}

TEST_F(GameDataModelBuilderTest, ALevelThatCannotBePlayedGetsNoModelButAMessageKey) {
  // One way to make a level unplayable: an edit to a fresh document, the level to ask for, the
  // message key expected and a piece of the text that must be logged.
  struct Case {
    const char* name;
    std::function<void(GameConfigurationData&)> change;
    int episodeIndex, area, item;
    const char* key;
    const char* logged;
  };
  // The first three cases leave the document whole and ask for a level it does not have, index 2
  // being the first past its two episodes. The others ask for the good level after damaging its
  // tables.
  const Case cases[] = {
      {"episode index past the list", [](auto&) {}, 2, 2, 3, GameModelErrorKeys::LevelMissing,
       "no episode at index 2 of 2"},
      {"episode index below 0", [](auto&) {}, -1, 2, 3, GameModelErrorKeys::LevelMissing,
       "no episode at index -1"},
      {"no setup of the area and item", [](auto&) {}, 0, 4, 3, GameModelErrorKeys::LevelMissing,
       "has no level of area 4 and item 3"},
      {"a missing gesture count", [](auto& d) { d.TickleActionCounts.clear(); }, 0, 2, 3,
       GameModelErrorKeys::LevelBroken, "a table the level names is missing"},
      {"a missing chance set", [](auto& d) { d.ActionsChances.clear(); }, 0, 2, 3,
       GameModelErrorKeys::LevelBroken, "a table the level names is missing"},
      {"a missing attempt count", [](auto& d) { d.AttemptCounts.clear(); }, 0, 2, 3,
       GameModelErrorKeys::LevelBroken, "a table the level names is missing"},
      {"a gesture count of 0",
       [](auto& d) {
         // Every entry is changed, not just one, because the loop below expects the easy, hard and
         // explore models all to be refused.
         for (auto& c : d.TickleActionCounts) c.Count = 0;
       },
       0, 2, 3, GameModelErrorKeys::LevelBroken, "is below 1"},
      {"an attempt count of 0",
       [](auto& d) {
         for (auto& c : d.AttemptCounts) c.Count = 0;
       },
       0, 2, 3, GameModelErrorKeys::LevelBroken, "the attempt count of"},
      {"a negative attempt count",
       [](auto& d) {
         for (auto& c : d.AttemptCounts) c.Count = -2;
       },
       0, 2, 3, GameModelErrorKeys::LevelBroken, "the attempt count of"},
      {"chances of 40/40/19",
       [](auto& d) {
         // The name is kept so that the lookup still succeeds and the sum, 40 + 40 + 19 = 99, is
         // what fails.
         for (auto& c : d.ActionsChances) c = {c.Name, 40, 40, 19};
       },
       0, 2, 3, GameModelErrorKeys::LevelBroken, "do not add up to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameConfigurationData data = Document();
    c.change(data);
    // The builder starts out empty and gets its document through SetConfiguration, so the good
    // level further down can only be found if the new document replaced the first.
    GameDataModelBuilder builder(GameConfigurationData{});
    builder.SetConfiguration(data);
    for (TickleGameMode mode : {TickleGameMode::Easy, TickleGameMode::Hard}) {
      EXPECT_EQ(builder.GetTickleGameModel(c.episodeIndex, c.area, c.item, mode), nullptr);
      EXPECT_EQ(builder.LastErrorKey(), c.key);
    }
    EXPECT_EQ(builder.GetExploreGameModel(c.episodeIndex, c.area, c.item), nullptr);
    EXPECT_EQ(builder.LastErrorKey(), c.key);
    // Three refused calls, easy, hard and explore, must each have logged the reason.
    EXPECT_GE(Logged(c.logged), 3);
    // A good level afterwards clears the key.
    if (std::string(c.key) == GameModelErrorKeys::LevelMissing) {
      // Tried only where the document is whole; in the broken cases this same level is the one
      // refused.
      EXPECT_NE(builder.GetTickleGameModel(0, 2, 3, TickleGameMode::Easy), nullptr);
      EXPECT_TRUE(builder.LastErrorKey().empty());
    }
    // Several cases expect the same text, such as the three missing tables, so lines left over
    // from one would count towards the next one's three.
    CustomLogger::Reset();
  }
}

}  // namespace
}  // namespace tickle::testing
