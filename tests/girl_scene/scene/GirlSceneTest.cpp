#include "girl_scene/scene/GirlScene.h"

#include <gtest/gtest.h>

#include "hub/dailyreward/DailyReward.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/input/Input.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/start/TutorialStarter.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "tests/girl_scene/screens/GirlSceneScript.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"

namespace tickle {
namespace {

using Type = GirlSceneControllerType;

float LoadingScreenAlpha() {
  for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
    if (group->gameObject().name() == "LoadingScreenCanvas") return group->alpha();
  return -1.f;
}

std::string PlayingClip(const std::string& layer) {
  auto* o = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/" + layer);
  auto* player = o ? o->GetComponent<engine::VideoPlayer>() : nullptr;
  return player && player->isPlaying() && player->clip() ? player->clip()->name() : "";
}

float LayerAlpha(const std::string& layer) {
  auto* o = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/" + layer);
  return o ? o->GetComponent<engine::CanvasGroup>()->alpha() : -1.f;
}

// Watches the girl scene as the player would see it, frame by frame, and ends the run a second
// after the scene has settled on `screen` with every loading screen gone.
class GirlSceneWatcher : public IFrontEnd {
 public:
  Type screen = Type::GirlAreas;
  // Runs every frame once the scene has a root (the way in has none).
  std::function<void(GirlSceneWatcher&, GirlSceneRootController&)> onFrame;
  // Runs every frame of the way in.
  std::function<void()> onWayIn;

  int frame = 0;
  int girlSceneLoads = 0;
  bool signedInWhenRootAppeared = false;
  std::vector<std::string> clipsPlayed;  // each clip once, in the order it was first seen playing
  std::vector<Type> screensEngaged;      // each screen switched to, in order
  bool loadingDownAtIntro = false;
  int settledFrames = 0;
  std::string idleClipAtEnd;
  float idleAlphaAtEnd = 0, loadingAlphaAtEnd = -1, interfaceAlphaAtEnd = -1;
  bool storyKeyStored = false;
  bool rootBusyAtEnd = true;
  Type screenAtEnd = Type::None;
  std::filesystem::path screenshot;
  std::array<int, 3> centre{};
  bool skipDrawnAtIntro = false;
  // Frames in which the story still shows, its skip button gone, under the user panel's top bar
  // (the interface is shown only after the loading screen that follows the story).
  int panelOverStoryFrames = 0;
  std::vector<std::string> introProblems, endProblems;

  // Ends the run at once when it holds.
  std::function<bool()> stopWhen;

