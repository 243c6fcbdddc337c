// "TickleGameScene" as the game runs it (the game's own run, headless, fixed steps, with the demo
// content and the backend stand-in): started on its own it starts episode 1's first level through
// "startLevel" and the tickle loader and plays it from the countdown; the scripted player plays it
// by touches to a win and the end window shows the backend's result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/base/Paths.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Files.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameServices.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/TickleConveyor.h"
#include "games/tickle/TickleEndGameWindow.h"
#include "games/tickle/TickleGameFlow.h"
#include "games/tickle/TickleGameHandler.h"
#include "games/tickle/TickleGameScene.h"
#include "games/tickle/layout/TickleEndGameWindowLayout.h"
#include "games/tickle/layout/TickleGameLayout.h"
#include "online/ads/AdsInitializeService.h"
#include "online/backend/PlayfabManager.h"
#include "shop/window/ShopRoot.h"
#include "tests/games/support/GameRunFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"
#include "ui/input/CustomButton.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {

using engine::testing::ScreenCheck;

// Runs the tickle game scene inside the real app loop and checks it from a callback called as the
// run goes on: the callback returns true to keep the run going and false to end it, and the
// gathered values are asserted after Play returns. The first tests drive hand-written state
// machines through such callbacks, while the later fixture uses lists of named steps, each
// repeated until it holds. Touches are sent where a button is drawn, pressed in one frame and
// released in the next, and most waits are counted in frames, sixty to the second.
class TickleGameSceneTest : public testing::GameRunFixture {
 protected:
  // Fixes the scene name so that a test chooses just the frame budget and whether the scripted
  // player takes part.
  Options Run(long long frames, bool autoplay) const {
    return RunOptions(kTickleGameSceneName, frames, autoplay);
  }
};

