// Both tutorial scenes as the game builds them, reached as a player reaches them from a game's
// pause window, with their own pause window: it pauses the script (a touch on the dimmed screen
// answers nothing), resumes it as it was (the hidden second conveyor of the tickle tutorial stays
// hidden) and quits to the girl scene without recording the tutorial as done.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/DrawRecord.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/tickle/TickleConveyor.h"
#include "games/tickle/TickleGameFlow.h"
#include "games/tickle/TickleGameScene.h"
#include "games/tutorial/GameTutorial.h"
#include "tests/games/support/GameRunFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;

class TutorialScenesTest : public GameRunFixture {
 protected:
  static float ConveyorAlpha(const char* id) {
    auto* c = InScene<TickleActionConveyorController>(id);
    return c && c->Model().Objects().group ? c->Model().Objects().group->alpha() : -1.f;
  }
  static bool Armed() {
    auto* handler = InScene<GameTutorialHandler>();
    return handler && handler->IsActive();
  }
  static int Part() { return InScene<GameTutorialSequence>()->CurrentTutorialPartIndex(); }
  // The steps in the tutorial scene `scene`, from its first armed part to the girl scene.
  std::vector<Step> PauseResumeQuit(const char* scene, const char* picture, const char* resumedPicture) {
    const engine::Vector2 middle{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.55f};
    return {
        {"the tutorial waits for its first gesture",
         [=, this] { return Scene() == scene && Armed() && Waited(30); }},
        {"pause",
         [this] {
           part_ = Part();
           return Press("PauseButton");
         }},
        {"paused",
         [=, this] {
           if (!Waited(30)) return false;
           EXPECT_EQ(engine::TimeScale(), 0.f);
           EXPECT_EQ(Alpha("PauseWindow"), 1.f);
           ScreenCheck screen;
           const engine::DrawRecord& record = screen.Render();
           EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
           // Nothing of the tutorial's screen (its arrow, its popup) is drawn over the window.
           int backdrop = -1;
           for (const engine::DrawnGraphic& g : record.graphics)
             if (g.drawn && g.path.ends_with("/PauseBackground")) backdrop = g.order;
           EXPECT_GE(backdrop, 0) << "the pause window's backdrop is drawn";
           for (const engine::DrawnGraphic& g : record.graphics)
             if (g.drawn && g.order > backdrop)
               EXPECT_NE(g.path.find("/PauseWindow/"), std::string::npos) << g.path << " is drawn over the pause window";
           screen.ExpectTexts({"Pause", "Resume", "Quit"});
           EXPECT_EQ(screen.Text("Restart"), nullptr) << "no level to restart in a tutorial";
           SavePicture(picture);
           return true;
         }},
        {"a tap on the dimmed screen", [=, this] { return Gesture(TickleAction::Tap, middle); }},
        {"answered nothing",
         [this] {
           if (!Waited(30)) return false;
           EXPECT_EQ(Part(), part_) << "the part did not move on";
           EXPECT_TRUE(Armed()) << "and still waits for its gesture";
           return true;
         }},
        {"resume", [this] { return Press("ResumeButton"); }},
        {"resumed",
         [=, this] {
           if (!Waited(20)) return false;
           EXPECT_EQ(engine::TimeScale(), 1.f);
           EXPECT_EQ(Alpha("PauseWindow"), 0.f);
           SavePicture(resumedPicture);
           return true;
         }},
        {"pause again", [this] { return Press("PauseButton"); }},
        {"quit", [this] { return Waited(20) && Press("QuitButton"); }},
        {"the girl scene", [] { return Scene() == "GirlScene"; }},
    };
  }

 private:
  int part_ = -1;
};

TEST_F(TutorialScenesTest, TheTickleTutorialsPauseWindowPausesResumesAsItWasAndQuits) {
  float secondWhilePaused = -1, secondResumed = -1, firstResumed = -1;
  std::vector<Step> steps = {
      {"the tickle game runs",
       [] {
         auto* flow = InScene<TickleGameFlowManager>();
         return flow && flow->IsGameStarted();
       }},
      {"pause the game", [this] { return Waited(30) && Press("PauseButton"); }},
      {"its tutorial", [this] { return Waited(30) && Press("TutorialButton"); }},
  };
  for (Step& step : PauseResumeQuit("TickleGameTutorialScene", "tickle_tutorial_paused.png",
                                    "tickle_tutorial_resumed.png"))
    steps.push_back(std::move(step));
  // Look at the conveyors around the resume.
  steps[5].done = [inner = steps[5].done, &secondWhilePaused]() mutable {
    secondWhilePaused = ConveyorAlpha("SecondTutorialConveyor");
    return inner();
  };
  steps[9].done = [inner = steps[9].done, &secondResumed, &firstResumed]() mutable {
    if (!inner()) return false;
    secondResumed = ConveyorAlpha("SecondTutorialConveyor");
    firstResumed = ConveyorAlpha("FirstTutorialConveyor");
    return true;
  };
  EXPECT_EQ(Play(RunOptions(kTickleGameSceneName, 6000), std::move(steps)), 13u);
  EXPECT_EQ(secondWhilePaused, 0.f);
  EXPECT_EQ(secondResumed, 0.f) << "the hidden second conveyor stays hidden";
  EXPECT_EQ(firstResumed, 1.f) << "the first one shows again";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("TickleTutorial")) << "quitting does not complete it";
}

// The explore scene's pause window offers its tutorial (after the player's yes), whose own pause
// window then works the same way.
TEST_F(TutorialScenesTest, TheExploreGamesTutorialButtonOpensTheExploreTutorialWhosePauseWindowWorks) {
  std::vector<Step> steps = {
      {"the explore game runs",
       [] {
         auto* flow = InScene<ExploreGameFlowManager>();
         return flow && flow->IsGameStarted();
       }},
      {"pause the game", [this] { return Waited(30) && Press("PauseButton"); }},
      {"its tutorial", [this] { return Waited(30) && Press("TutorialButton"); }},
      {"yes, leave for it", [this] { return Waited(20) && PressButton("YesButton"); }},
  };
  for (Step& step : PauseResumeQuit("ExploreGameTutorialScene", "explore_tutorial_paused.png",
                                    "explore_tutorial_resumed.png"))
    steps.push_back(std::move(step));
  EXPECT_EQ(Play(RunOptions("ExploreGameScene", 8000), std::move(steps)), 14u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("ExploreTutorial"));
}

}  // namespace
}  // namespace tickle::testing