  bool PollEvents() override { return settledFrames < 60 && !(stopWhen && stopWhen()); }
  void Present() override {
    ++frame;
    auto* root = engine::FindObjectOfType<GirlSceneRootController>();
    if (root != lastRoot_) {
      lastRoot_ = root;
      if (root) {
        ++girlSceneLoads;
        signedInWhenRootAppeared = PlayfabManager::IsSignedIn();
      }
    }
    if (!root) {
      if (onWayIn) onWayIn();
      return;
    }
    if (screensEngaged.empty() ? root->CurrentControllerType() != Type::None
                               : screensEngaged.back() != root->CurrentControllerType())
      screensEngaged.push_back(root->CurrentControllerType());
    // Once, when the start-up loading screen has faded out over the story.
    if (PlayingClip("OverlapVideoPlayer") == "E1_StoryVideo" && !introSeen_ && LoadingScreenAlpha() == 0.f) {
      introSeen_ = true;
      loadingDownAtIntro = true;
      engine::testing::ScreenCheck check;
      check.Render();
      for (const auto& g : check.record().graphics)
        if (g.path.ends_with("SkipButton") && g.drawn) skipDrawnAtIntro = true;
      introProblems = check.Problems();
    }
    if (auto* overlap = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/OverlapVideoPlayer"))
      if (auto* player = overlap->GetComponent<engine::VideoPlayer>();
          player && player->clip() && player->clip()->name() == "E1_StoryVideo" &&
          LayerAlpha("OverlapVideoPlayer") > 0.01f && LoadingScreenAlpha() < 0.99f)
        if (auto* panel = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/GirlSceneInterface/UserPanel"))
          if (engine::CanvasGroup::EffectiveAlpha(*panel) > 0.01f && panel->activeInHierarchy())
            ++panelOverStoryFrames;
    for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>())
      if (player->isPlaying() && player->clip() &&
          std::find(clipsPlayed.begin(), clipsPlayed.end(), player->clip()->name()) == clipsPlayed.end())
        clipsPlayed.push_back(player->clip()->name());
    // The player claims the day's reward when the calendar opens over the scene.
    if (auto* reward = engine::Scenes().GetActiveScene().Container().TryResolve<DailyRewardController>();
        reward && reward->IsPanelShown())
      reward->ClaimRewardButtonActiveHandler();
    if (onFrame) onFrame(*this, *root);
    if (root->CurrentControllerType() == screen && !root->IsBusy() && LoadingScreenAlpha() == 0.f)
      ++settledFrames;
  }
  engine::Status Finish(const Options&) override {
    if (auto* root = engine::FindObjectOfType<GirlSceneRootController>()) {
      rootBusyAtEnd = root->IsBusy();
      screenAtEnd = root->CurrentControllerType();
    }
    idleClipAtEnd = PlayingClip("IdleVideoPlayer");
    idleAlphaAtEnd = LayerAlpha("IdleVideoPlayer");
    if (auto* interface = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/GirlSceneInterface"))
      interfaceAlphaAtEnd = interface->GetComponent<engine::CanvasGroup>()->alpha();
    loadingAlphaAtEnd = LoadingScreenAlpha();
    storyKeyStored = engine::PlayerPrefs::HasKey("DontShowEpisode1StoryVideoTemplate");
    engine::testing::ScreenCheck check;
    check.Render();
    endProblems = check.Problems();
    if (screenshot.empty()) return {};
    engine::OffscreenRenderer r;
    if (!r.ok()) return engine::Error(r.error());
    engine::Canvas::ForceUpdateCanvases();
    r.Render();
    auto px = r.ReadPixels();
    // Her hips, in the hole of their circle (the table's y counts from the bottom).
    const engine::Vector2 hips = girl_layout::kEpisodeAreaPoints[0].hipsGirlAreaPointPosition;
    const std::uint8_t* p = px->Pixel(static_cast<int>(r.width() * hips.x / 1920),
                                      static_cast<int>(r.height() * (1 - hips.y / 1080)));
    centre = {p[0], p[1], p[2]};
    return r.SavePng(screenshot);
  }

 private:
  bool introSeen_ = false;
  GirlSceneRootController* lastRoot_ = nullptr;
};

class GirlSceneTest : public ::testing::Test {
 protected:
  // Starts "GirlScene" alone for episode 1 on a fresh data folder and runs it to the end; the app
  // (with the watcher and the last scene) lives until the test ends.
  // `realClock`: the player's clock, as in a window, in place of fixed steps of 1/60 s.
  // `dir`: a data folder of the test's own in place of the fixture's.
  void Run(std::unique_ptr<GirlSceneWatcher> watcher, bool realClock = false, int episode = 1,
           const std::filesystem::path& dir = {}) {
    PlayfabManager::SetSignedIn(false);  // the session outlives an app: each test signs in anew
    SceneSignature::SetEpisode(episode);
    Options o;
    o.dataDir = (dir.empty() ? data.path() : dir).string();
    o.headless = true;
    o.fixedDt = !realClock;
    o.frames = 20000;  // far more than the road needs: a hang fails, it does not stall
    o.scene = kGirlSceneName;
    app = std::make_unique<GameApp>(o);
    app->SetFrontEnd(std::move(watcher));
    ASSERT_EQ(app->Run(), 0) << app->stopReason();
    frames = app->framesRun();
  }
  void TearDown() override {
    app.reset();
    SceneSignature::Reset();
  }

  engine::testing::TempDir data;
  std::unique_ptr<GameApp> app;
  int frames = 0;
};

TEST_F(GirlSceneTest, StartedAloneItSignsInThenLoadsEpisodeOneThroughTheLoaderAndOpensOnTheIdleLoop) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  // Kept for a person to look at.
  w.screenshot = engine::testing::PictureDir("girl_scene") / "girl_scene_idle_loop.png";
  Run(std::move(owned));

  // The way in has no root; the scene the loading manager loads has one, signed in.
  EXPECT_EQ(w.girlSceneLoads, 1) << "ended after " << frames << " frames";
  EXPECT_TRUE(w.signedInWhenRootAppeared);
  // The loader downloaded the episode's package and the idle package its progress picks.
  for (const char* bundle : {"e1_assets_all.bundle", "e1_idle_1_assets_all.bundle"})
    EXPECT_TRUE(std::filesystem::exists(data.path() / "EncryptedData" / bundle)) << bundle;
  // The story first, once the start-up loading screen has gone, then the idle loop of a fresh
  // player under the areas screen.
  auto story = std::find(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_StoryVideo");
  auto idle = std::find(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_FirstIdleVideo");
  ASSERT_NE(story, w.clipsPlayed.end()) << ::testing::PrintToString(w.clipsPlayed);
  ASSERT_NE(idle, w.clipsPlayed.end()) << ::testing::PrintToString(w.clipsPlayed);
  EXPECT_LT(story, idle);
  EXPECT_TRUE(w.loadingDownAtIntro);
  EXPECT_TRUE(w.storyKeyStored) << "the story plays once per episode";
  EXPECT_EQ(w.idleClipAtEnd, "E1_FirstIdleVideo");
  EXPECT_FLOAT_EQ(w.idleAlphaAtEnd, 1.f);
  // The modules released both loading screens; the interface shows on the areas screen.
  EXPECT_FLOAT_EQ(w.loadingAlphaAtEnd, 0.f);
  EXPECT_FLOAT_EQ(w.interfaceAlphaAtEnd, 1.f);
  EXPECT_EQ(w.screensEngaged, std::vector<Type>{Type::GirlAreas});
  EXPECT_FALSE(w.rootBusyAtEnd);
  // The picture shows the clip, not a loading screen or a black screen: episode 1's
  // idle clip at her hips is the girl's dark blue shorts (#3d4a82 in the demo content's table).
  EXPECT_NEAR(w.centre[0], 0x3d, 30);
  EXPECT_NEAR(w.centre[1], 0x4a, 30);
  EXPECT_NEAR(w.centre[2], 0x82, 30);
  EXPECT_TRUE(std::filesystem::exists(w.screenshot));
  // What the player sees is whole: the skip button over the intro.
  EXPECT_TRUE(w.skipDrawnAtIntro);
  EXPECT_EQ(w.panelOverStoryFrames, 0) << "the top bar came back over the story before the interface";
  EXPECT_TRUE(w.introProblems.empty()) << ::testing::PrintToString(w.introProblems);
  EXPECT_TRUE(w.endProblems.empty()) << ::testing::PrintToString(w.endProblems);
}

// A new player's day's reward is offered once the story has played and the second loading screen
// has gone, over the areas screen: never over the story.
TEST_F(GirlSceneTest, TheDaysRewardIsOfferedAfterTheStoryNotOverIt) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  bool storyPlayed = false, shownDuringStory = false, shownAfter = false, drawnAfter = false;
  float loadingWhenShown = -1, interfaceWhenShown = -1;
  w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController&) {
    auto* reward = engine::Scenes().GetActiveScene().Container().TryResolve<DailyRewardController>();
    const bool shown = reward && reward->IsPanelShown();
    const bool story = PlayingClip("OverlapVideoPlayer") == "E1_StoryVideo";
    storyPlayed = storyPlayed || story;
    if (shown && story) shownDuringStory = true;
    if (shown && !shownAfter) {
      shownAfter = true;
      loadingWhenShown = LoadingScreenAlpha();
      if (auto* interface = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/GirlSceneInterface"))
        interfaceWhenShown = interface->GetComponent<engine::CanvasGroup>()->alpha();
      engine::testing::ScreenCheck check;
      check.Render();
      const engine::DrawnGraphic* title = check.Text("Daily reward");
      drawnAfter = title && title->drawn;
    }
  };
  Run(std::move(owned));
  ASSERT_TRUE(storyPlayed);
  EXPECT_FALSE(shownDuringStory) << "the reward covered the story";
  ASSERT_TRUE(shownAfter) << "the reward was never offered";
  EXPECT_TRUE(drawnAfter);
  EXPECT_FLOAT_EQ(interfaceWhenShown, 1.f);
  EXPECT_LT(loadingWhenShown, 1.f);
}

// A game or tutorial left a recovery naming the hips' item circle: the areas screen never opens,
// the circle opens over the hips loop, and the loading screen stays up until 2 seconds after the
// restore began.
TEST_F(GirlSceneTest, AnInventoryRecoveryOpensTheCircleOfItsAreaBehindTheLoadingScreen) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  w.screen = Type::Inventory;
  w.screenshot = engine::testing::PictureDir("girl_scene") / "girl_scene_recovery.png";
  bool made = false;
  w.onWayIn = [&made] {
    if (made) return;
    made = true;
    SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
        {Type::Inventory, GirlAreaName::HipsArea, TickleItem::Feather});
  };
  int restoreBegan = -1, loadingGone = -1;
  bool recoveryMode = false;
  GirlAreaName area = GirlAreaName::None;
  Type recoveryType = Type::None;
  std::string hipsClip;
  float hipsAlpha = 0;
  w.onFrame = [&](GirlSceneWatcher& watcher, GirlSceneRootController& root) {
    if (restoreBegan < 0 && root.CurrentControllerType() == Type::Inventory) restoreBegan = watcher.frame;
    if (restoreBegan >= 0 && loadingGone < 0 && LoadingScreenAlpha() == 0.f) loadingGone = watcher.frame;
    recoveryMode = root.RecoveryMode();
    area = root.CurrentGirlArea();
    recoveryType = root.RecoveryControllerType();
    hipsClip = PlayingClip("HipsAreaVideoPlayer");
    hipsAlpha = LayerAlpha("HipsAreaVideoPlayer");
  };
  Run(std::move(owned));