// No scripted player here: the run only has to reach the countdown and a filled conveyor, which
// may turn up in different frames, so each is remembered once seen.
TEST_F(TickleGameSceneTest, AloneItStartsItsLevelThroughTheLoaderAndPlaysItFromTheCountdown) {
  bool countdown = false, conveyor = false, carried = false, countdownShown = false;
  std::vector<std::string> problems;
  std::string signature;
  int status = Play(Run(2400, false), [&] {
    auto* chosen = engine::FindObjectOfType<TickleGameSceneModel>();
    if (!chosen) return true;
    // Overwritten in each frame that has a chosen level, like the signature below, so the values
    // asserted at the end are those of the last such frame, not of the first.
    carried = chosen->carried;
    signature = SceneSignature::ToString();
    // The countdown flag is tested inside the loop, so the costly render happens once, on the
    // first frame with a visible and non-empty StartTimer text.
    for (auto* text : engine::FindObjectsOfType<engine::Text>())
      if (text->gameObject().name() == "StartTimer" && text->isActiveAndEnabled() && !text->text().empty() &&
          !countdown) {
        countdown = true;
        // The countdown as the player sees it.
        ScreenCheck screen;
        screen.Render();
        problems = screen.Problems();
        // Looks for the very string the component holds at this moment; the number changes as the
        // countdown goes on, so the render and the lookup must stay in the same frame.
        countdownShown = screen.Text(text->text()) != nullptr;
      }
    if (auto* c = InScene<TickleActionConveyorController>("FirstTickleActionConveyor"))
      if (!c->Model().Icons().empty()) conveyor = true;
    // Ends the run as soon as both have been seen; if one never comes, the run goes on to its
    // frame limit and the expectations below tell which one was missing.
    return !(countdown && conveyor);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(carried) << "the level came through the tickle loader";
  EXPECT_EQ(signature, "E1Z1I0");
  EXPECT_TRUE(countdown) << "the countdown ran";
  EXPECT_TRUE(countdownShown) << "and was drawn";
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_TRUE(conveyor) << "the conveyor got its gestures";
}

// Gathers everything about the end window in one late frame and ends the run there, so the
// counters filled in that frame, such as the lit stars, are never added up twice.
TEST_F(TickleGameSceneTest,
       TheScriptedPlayerStartsTheFirstLevelPlaysItByTouchesToAWinAndTheWindowShowsTheResult) {
  Options options = Run(12000, true);
  // The path lies in the test's own data directory and is checked after the run, which proves that
  // the picture was written.
  options.screenshot = (dataDir() / "end-window.png").string();
  bool carried = false;
  std::optional<TickleEndGameWindowConfig> shown;
  std::vector<std::string> problems;
  std::string points, coins;
  int starsShown = 0, settled = 0;
  // What the sound controller of the scene that is up hears (the scene is loaded twice).
  std::vector<std::string> sounds;
  engine::Ref<CustomSignal> heard;
  engine::Subscription listening;
  int status = Play(options, [&] {
    const std::string scene = engine::Scenes().GetActiveScene().name();
    // Looked up in every frame because the second load brings its own PlaySound. Comparing with
    // the last signal heard keeps it to one subscription for each signal; subscribing again each
    // frame would record a sound many times and break the exact counts below.
    if (auto* playSound = InScene<CustomSignal>("PlaySound"); playSound && heard != playSound) {
      heard = playSound;
      listening = playSound->Subscribe(CustomDelegate([&](const SignalArgs& args) {
        if (auto* key = args.Get<std::string>(0)) sounds.push_back(*key);
      }));
    }
    // Set once and never cleared, so frames in which no chosen level exists cannot undo it.
    if (auto* chosen = engine::FindObjectOfType<TickleGameSceneModel>(); chosen && chosen->carried)
      carried = true;
    auto* window = InScene<TickleEndGameWindowModel>();
    // The settling count moves only in frames where the window has finished coming in, because
    // this return comes first.
    if (!window || !window->IsAnimationEnded()) return true;
    // The window has come in; its coins count up in their two steps: look once they settled.
    if (++settled < 240) return true;
    shown = window->Config();
    // The decorations named by the layout are left out of the problem check; the rest of the
    // screen must still pass it.
    ScreenCheck screen(
        {.ignore = {std::begin(kTickleEndWindowDecorations), std::end(kTickleEndWindowDecorations)}});
    screen.Render();
    problems = screen.Problems();
    // The three star images all end in the same name, so they are matched by the last two parts of
    // the path, for example "FirstStar/Star". The size test before the comparison keeps the
    // unsigned subtraction from wrapping on shorter paths, and the alpha test counts a star only
    // once it has fully faded in.
    for (const auto& g : screen.record().graphics) {
      // Takes the last part of the path. Without a slash rfind gives npos, and npos + 1 wraps to
      // 0, so the whole path is kept.
      const auto name = g.path.substr(g.path.rfind('/') + 1);
      if (!g.drawn) continue;
      if (name == "PointsCountText") points = g.shown;
      if (name == "CoinsCountText") coins = g.shown;
      // A won star lights up over its slot.
      for (const char* slot : {"FirstStar/Star", "SecondStar/Star", "ThirdStar/Star"})
        if (g.path.size() > std::strlen(slot) &&
            g.path.compare(g.path.size() - std::strlen(slot), std::strlen(slot), slot) == 0 &&
            g.alpha > 0.99f)
          ++starsShown;
    }
    return false;
  });
  // Fatal, as a run that ended badly makes the later values meaningless; the check of the shown
  // configuration is fatal too, because it is dereferenced right after.
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(carried) << "the level came through the tickle loader";
  ASSERT_TRUE(shown) << "the end window never finished coming in";
  // Every gesture of the level answered: the backend's three stars, 20 x 10 points and, on the
  // first win, 5 coins a star.
  EXPECT_EQ(shown->EndGameResult, EndGameResult::Win);
  EXPECT_EQ(shown->StarsCount, 3);
  EXPECT_EQ(shown->PointsCount, 200);
  EXPECT_EQ(shown->CoinsCount, 15);
  // The configuration tells what the window was given, these strings what was really drawn once
  // the counting ended; checking both catches a count that stops short.
  EXPECT_EQ(points, "200");
  EXPECT_EQ(coins, "15");
  EXPECT_EQ(starsShown, 3);
  // The window's own sounds reach the scene's.
  for (const char* sound : {"GameWinSound", "TicklePointsCounterSound", "CoinsCounterSound"})
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), sound), 1) << sound;
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
}

