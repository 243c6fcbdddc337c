// "ExploreGameScene" as the game runs it, with the scripted player on the demo content: the face
// window of an area that films the face, as a player closes it and opens it again.

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/explore/ExploreGameScene.h"
#include "tests/games/support/GameRunFixture.h"

namespace tickle {
namespace {

class ExploreGameSceneTest : public testing::GameRunFixture {};

TEST_F(ExploreGameSceneTest, TheFaceWindowOfABellyGameClosesAndOpensAgain) {
  // The lone scene names a belly level: the scripted player's start brings the area's face clips.
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(2);
  SceneSignature::SetItem(0);
  SceneSignature::SetGameMode(GameMode::Explore);
  std::vector<Step> steps{{"the belly game shows the face", [&] {
                              auto* flow = InScene<ExploreGameFlowManager>();
                              return SceneSignature::AreaNumber() == 2 && flow && flow->IsGameStarted() &&
                                     Drawn("FaceVideoCalm") && Waited(30);
                            }}};
  for (Step& step : FaceWindowClosedAndOpenedAgain("explore")) steps.push_back(std::move(step));
  const std::size_t done = Play(RunOptions(kExploreGameSceneName, 12000, true), steps);
  EXPECT_EQ(done, 6u);
}

}  // namespace
}  // namespace tickle