  EXPECT_EQ(w.screensEngaged, std::vector<Type>{Type::Inventory}) << "ended after " << frames << " frames";
  EXPECT_TRUE(recoveryMode);
  EXPECT_EQ(area, GirlAreaName::HipsArea);
  EXPECT_EQ(recoveryType, Type::Inventory);
  ASSERT_GE(restoreBegan, 0);
  EXPECT_GE(loadingGone - restoreBegan, 120) << "2 seconds at 60 frames a second";
  EXPECT_EQ(hipsClip, "E1_HipsArea_Background_Calm");
  EXPECT_FLOAT_EQ(hipsAlpha, 1.f);
  EXPECT_FLOAT_EQ(w.interfaceAlphaAtEnd, 1.f);
  EXPECT_TRUE(w.endProblems.empty()) << ::testing::PrintToString(w.endProblems);
}

// The centre of the screen as drawn now, small: what the player sees there.
std::array<int, 3> CentrePixel() {
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer r(480, 270);
  if (!r.ok()) return {0, 0, 0};
  r.Render();
  auto px = r.ReadPixels();
  const std::uint8_t* p = px->Pixel(r.width() / 2, r.height() / 2);
  return {p[0], p[1], p[2]};
}
bool White(const std::array<int, 3>& c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }

// Back from a game: the circle of the area the game came from is restored; its back button,
// pressed where it is drawn, opens the areas screen over the idle loop, which shows from the
// screen's first frame on (never the white of an idle layer without its picture). In fixed steps
// and on the player's clock.
class GirlSceneClockTest : public GirlSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GirlSceneClockTest, BackFromTheRestoredCircleTheAreasScreenOpensOverTheIdleLoop) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  w.screenshot = engine::testing::PictureDir("girl_scene") /
                 (GetParam() ? "girl_scene_areas_players_clock.png" : "girl_scene_areas_fixed_steps.png");
  bool made = false;
  w.onWayIn = [&made] {
    if (made) return;
    made = true;
    SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
        {Type::Inventory, GirlAreaName::ArmpitsArea, TickleItem::Hand});
  };
  enum class Step { Restoring, Pressed, Released } step = Step::Restoring;
  engine::Vector2 at;
  int restoredFrames = 0, areasLooks = 0, whiteLooks = 0, areasFrames = 0;
  w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController& root) {
    if (step == Step::Pressed) {
      engine::Input::PointerUp(9, at);
      step = Step::Released;
      return;
    }
    if (step == Step::Restoring) {
      if (root.CurrentControllerType() != Type::Inventory || root.IsBusy() || LoadingScreenAlpha() != 0.f) return;
      // A look draws the screen: one every few frames.
      if (++restoredFrames % 15 != 0) return;
      engine::testing::ScreenCheck check;
      check.Render();
      // A touch-routing button: pressed where its graphic is drawn.
      const engine::DrawnGraphic* back = nullptr;
      for (const auto& g : check.record().graphics)
        if (g.drawn && g.alpha > 0.99f && g.path.ends_with("/BackToGirlAreasButton")) back = &g;
      if (!back) return;
      at = back->visible.center();
      engine::Input::PointerDown(9, at);
      step = Step::Pressed;
      return;
    }
    // The areas screen, once it has engaged: looked at every few frames.
    if (root.CurrentControllerType() != Type::GirlAreas || root.IsBusy()) return;
    if (areasFrames++ % 6 != 0) return;
    ++areasLooks;
    if (White(CentrePixel())) ++whiteLooks;
  };
  Run(std::move(owned), GetParam());

  ASSERT_EQ(step, Step::Released) << "the circle's back button was never drawn";
  EXPECT_EQ(w.screensEngaged, (std::vector<Type>{Type::Inventory, Type::GirlAreas}));
  EXPECT_GT(areasLooks, 5);
  EXPECT_EQ(whiteLooks, 0) << "looks at the areas screen that saw white";
  EXPECT_EQ(w.idleClipAtEnd, "E1_FirstIdleVideo");
  EXPECT_FLOAT_EQ(w.idleAlphaAtEnd, 1.f);
  EXPECT_FALSE(White(w.centre));
}