// The level restarted from the pause window shows its gestures; won, its end window's Replay,
// pressed where it is drawn, plays it again the same way: in its mode, with its gestures shown
// (not the hidden icons of a level that is not explored).
TEST_F(TickleGameSceneTest, ReplayOnTheEndWindowPlaysTheLevelAgainInItsModeShowingItsGestures) {
  int loads = 0, settled = 0;
  engine::Subscription counting;
  // The subscription is made on the first callback, inside the run, and held outside the lambda so
  // that it lasts over all the scene loads.
  bool countingLoads = false;
  enum class Step { Playing, Pressed, Replayed } step = Step::Playing;
  engine::Vector2 replayAt;
  int shown = 0, hidden = 0;
  std::optional<TickleGameMode> replayedMode;
  const GamePrefabConfig& sprites = DefaultGamePrefabConfig();
  int status = Play(Run(20000, true), [&] {
    if (!countingLoads) {
      countingLoads = true;
      counting = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene&) { ++loads; });
    }
    // Counted from the scene alone, which is up before the first frame: 1 is the level the
    // scripted player restarted, 2 its replay.
    if (loads == 1 && step == Step::Playing) {
      // As the increment stands last in the condition, only frames with a finished window count.
      // Once 240 is reached it stays passed, so a button that is not pressable yet is simply tried
      // again in the next frame.
      auto* window = InScene<TickleEndGameWindowModel>();
      if (!window || !window->IsAnimationEnded() || ++settled < 240) return true;
      ScreenCheck screen({.ignore = {std::begin(kTickleEndWindowDecorations), std::end(kTickleEndWindowDecorations)}});
      screen.Render();
      const auto* replay = screen.Button("ReplayButton");
      if (!replay || !replay->pressable) return true;
      // The centre of the visible part is kept, because the release in the next frame must land on
      // the same spot as the press to count as a click.
      replayAt = replay->visible.center();
      engine::Input::PointerDown(9, replayAt);
      step = Step::Pressed;
      return true;
    }
    if (step == Step::Pressed) {
      engine::Input::PointerUp(9, replayAt);
      step = Step::Replayed;
      return true;
    }
    // The replay is a new scene load; until it is counted, the conveyor that would be found still
    // belongs to the game just won.
    if (loads < 2) return true;
    auto* conveyor = InScene<TickleActionConveyorController>("FirstTickleActionConveyor");
    if (!conveyor || conveyor->Model().Icons().empty()) return true;
    // Read after the second load, so it is the mode the replayed level runs in and not the one of
    // the game before it.
    replayedMode = SceneSignature::TickleGameMode();
    ScreenCheck screen;
    screen.Render();
    for (const auto& icon : conveyor->Model().Icons())
      for (const auto& g : screen.record().graphics) {
        // Ties a drawn graphic to its icon by object identity, which leaves out other images that
        // happen to show the same sprite.
        if (!g.drawn || g.graphic.Get() != icon->View().Image()) continue;
        const auto* image = dynamic_cast<const engine::Image*>(g.graphic.Get());
        const auto* gesture = sprites.GetTickleActionPrefab(icon->TickleActionType);
        // An icon counts as shown only if its sprite is the one configured for its own action
        // type, so a wrong gesture picture is no success; the placeholder sprite is counted apart.
        if (image && gesture && image->sprite() == gesture->sprite) ++shown;
        if (image && image->sprite() == sprites.GetUnexploredTickleActionPrefab()->sprite) ++hidden;
      }
    // Goes on until at least one icon has been drawn with a known sprite; icons may be in the
    // model some frames before they are on the screen.
    return shown + hidden == 0;
  });
  ASSERT_EQ(status, 0);
  // The step is checked before the load count so that a failure names the first thing that went
  // wrong: the button that never came, then the load that never followed.
  ASSERT_EQ(step, Step::Replayed) << "the end window's Replay was never drawn pressable";
  ASSERT_GE(loads, 2) << "Replay loaded no game";
  EXPECT_EQ(replayedMode, TickleGameMode::Easy);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(hidden, 0) << "the replay hid the gestures of a level played with them shown";
}

// A lost level skipped for crystals: after the success message and the win clip, "Well done!"
// comes in, and its Continue, pressed once where it is drawn, leaves the game (the win clip's own
// skip button, gone with the clip, takes no touch any more).
TEST_F(TickleGameSceneTest, ContinueAfterASkipTakesItsFirstPress) {
  int loads = 0, frame = 0, waited = 0;
  engine::Subscription counting;
  bool countingLoads = false;
  enum class Step { Losing, Skip, Buy, Ok, WinShown, Continue, Done } step = Step::Losing;
  // Holds the place of a press that is still down; empty means no touch is pending.
  std::optional<engine::Vector2> down;
  bool left = false;
  // Presses `name` where it is drawn: down in this frame, up in the next.
  auto press = [&](const char* name) {
    ScreenCheck screen;
    screen.Render();
    const auto* b = screen.Button(name);
    // Returning false leaves the step as it is, so the same button is tried again in the next
    // frame until it can be pressed.
    if (!b || !b->pressable) return false;
    down = b->visible.center();
    engine::Input::PointerDown(9, *down);
    return true;
  };
  int status = Play(Run(30000, true), [&] {
    ++frame;
    if (!countingLoads) {
      countingLoads = true;
      counting = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene&) { ++loads; });
    }
    // The release comes before everything else and takes the whole frame, so no step can start a
    // second press with the same pointer while the first one is still down.
    if (down) {
      engine::Input::PointerUp(9, *down);
      down.reset();
      return true;
    }
    // The first counted load is the game played here, so a second one means that game was left,
    // whichever step is current.
    if (loads > 1) {
      left = true;  // the game was left
      return false;
    }
    if (loads != 1) return true;
    auto* window = InScene<TickleEndGameWindowModel>();
    auto* flow = InScene<TickleGameFlowManager>();
    switch (step) {
      case Step::Losing:
        // The result is checked as well as the animation, because the same window type later shows
        // the win.
        if (window && window->IsAnimationEnded() && window->Config().EndGameResult == EndGameResult::Lose) {
          step = Step::Skip;
          return true;
        }
        // A tap while no icon is in the zone is a wrong gesture: it costs a try.
        if (flow && flow->IsGameStarted() && frame % 12 == 0) {
          down = engine::Vector2{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.55f};
          engine::Input::PointerDown(9, *down);
        }
        return true;
      case Step::Skip:
        if (press("SkipLevelButton")) step = Step::Buy;
        return true;
      case Step::Buy:
        if (press("BuyButton")) step = Step::Ok;
        return true;
      case Step::Ok:
        if (press("OkButton")) step = Step::WinShown;
        return true;
      case Step::WinShown:
        // The window after the win clip, its counting over.
        if (!window || !window->IsAnimationEnded() || window->Config().EndGameResult != EndGameResult::Win)
          return true;
        if (++waited < 180) return true;
        step = Step::Continue;
        return true;
      case Step::Continue:
        if (press("QuitButton")) {
          step = Step::Done;
          // The counter was used for the settling wait above and must start at zero for the
          // one-second wait of the last step.
          waited = 0;
        }
        return true;
      case Step::Done:
        // One press, then a second of waiting: the way out has begun or it has not.
        if (window && window->IsBusy()) left = true;
        return !left && ++waited < 60;
    }
    return true;
  });
  ASSERT_EQ(status, 0);
  // Checked before the flag, because a scene change during an earlier step would set the flag too
  // without Continue ever being pressed.
  ASSERT_EQ(step, Step::Done) << "the skip never reached its win window";
  EXPECT_TRUE(left) << "the first press on Continue was not taken (loads " << loads << ", frame " << frame << ")";
}

