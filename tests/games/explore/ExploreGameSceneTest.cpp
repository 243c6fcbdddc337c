// "ExploreGameScene" as the game runs it, with the scripted player on the demo content: the face
// window of an area that films the face, as a player closes it and opens it again.

#include <gtest/gtest.h>

#include "content/scenes/SceneSignature.h"
#include "games/common/GameVideoPlayer.h"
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
  auto faceStopped = [] {
    auto* player = InScene<GameVideoPlayer>();
    return !player || player->IsFacePlayerStoped();
  };
  const std::size_t done =
      Play(RunOptions(kExploreGameSceneName, 12000, true),
           {{"the belly game shows the face",
             [&] {
               auto* flow = InScene<ExploreGameFlowManager>();
               return SceneSignature::AreaNumber() == 2 && flow && flow->IsGameStarted() &&
                      Drawn("FaceVideoCalm") && Waited(30);
             }},
            {"as drawn",
             [&] {
               SavePicture("explore_face_window.png");
               EXPECT_FALSE(faceStopped());
               EXPECT_TRUE(Drawn("CloseFaceWindowButton"));
               EXPECT_FALSE(Drawn("OpenFaceWindowButton"));
               return true;
             }},
            {"close it", [&] { return Press("CloseFaceWindowButton"); }},
            {"closed",
             [&] {
               if (!Waited(20)) return false;
               EXPECT_TRUE(faceStopped()) << "the face layer is off";
               EXPECT_FALSE(Drawn("FaceVideoCalm") || Drawn("FaceVideoReaction") || Drawn("FaceWindowFrame"));
               EXPECT_FALSE(Drawn("CloseFaceWindowButton"));
               SavePicture("explore_face_window_closed.png");
               return true;
             }},
            {"open it again", [&] { return Press("OpenFaceWindowButton"); }},
            {"open", [&] {
               if (!Waited(20)) return false;
               EXPECT_FALSE(faceStopped()) << "the face video resumes";
               EXPECT_TRUE(Drawn("FaceWindowFrame"));
               EXPECT_TRUE(Drawn("CloseFaceWindowButton"));
               EXPECT_FALSE(Drawn("OpenFaceWindowButton"));
               return true;
             }}});
  EXPECT_EQ(done, 6u);
}

}  // namespace
}  // namespace tickle