// The first areas screen after the episode's first download, the story clip played before it:
// the idle loop shows from the screen's first frame on, in episode 1 and in episode 3.
TEST_P(GirlSceneClockTest, TheFirstAreasScreenAfterTheDownloadOpensOverTheIdleLoop) {
  for (const int episode : {1, 3}) {
    SCOPED_TRACE("episode " + std::to_string(episode));
    auto owned = std::make_unique<GirlSceneWatcher>();
    GirlSceneWatcher& w = *owned;
    w.screenshot = engine::testing::PictureDir("girl_scene") /
                   ("girl_scene_first_areas_e" + std::to_string(episode) + (GetParam() ? "_players_clock.png" : ".png"));
    int looks = 0, white = 0, frame = 0;
    w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController& root) {
      if (root.CurrentControllerType() != Type::GirlAreas || LoadingScreenAlpha() > 0.f) return;
      if (frame++ % 6 != 0) return;
      ++looks;
      if (White(CentrePixel())) ++white;
    };
    engine::testing::TempDir fresh;
    Run(std::move(owned), GetParam(), episode, fresh.path());
    EXPECT_GT(looks, 5);
    EXPECT_EQ(white, 0) << "looks at the areas screen that saw white";
    EXPECT_EQ(w.idleClipAtEnd, "E" + std::to_string(episode) + "_FirstIdleVideo");
    EXPECT_FALSE(White(w.centre));
    app.reset();
    SceneSignature::Reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, GirlSceneClockTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("PlayersClock") : std::string("FixedSteps");
                         });