// Samples the first icon's position three times, at the pause, two seconds into it and after
// resume: the first two must be equal and the third smaller.
TEST_F(TickleGameSceneTest, ThePauseWindowStopsTheWholeGameAndResumeStartsItAgain) {
  enum class Step { Playing, PauseDown, PauseUp, Paused, ResumeDown, ResumeUp, Resumed, Done };
  Step step = Step::Playing;
  int waited = 0;
  float iconAtPause = 0, iconLater = 0, iconResumed = 0;
  float scaleWhilePaused = -1, tweenScaleWhilePaused = -1, scaleAfter = -1, tweenScaleAfter = -1;
  bool windowShown = false, windowHiddenAfter = false;
  std::vector<bool> pauses;
  engine::Subscription pauseWatch;
  bool watching = false;
  engine::Vector2 at;
  // Gives 0 when there is no conveyor or no icon. If that held for all three samples the strict
  // comparison after resume would fail, so an empty conveyor cannot pass the test.
  auto firstIcon = [] {
    auto* c = InScene<TickleActionConveyorController>("FirstTickleActionConveyor");
    return c && !c->Model().Icons().empty() ? c->Model().ZoneCoordinate(*c->Model().Icons()[0]) : 0.f;
  };
  // Gives -1 when no such group exists, which is below both limits used later: not shown during
  // the pause, and gone after it.
  auto windowAlpha = [] {
    for (auto* g : engine::FindObjectsOfType<engine::CanvasGroup>(true))
      if (g->gameObject().name() == "PauseWindow") return g->alpha();
    return -1.f;
  };
  int status = Play(Run(2400, false), [&] {
    auto* flow = InScene<TickleGameFlowManager>();
    switch (step) {
      case Step::Playing:
        // Lets the game run for sixty started frames first, so the pause meets a conveyor already
        // in motion.
        if (!flow || !flow->IsGameStarted() || ++waited < 60) return true;
        // Subscribed before the press below, so that the signal of the pause itself is the first
        // one recorded.
        if (auto* s = InScene<CustomSignal>("OnGamePause"); s && !watching) {
          watching = true;
          pauseWatch = s->Subscribe(CustomDelegate([&](const SignalArgs& a) {
            if (auto* b = a.Get<bool>(0)) pauses.push_back(*b);
          }));
        }
        if (auto p = Drawn("PauseButton")) {
          at = *p;
          engine::Input::PointerDown(5, at);
          step = Step::PauseDown;
        }
        return true;
      case Step::PauseDown:
        engine::Input::PointerUp(5, at);
        step = Step::PauseUp;
        waited = 0;
        return true;
      case Step::PauseUp:
        // Gives the pause half a second to take hold before the first sample; sampled at once, the
        // icon could still move and the equality below would fail.
        if (++waited < 30) return true;
        iconAtPause = firstIcon();
        step = Step::Paused;
        waited = 0;
        return true;
      case Step::Paused:
        // Counted in frames and not in game time, which stands still here. In these two seconds a
        // conveyor that was still running would have moved visibly.
        if (++waited < 120) return true;
        iconLater = firstIcon();
        scaleWhilePaused = engine::TimeScale();
        tweenScaleWhilePaused = engine::Tweens().TimeScale();
        windowShown = windowAlpha() > 0.99f;
        if (auto r = Drawn("ResumeButton")) {
          at = *r;
          engine::Input::PointerDown(5, at);
          step = Step::ResumeDown;
        }
        return true;
      case Step::ResumeDown:
        engine::Input::PointerUp(5, at);
        step = Step::ResumeUp;
        waited = 0;
        return true;
      case Step::ResumeUp:
        // Time enough for the window to fade out and for the icons to move on by a measurable
        // distance.
        if (++waited < 60) return true;
        iconResumed = firstIcon();
        scaleAfter = engine::TimeScale();
        tweenScaleAfter = engine::Tweens().TimeScale();
        windowHiddenAfter = windowAlpha() < 0.01f;
        step = Step::Done;
        return false;
      default:
        return false;
    }
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(step, Step::Done) << "the pause and resume buttons were not both drawn";
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(scaleWhilePaused, 0.f);
  // Tweens have a time scale of their own, so it is checked apart from the engine's; with only one
  // of them stopped, part of the game would go on.
  EXPECT_EQ(tweenScaleWhilePaused, 0.f);
  // Exact equality is meant: a position that is not updated keeps its very value, so no tolerance
  // is needed.
  EXPECT_EQ(iconLater, iconAtPause) << "the conveyor stands still while paused";
  EXPECT_EQ(scaleAfter, 1.f);
  EXPECT_EQ(tweenScaleAfter, 1.f);
  // The coordinate falls as an icon travels, so a smaller value means that it moved forward.
  EXPECT_LT(iconResumed, iconLater) << "and moves on after resume";
  EXPECT_TRUE(windowHiddenAfter);
  // Exactly one pause and one resume, in this order; a repeated signal fails the test as well.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// The pause window's tutorial button, pressed where it is drawn, opens the tickle tutorial.
TEST_F(TickleGameSceneTest, ThePauseWindowsTutorialButtonOpensTheTickleTutorial) {
  enum class Step { Playing, Pausing, Paused, Pressing, Pressed };
  Step step = Step::Playing;
  engine::Vector2 at;
  int waited = 0;
  bool tutorial = false;
  int status = Play(Run(3000, false), [&] {
    // Asked before the steps, as the tutorial is a different scene in which the game's own objects
    // are no longer expected.
    if (engine::Scenes().GetActiveScene().name() == "TickleGameTutorialScene") {
      tutorial = true;
      return false;
    }
    auto* flow = InScene<TickleGameFlowManager>();
    switch (step) {
      case Step::Playing:
        if (!flow || !flow->IsGameStarted()) return true;
        if (auto where = Drawn("PauseButton")) {
          at = *where;
          engine::Input::PointerDown(3, at);
          step = Step::Pausing;
        }
        return true;
      case Step::Pausing:
        engine::Input::PointerUp(3, at);
        step = Step::Paused;
        return true;
      case Step::Paused:
        if (++waited < 60) return true;  // the window comes in
        if (auto where = Drawn("TutorialButton")) {
          at = *where;
          engine::Input::PointerDown(3, at);
          step = Step::Pressing;
        }
        return true;
      case Step::Pressing:
        engine::Input::PointerUp(3, at);
        step = Step::Pressed;
        return true;
      // Nothing is left to press; the run goes on until the scene check at the top sees the
      // tutorial or the frames run out.
      case Step::Pressed:
        return true;
    }
    return true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, Step::Pressed) << "the pause window's tutorial button was never drawn";
  EXPECT_TRUE(tutorial) << "the tutorial scene never started";
}

// The scene as a player meets it, through touches where things are drawn: what a pause holds,
// what the coin-boost ad credits, a restart against the old game's end, the face window, and the
// shop opened from a shortage of crystals.
class TickleGameScenePlayTest : public TickleGameSceneTest {
 protected:
  static bool Playing() {
    auto* flow = InScene<TickleGameFlowManager>();
    return flow && flow->IsGameStarted();
  }
  static bool Carried() {
    auto* chosen = engine::FindObjectOfType<TickleGameSceneModel>();
    return chosen && chosen->carried;
  }
  // Null while no pause model is in the scene, so a step that may run early has to test it before
  // use.
  static GamePauseModel* Pause() { return InScene<GamePauseModel>(); }
  // What "PlaySound" asked for in the scene that is up.
  void ListenToSounds() {
    auto* playSound = InScene<CustomSignal>("PlaySound");
    if (!playSound || heard_ == playSound) return;
    heard_ = playSound;
    listening_ = playSound->Subscribe(CustomDelegate([this](const SignalArgs& args) {
      if (auto* key = args.Get<std::string>(0)) sounds.push_back(*key);
    }));
  }
  int Heard(const char* key) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), key)); }

  std::vector<std::string> sounds;

 private:
  engine::Ref<CustomSignal> heard_;
  // Declared after the list its callback writes to, so it is destroyed before that list.
  engine::Subscription listening_;
};

