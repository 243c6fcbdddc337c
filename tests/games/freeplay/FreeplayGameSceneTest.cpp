// "FreeplayGameScene" as the game builds it: quitting through the pause window just before a
// charge period ends charges nothing more, however long the scene runs on behind the loading
// screen.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "games/freeplay/FreeplayGame.h"
#include "tests/games/support/GameRunFixture.h"

namespace tickle::testing {
namespace {

class FreeplayGameSceneTest : public GameRunFixture {};

TEST_F(FreeplayGameSceneTest, QuittingThroughThePauseWindowJustBeforeAChargeChargesNothingMore) {
  // The first period starts with the scene; the pause comes with well under a second of it left.
  constexpr int kFramesToThePause = (FreeplayGameHandler::SECOND_FOR_ONE_ENERGY - 1) * 60 + 20;
  const std::size_t done =
      Play(RunOptions("FreeplayGameScene", 9000),
           {{"free play runs", [] { return InScene<FreeplayGameHandler>() != nullptr; }},
            {"a moment before the period ends", [this] { return Waited(kFramesToThePause); }},
            {"pause", [this] { return Press("PauseButton"); }},
            {"quit", [this] { return Press("QuitButton"); }},
            {"the girl scene", [] { return Scene() == "GirlScene"; }},
            {"and a while in it", [this] { return Waited(180); }}});
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(LogLines("StartEnergyCheckTimer::OnTimeEndEventHandler"), 0) << "no period ended";
  EXPECT_EQ(LogLines("StartEnergyCheckTimer::SpendEnergyFreeplay sending request"), 0) << "nothing charged";
  EXPECT_EQ(LogLines("ShowEnergyBuyPopup"), 0);
}

}  // namespace
}  // namespace tickle::testing