// A returning player (the story seen): no intro is due, so the second loading screen follows the
// start-up one without a gap and the areas screen opens over the idle loop.
TEST_F(GirlSceneTest, WithNoIntroDueTheSecondLoadingScreenFollowsTheFirstDirectly) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  w.onWayIn = [] { engine::PlayerPrefs::SetInt("DontShowEpisode1StoryVideoTemplate", 1); };
  bool loadingGapBeforeAreas = false;
  w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController& root) {
    if (root.CurrentControllerType() == Type::None && LoadingScreenAlpha() == 0.f)
      loadingGapBeforeAreas = true;
  };
  Run(std::move(owned));

  EXPECT_EQ(std::count(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_StoryVideo"), 0);
  EXPECT_FALSE(loadingGapBeforeAreas) << "the loading screen stays up until the areas screen opens";
  EXPECT_EQ(w.screensEngaged, std::vector<Type>{Type::GirlAreas});
  EXPECT_EQ(w.idleClipAtEnd, "E1_FirstIdleVideo");
  EXPECT_FLOAT_EQ(w.interfaceAlphaAtEnd, 1.f);
}

// The tutorial starter of the scene opens the tickle tutorial scene through the tutorial loader.
TEST_F(GirlSceneTest, TheTutorialStarterOpensTheTickleTutorialScene) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  w.screen = Type::TickleModes;  // never reached: the run ends in the tutorial
  bool asked = false;
  std::string sceneAfter;
  w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController& root) {
    if (asked || root.CurrentControllerType() != Type::GirlAreas || root.IsBusy() ||
        LoadingScreenAlpha() != 0.f)
      return;
    asked = true;
    auto* starter = engine::Scenes().GetActiveScene().Container().TryResolve<TutorialStarterController>();
    ASSERT_NE(starter, nullptr);
    starter->ShowTickleTutorialStarter({1, 2, 0, true});
  };
  w.stopWhen = [&] {
    sceneAfter = engine::Scenes().GetActiveScene().name();
    return sceneAfter == "TickleGameTutorialScene";
  };
  Run(std::move(owned));

  EXPECT_TRUE(asked);
  EXPECT_EQ(sceneAfter, "TickleGameTutorialScene");
}