// Sends three different gestures while paused and compares the attempts, the right answers and the
// sounds with values taken just before them.
TEST_F(TickleGameScenePlayTest, TouchesOnThePausedScreenAreNotJudgedAndResumeCarriesOnFromThere) {
  // The impossible start values make a step that never ran show up in the final expectations.
  int attempts = -1, right = -1, wrongBefore = 0;
  float timeScale = -1, windowAlpha = -1;
  // This and the next lambda dereference the service directly, so they may be called only while
  // the game scene is up, as in the steps that follow the first one.
  auto attemptsNow = [] { return InScene<GameAttemptsService>()->Attempts(); };
  auto rightNow = [] { return InScene<TickleActionScoreService>()->GetRightActionsCount(); };
  // Beside the window: on the conveyor's zone, where icons are answered, and on the girl.
  const engine::Vector2 onTheConveyor{engine::Screen::width() * 0.15f, engine::Screen::height() * 0.32f};
  const engine::Vector2 onTheGirl{engine::Screen::width() * 0.85f, engine::Screen::height() * 0.45f};
  const std::size_t done =
      Play(RunOptions(kTickleGameSceneName, 3000),
           {{"the game runs", [&] { return Playing() && Waited(60); }},
            {"pause", [&] { return Press("PauseButton"); }},
            {"the window comes in",
             [&] {
               if (!Waited(30)) return false;
               ListenToSounds();
               // Taken after the pause has come in, so only the touches that follow can change the
               // numbers.
               attempts = attemptsNow();
               right = rightNow();
               wrongBefore = Heard("GameWrongSound");
               SavePicture("tickle_paused.png");
               return true;
             }},
            {"a tap on the conveyor", [&] { return Gesture(TickleAction::Tap, onTheConveyor); }},
            {"a rub on the girl", [&] { return Gesture(TickleAction::Rub, onTheGirl); }},
            {"a swipe on the conveyor", [&] { return Gesture(TickleAction::Swipe, onTheConveyor); }},
            {"nothing was judged",
             [&] {
               if (!Waited(60)) return false;
               EXPECT_EQ(attemptsNow(), attempts) << "no attempt spent";
               EXPECT_EQ(rightNow(), right);
               EXPECT_EQ(Heard("GameWrongSound"), wrongBefore);
               EXPECT_EQ(Heard("GameCorrectSound"), 0);
               timeScale = engine::TimeScale();
               windowAlpha = Alpha("PauseWindow");
               return true;
             }},
            {"resume", [&] { return Press("ResumeButton"); }},
            {"play goes on", [&] { return Waited(30) && engine::TimeScale() == 1.f && Playing(); }}});
  // The number of steps completed; a lower number points to the step that never held.
  EXPECT_EQ(done, 9u);
  EXPECT_EQ(timeScale, 0.f) << "still paused after the touches";
  EXPECT_EQ(windowAlpha, 1.f);
  // With nobody touching anything, the second of play before the pause must not have cost an
  // attempt.
  EXPECT_EQ(attempts, 7) << "the local level's attempts, all left";
}

