// A tickle level's model from the game configuration.

#include <gtest/gtest.h>

#include "core/logging/CustomLogger.h"
#include "games/tickle/TickleGameFlow.h"

namespace tickle {
namespace {

// "Short" is listed twice, with 10 and 99, so a lookup that took the last match would be caught.
GameConfigurationData Data() {
  GameConfigurationData d;
  d.TickleActionCounts = {{"Short", 10}, {"Long", 30}, {"Short", 99}};
  d.ActionsChances = {{"Even", 34, 33, 33}, {"Taps", 80, 10, 10}};
  d.AttemptCounts = {{"Few", 2}, {"Many", 6}};
  return d;
}

// Easy and hard use different names and numbers throughout, and the easy mode has the larger
// number of attempts, so a value taken from the wrong mode cannot pass unnoticed.
LevelSetup Level() {
  LevelSetup l;
  l.EasySpeed = 300;
  l.Hard1Speed = 400;
  l.Hard2Speed = 450;
  l.ConveyorWidthEasy = 260;
  l.ConveyorWidthHard = 200;
  l.TickleEasyActionsLengthSequenceName = "Short";
  l.TickleHardActionsLengthSequenceName = "Long";
  l.TickleEasyActionsChanceName = "Even";
  l.TickleHardActionsChanceName = "Taps";
  l.TickleEasyAttemptsCountName = "Many";
  l.TickleHardAttemptsCountName = "Few";
  return l;
}

TEST(TickleGameModel, EachModeTakesItsNamedTablesFirstEntryFirstAndItsConveyors) {
  TickleGameModel easy(Data(), Level(), TickleGameMode::Easy);
  ASSERT_TRUE(easy.IsValid());
  EXPECT_EQ(easy.TickleActionCount.Count, 10) << "the first entry of a name wins";
  EXPECT_EQ(easy.TickleActionsChance.Name, "Even");
  EXPECT_EQ(easy.AttemptCount.Count, 6);
  EXPECT_FLOAT_EQ(easy.FirstConveyorSpeed, 300);
  EXPECT_FLOAT_EQ(easy.FirstActiveAreaLength, 260);
  // Easy mode runs a single conveyor, so the second one's speed and zone length are zero even
  // though the level defines hard values for them.
  EXPECT_FLOAT_EQ(easy.SecondConveyorSpeed, 0);
  EXPECT_FLOAT_EQ(easy.SecondActiveAreaLength, 0);

  TickleGameModel hard(Data(), Level(), TickleGameMode::Hard);
  EXPECT_EQ(hard.TickleActionCount.Count, 30);
  EXPECT_EQ(hard.TickleActionsChance.TapChance, 80);
  EXPECT_EQ(hard.AttemptCount.Count, 2);
  // In hard mode the first conveyor takes the first hard speed and the second conveyor the other.
  EXPECT_FLOAT_EQ(hard.FirstConveyorSpeed, 400);
  EXPECT_FLOAT_EQ(hard.FirstActiveAreaLength, 260) << "the first zone keeps the easy width";
  EXPECT_FLOAT_EQ(hard.SecondConveyorSpeed, 450);
  EXPECT_FLOAT_EQ(hard.SecondActiveAreaLength, 200);
}

TEST(TickleGameModel, ANameMatchingNoTableLeavesTheModelInvalid) {
  CustomLogger::Reset();
  LevelSetup l = Level();
  l.TickleEasyAttemptsCountName = "many";  // names are compared case-sensitively
  TickleGameModel model(Data(), l, TickleGameMode::Easy);
  // The sequence and chance names still match, so one missing table is enough to make the whole
  // model invalid.
  EXPECT_FALSE(model.IsValid());
  CustomLogger::Reset();
}

}  // namespace
}  // namespace tickle