// The start flow runs once per scene load: its signals firing again later change nothing.
TEST_F(GirlSceneTest, TheStartFlowRunsOnceHoweverOftenItsSignalsFire) {
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  int refired = 0;
  bool loadingCameBack = false, screenChanged = false;
  w.onFrame = [&](GirlSceneWatcher& watcher, GirlSceneRootController& root) {
    if (refired > 0) {
      loadingCameBack |= LoadingScreenAlpha() > 0.f;
      screenChanged |= root.CurrentControllerType() != Type::GirlAreas || root.IsBusy();
    }
    if (watcher.settledFrames == 10 && refired == 0) {
      auto& c = engine::Scenes().GetActiveScene().Container();
      using Ids = CommonDefinitions::CustomSignalIDs;
      for (auto id :
           {Ids::EpisodeProgressInfoReceived, Ids::SceneModulesLoaded, Ids::EpisodeProgressInfoReceived})
        if (auto* signal = c.TryResolve<CustomSignal>(id)) {
          signal->Invoke();
          ++refired;
        }
    }
  };
  Run(std::move(owned));

  EXPECT_EQ(refired, 3);
  EXPECT_FALSE(loadingCameBack) << "no second intro nor second loading screen";
  EXPECT_FALSE(screenChanged);
  EXPECT_EQ(w.screensEngaged, std::vector<Type>{Type::GirlAreas});
  EXPECT_EQ(std::count(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_StoryVideo"), 1);
  EXPECT_EQ(w.idleClipAtEnd, "E1_FirstIdleVideo");
}

struct StoryLineCase {
  const char* systemLanguage;
  const char* firstLine;
  const char* picture;
};

void PrintTo(const StoryLineCase& c, std::ostream* out) { *out << c.systemLanguage; }

class GirlSceneStoryLineTest : public GirlSceneTest, public ::testing::WithParamInterface<StoryLineCase> {
 protected:
  void TearDown() override {
    engine::Settings::Get().ClearOverride("system.language");
    GirlSceneTest::TearDown();
  }
};

// A fresh player's story speaks its lines: the first one is drawn whole over the playing story,
// on its layer, in the player's language; then the second replaces it.
TEST_P(GirlSceneStoryLineTest, TheStoryShowsItsLinesInThePlayersLanguageWhileItPlays) {
  const StoryLineCase& c = GetParam();
  engine::Settings::Get().Set("system.language", c.systemLanguage);
  auto owned = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *owned;
  std::string firstSeen, secondSeen;
  std::vector<std::string> problems;
  std::string lineParent;
  bool lineAfterStory = false;
  w.onFrame = [&](GirlSceneWatcher&, GirlSceneRootController&) {
    auto* block = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/OverlapVideoPlayer/Subtitles");
    if (PlayingClip("OverlapVideoPlayer") != "E1_StoryVideo") {
      if (!firstSeen.empty() && block && block->activeInHierarchy()) lineAfterStory = true;
      return;
    }
    if (LoadingScreenAlpha() != 0.f || !block || !block->activeInHierarchy()) return;
    engine::testing::ScreenCheck check;
    check.Render();
    for (const auto& g : check.record().graphics) {
      if (!g.drawn || !g.path.ends_with("/Subtitles/Text")) continue;
      if (firstSeen.empty() && g.shown == c.firstLine) {
        firstSeen = g.shown;
        lineParent = g.path;
        problems = check.Problems();
        engine::OffscreenRenderer r;
        if (r.ok()) {
          r.Render();
          EXPECT_TRUE(r.SavePng(engine::testing::PictureDir("girl_scene") / c.picture).ok());
        }
      } else if (!firstSeen.empty() && g.shown != c.firstLine) {
        secondSeen = g.shown;
      }
    }
  };
  Run(std::move(owned));

  EXPECT_EQ(firstSeen, c.firstLine) << "the story's first line was never drawn over the story";
  EXPECT_EQ(lineParent, "Canvas/Workspace/Videos/OverlapVideoPlayer/Subtitles/Text") << "on the story's layer";
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_FALSE(secondSeen.empty()) << "the second line follows";
  EXPECT_FALSE(lineAfterStory) << "a line stayed on after the story ended";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, GirlSceneStoryLineTest,
    ::testing::Values(StoryLineCase{"English", "Oh, hi! You must be the new one everyone is talking about.",
                                    "girl_scene_story_line_en.png"},
                      StoryLineCase{"Russian", "Ой, привет! Так это ты — новенький, о котором все говорят.",
                                    "girl_scene_story_line_ru.png"}),
    [](const auto& info) { return std::string(info.param.systemLanguage); });

}  // namespace
}  // namespace tickle

namespace tickle {
namespace {

// A record with an area that lists no items fires none of the signals the start waits for: the
// scene goes back to the login scene with the message of a record that did not come, as after
// a failed read, instead of keeping its loading screen for good.
TEST(GirlSceneRecordTest, ARecordWithAnEmptyAreaEndsTheStartLikeAFailedRead) {
  auto owned = std::make_unique<testing::GirlSceneScript>();
  testing::GirlSceneScript& s = *owned;
  s.tuneRules = [](services::backend::Rules& rules) { rules.episodes[0].areas[2].clear(); };
  s.Add("back at the login scene", [](testing::GirlSceneScript&) {
    return engine::Scenes().GetActiveScene().name() == "LoginScene";
  });
  // A fresh player accepts the privacy policy first, once it stands.
  s.Wait(120);
  s.Press("AgreeButton");
  s.Add("its message", [](testing::GirlSceneScript& s) {
    const engine::DrawnGraphic* g = s.Look().Text("Could not load the episode data");
    return g && g->drawn;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 3000), 0);
}

}  // namespace
}  // namespace tickle