// Raises the end signal by hand while the pause is on, then checks that the result window comes
// in, takes presses and leads out of the game.
TEST_F(TickleGameScenePlayTest, AnEndThatComesWhilePausedStillShowsTheResultWithReplayAndQuitPressable) {
  bool replayPressable = false, quitPressable = false;
  float timeScale = -1;
  const std::size_t done = Play(
      RunOptions(kTickleGameSceneName, 12000, true),
      {{"the carried game runs", [&] { return Carried() && Playing() && Waited(120); }},
       {"pause", [&] { return Press("PauseButton"); }},
       {"paused", [&] { return Waited(20) && Pause() && Pause()->IsPaused(); }},
       {"the game ends under the pause window",
        [&] {
          // As a gesture begun before the pause would end it: the handler's end of the sequence.
          InScene<CustomSignal>("OnSequenceEnded")->Invoke();
          return true;
        }},
       {"the result comes in",
        [&] {
          auto* window = InScene<TickleEndGameWindowModel>();
          // The wait stands last, so it is asked only once the window is in, and the counting has
          // time to finish before the picture is checked.
          if (!window || !window->IsAnimationEnded() || !Waited(240)) return false;
          timeScale = engine::TimeScale();
          ScreenCheck screen(
              {.ignore = {std::begin(kTickleEndWindowDecorations), std::end(kTickleEndWindowDecorations)}});
          screen.Render();
          EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
          // The button is looked up first and asked second, so a missing button gives false and
          // not a null access.
          replayPressable = screen.Button("ReplayButton") && screen.Button("ReplayButton")->pressable;
          quitPressable = screen.Button("QuitButton") && screen.Button("QuitButton")->pressable;
          EXPECT_LT(Alpha("PauseWindow"), 0.01f) << "the pause window went with the end";
          EXPECT_FALSE(Drawn("PauseButton") || Drawn("Bars")) << "and so did its button";
          SavePicture("tickle_end_after_pause.png");
          return true;
        }},
       {"quit", [&] { return PressButton("QuitButton"); }},
       {"the girl scene", [&] { return Scene() == "GirlScene"; }}});
  EXPECT_EQ(done, 7u);
  EXPECT_EQ(timeScale, 1.f) << "the end lifted the pause";
  EXPECT_TRUE(replayPressable);
  EXPECT_TRUE(quitPressable);
}

// Nobody plays here, so the new game may end either way; what counts is that it brings a result,
// with no error popup, no way back to the login and no failed end of the old game in the log.
TEST_F(TickleGameScenePlayTest, ARestartPressedAsTheOldConveyorRunsOutStartsTheNewGameWhichEndsNormally) {
  // The lone scene's conveyor: within a second of its end the restart is pressed, so that the old
  // conveyor runs out while the new game is being loaded.
  auto nearItsEnd = [] {
    auto* c = InScene<TickleActionConveyorController>("FirstTickleActionConveyor");
    // An empty conveyor is not near its end: it may simply not have been filled yet.
    if (!c || c->Model().Icons().empty()) return false;
    const auto& last = *c->Model().Icons().back();
    // The trailing edge of the last icon. At coordinate 40 with a width of 50 it is 90, below 100,
    // and the restart is pressed; at coordinate 60 it is 110 and the step waits.
    return c->Model().ZoneCoordinate(last) + last.TickleActionWidth() < 100.f;
  };
  bool errorShown = false;
  std::optional<TickleEndGameWindowConfig> shown;
  const std::size_t done = Play(RunOptions(kTickleGameSceneName, 30000),
                                {{"the old game nears its end",
                                  [&] { return PlayfabManager::IsSignedIn() && Playing() && nearItsEnd(); }},
                                 {"pause", [&] { return Press("PauseButton"); }},
                                 {"restart", [&] { return Press("RestartButton"); }},
                                 {"the new game is carried in", [&] { return Carried(); }},
                                 {"the new game ends with its result", [&] {
                                    // Looked at in each frame of this step and remembered, so a
                                    // popup that closes again before the result is still reported.
                                    if (auto* popups = InScene<PopupManager>(); popups && popups->IsShown())
                                      errorShown = true;
                                    auto* window = InScene<TickleEndGameWindowModel>();
                                    if (!window || !window->IsAnimationEnded()) return false;
                                    shown = window->Config();
                                    return true;
                                  }}});
  EXPECT_EQ(done, 5u);
  EXPECT_FALSE(errorShown) << "no error popup on the way";
  EXPECT_TRUE(shown) << "the backend's result of the new game";
  EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "LoginScene"), 0) << ::testing::PrintToString(scenes);
  EXPECT_EQ(LogLines("EndGame error"), 0) << "the old game sent no result";
}

// Compares the backend's balance before and after the ad with the count on the screen, so coins
// that are only displayed and never credited would fail.
TEST_F(TickleGameScenePlayTest, TheCoinBoostAdsCoinsAreInTheBackendsBalanceAndOnScreen) {
  std::optional<int> before, after;
  std::string coinsShown;
  const std::size_t done = Play(RunOptions(kTickleGameSceneName, 14000, true),
                                {{"signed in, the ads started",
                                  [&] {
                                    // Both are needed before the game is over: the sign-in for the
                                    // balance, the ads for the button. The step is repeated until
                                    // the ad service reports that it is ready.
                                    if (!PlayfabManager::IsSignedIn()) return false;
                                    AdsInitializeService ads;
                                    return ads.Initialize();
                                  }},
                                 {"the won game's result settled",
                                  [&] {
                                    auto* window = InScene<TickleEndGameWindowModel>();
                                    return Carried() && window && window->IsAnimationEnded() &&
                                           window->Config().EndGameResult == EndGameResult::Win &&
                                           Waited(300);
                                  }},
                                 {"the balance before",
                                  [&] {
                                    // The answer comes some frames later, so this step asks,
                                    // returns false while there is nothing, and takes the value
                                    // once it is there.
                                    if (Waited(2) && AskedBalances().empty()) AskBalances();
                                    if (AskedBalances().empty()) return false;
                                    before = AskedBalances().at("SC");
                                    return true;
                                  }},
                                 {"the coin-boost button", [&] { return PressButton("MoreCoinsButton"); }},
                                 {"the ad, watched to its end", [&] { return PressButton("AdCloseButton"); }},
                                 {"the boosted count",
                                  [&] {
                                    // The boosted count runs up after the ad; read too early, the
                                    // text would still show a number on the way.
                                    if (!Waited(300)) return false;
                                    coinsShown = TextOf("CoinsCountText");
                                    SavePicture("tickle_coin_boost.png");
                                    // Asked only after the ad's coins had time to arrive. The next
                                    // step waits on an empty answer, so it relies on this call
                                    // dropping the first one.
                                    AskBalances();
                                    return true;
                                  }},
                                 {"the balance after", [&] {
                                    if (AskedBalances().empty()) return false;
                                    after = AskedBalances().at("SC");
                                    return true;
                                  }}});
  ASSERT_EQ(done, 7u);
  // The first win's 15 coins, and half of them again for the ad.
  EXPECT_EQ(coinsShown, "22");
  ASSERT_TRUE(before && after);
  // Only the difference is checked, so the test does not depend on what the player owned at the
  // start.
  EXPECT_EQ(*after - *before, 7) << "the coins shown are the backend's";
}

TEST_F(TickleGameScenePlayTest, TheFaceWindowOfABellyGameClosesAndOpensAgain) {
  // The lone scene names a belly level: its restart brings the area's face clips.
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(2);
  SceneSignature::SetItem(0);
  SceneSignature::SetGameMode(GameMode::Tickle);
  SceneSignature::SetTickleGameMode(TickleGameMode::Easy);
  std::vector<Step> steps{{"the belly game shows the face",
                            [&] { return Carried() && Playing() && Drawn("FaceVideoCalm") && Waited(30); }}};
  // The shared face-window steps follow this test's own first one. They are moved out of the
  // returned list, which lives until the loop ends.
  for (Step& step : FaceWindowClosedAndOpenedAgain("tickle")) steps.push_back(std::move(step));
  const std::size_t done = Play(RunOptions(kTickleGameSceneName, 12000, true), steps);
  // One step of its own and five from the shared list.
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(SceneSignature::AreaNumber(), 2);
}

// Opens layer upon layer, from the pause window over the energy popup to the shop, then closes
// them in the reverse order. In between, a press on the hidden resume button shows that the
// topmost layer takes the touches.
TEST_F(TickleGameScenePlayTest, GetMoreInTheShopOpensTheShopOnItsCrystalsTabAndTheShopTakesThePresses) {
  // A player with the energy of one start (the scene's own, on its way in) and 5 crystals: a
  // restart needs energy, a refill 10 crystals.
  const auto rules = dataDir() / "poor-rules.json";
  {
    // The shipped rules are only read; the changed copy goes into the test's data directory.
    std::ifstream in(engine::ResourcesDir() / "Backend" / "rules.json");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The lengths 8 and 12 are those of the searched texts, quotes included. If a text is no
    // longer in the rules, find gives npos and replace throws, so the test stops instead of
    // running with a rich player.
    text.replace(text.find("\"HC\": 60"), 8, "\"HC\": 5");
    text.replace(text.find("\"energy\": 20"), 12, "\"energy\": 1");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is handed on.
    std::ofstream(rules) << text;
  }
  // Must be set before Play, so that the backend of this run starts with the poor player.
  engine::Settings::Get().Set("backend.rules", rules.string());
  std::optional<engine::Vector2> resumeAt;
  // Filled by the step that waits for the shop and used by the later ones, which can run only
  // after that step has held.
  ShopRootModel* shop = nullptr;
  const std::size_t done = Play(
      RunOptions(kTickleGameSceneName, 6000),
      {{"the game runs", [&] { return PlayfabManager::IsSignedIn() && Playing() && Waited(30); }},
       {"pause", [&] { return Press("PauseButton"); }},
       {"the window",
        [&] {
          if (!Waited(20)) return false;
          // Remembered while the button can still be seen; once the shop covers it, its place can
          // no longer be found by looking at what is drawn.
          resumeAt = Drawn("ResumeButton");
          return resumeAt.has_value();
        }},
       {"restart", [&] { return Press("RestartButton"); }},
       {"no energy: take the energy popup", [&] { return PressButton("YesButton"); }},
       {"refill", [&] { return Waited(40) && PressButton("RefillEnergyButton"); }},
       {"pay 10 crystals", [&] { return PressButton("BuyButton"); }},
       {"too few: get more in the shop", [&] { return Waited(20) && PressButton("BuyButton"); }},
       {"the shop on its crystals tab",
        [&] {
          shop = InScene<ShopRootModel>();
          // The tab is read only when the shop has stopped being busy and is open, as it is not
          // settled while the window is coming in.
          if (!shop || shop->IsBusy() || !shop->IsWindowOpened() || !Waited(30)) return false;
          EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
          SavePicture("tickle_shop_crystals.png");
          return true;
        }},
       {"a press where the pause window's resume lies under the shop", [&] { return PressAt(*resumeAt); }},
       {"the shop took it",
        [&] {
          if (!Waited(20)) return false;
          // Had the press gone through to the resume button, the time scale would be 1 again by
          // now.
          EXPECT_EQ(engine::TimeScale(), 0.f) << "the game stays paused under the shop";
          EXPECT_TRUE(Pause()->IsPaused());
          return true;
        }},
       {"the coins tab", [&] { return PressButton("CoinsTabButton"); }},
       {"on the coins tab",
        [&] {
          if (shop->IsBusy() || !Waited(20)) return false;
          EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
          return true;
        }},
       {"close the shop", [&] { return PressButton("CloseShopButton"); }},
       {"closed", [&] { return !shop->IsWindowOpened() && Waited(10); }},
       {"close the energy popup", [&] { return PressButton("EnergyPopupCloseButton"); }},
       {"and resume", [&] { return Waited(10) && Press("ResumeButton"); }},
       {"playing again", [&] { return Waited(20) && engine::TimeScale() == 1.f; }}});
  EXPECT_EQ(done, 18u);
}

}  // namespace
}  // namespace tickle
