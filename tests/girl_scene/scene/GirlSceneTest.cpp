#include "girl_scene/scene/GirlScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "content/scenes/SceneSignature.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "online/backend/PlayfabManager.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"

namespace tickle {
namespace {

float LoadingScreenAlpha() {
  for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
    if (group->gameObject().name() == "LoadingScreenCanvas") return group->alpha();
  return -1.f;
}

// Watches the girl scene as the player would see it, frame by frame, and ends the run a second
// after the areas screen has opened over the idle loop.
class GirlSceneWatcher : public IFrontEnd {
 public:
  int girlSceneLoads = 0;
  bool signedInWhenRootAppeared = false;
  std::vector<std::string> clipsPlayed;  // each clip once, in the order it was first seen playing
  bool loadingDownAtIntro = false;
  std::string idleClipAtEnd;
  float idleAlphaAtEnd = 0;
  float loadingAlphaAtEnd = -1;
  float interfaceAlphaAtEnd = -1;
  bool storyKeyStored = false;
  bool rootBusyAtEnd = true;
  GirlSceneControllerType screenAtEnd = GirlSceneControllerType::None;
  std::filesystem::path screenshot;
  std::array<int, 3> centre{};
  bool skipDrawnAtIntro = false;
  std::vector<std::string> introProblems, idleProblems;

  bool PollEvents() override { return idleFrames_ < 60; }
  void Present() override {
    auto* root = engine::FindObjectOfType<GirlSceneRootController>();
    if (root != lastRoot_) {
      lastRoot_ = root;
      if (root) {
        ++girlSceneLoads;
        signedInWhenRootAppeared = PlayfabManager::IsSignedIn();
      }
    }
    if (!root) return;
    const std::string overlapClip = PlayingClip("OverlapVideoPlayer");
    const bool intro = overlapClip == "E1_StoryVideo";
    // Once, when the start-up loading screen has faded out over the story.
    if (intro && !introSeen_ && LoadingScreenAlpha() == 0.f) {
      introSeen_ = true;
      loadingDownAtIntro = true;
      engine::testing::ScreenCheck screen;
      screen.Render();
      for (const auto& g : screen.record().graphics)
        if (g.path.ends_with("SkipButton") && g.drawn) skipDrawnAtIntro = true;
      introProblems = screen.Problems();
    }
    for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>())
      if (player->isPlaying() && player->clip() &&
          std::find(clipsPlayed.begin(), clipsPlayed.end(), player->clip()->name()) == clipsPlayed.end())
        clipsPlayed.push_back(player->clip()->name());
    if (root->CurrentControllerType() == GirlSceneControllerType::GirlAreas && !root->IsBusy() &&
        LoadingScreenAlpha() == 0.f)
      ++idleFrames_;
  }
  engine::Status Finish(const Options&) override {
    if (auto* root = engine::FindObjectOfType<GirlSceneRootController>()) {
      rootBusyAtEnd = root->IsBusy();
      screenAtEnd = root->CurrentControllerType();
    }
    if (auto* idle = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/IdleVideoPlayer")) {
      idleClipAtEnd = PlayingClip("IdleVideoPlayer");
      idleAlphaAtEnd = idle->GetComponent<engine::CanvasGroup>()->alpha();
    }
    if (auto* interface = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/GirlSceneInterface"))
      interfaceAlphaAtEnd = interface->GetComponent<engine::CanvasGroup>()->alpha();
    loadingAlphaAtEnd = LoadingScreenAlpha();
    storyKeyStored = engine::PlayerPrefs::HasKey("DontShowEpisode1StoryVideoTemplate");
    engine::testing::ScreenCheck screen;
    screen.Render();
    idleProblems = screen.Problems();
    engine::OffscreenRenderer r;
    if (!r.ok()) return engine::Error(r.error());
    engine::Canvas::ForceUpdateCanvases();
    r.Render();
    auto px = r.ReadPixels();
    const std::uint8_t* p = px->Pixel(r.width() / 2, r.height() / 2);
    centre = {p[0], p[1], p[2]};
    return r.SavePng(screenshot);
  }

 private:
  static std::string PlayingClip(const std::string& layer) {
    auto* o = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/" + layer);
    auto* player = o ? o->GetComponent<engine::VideoPlayer>() : nullptr;
    return player && player->isPlaying() && player->clip() ? player->clip()->name() : "";
  }

  int idleFrames_ = 0;
  bool introSeen_ = false;
  GirlSceneRootController* lastRoot_ = nullptr;
};

TEST(GirlSceneTest, StartedAloneItSignsInThenLoadsEpisodeOneThroughTheLoaderAndOpensOnTheIdleLoop) {
  engine::testing::TempDir data;
  SceneSignature::SetEpisode(1);
  Options o;
  o.dataDir = data.path().string();
  o.headless = true;
  o.fixedDt = true;
  o.frames = 20000;  // far more than the road needs: a hang fails, it does not stall
  o.scene = kGirlSceneName;
  GameApp app(o);
  auto watcher = std::make_unique<GirlSceneWatcher>();
  GirlSceneWatcher& w = *watcher;
  // Kept beside the test binary's working folder, for a person to look at.
  w.screenshot = std::filesystem::current_path() / "girl_scene_idle_loop.png";
  app.SetFrontEnd(std::move(watcher));
  ASSERT_EQ(app.Run(), 0) << app.stopReason();
  SceneSignature::Reset();

  // The way in has no root; the scene the loading manager loads has one, signed in.
  EXPECT_EQ(w.girlSceneLoads, 1) << "ended after " << app.framesRun() << " frames";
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
  EXPECT_EQ(w.screenAtEnd, GirlSceneControllerType::GirlAreas);
  EXPECT_FALSE(w.rootBusyAtEnd);
  // The picture shows the clip, not a loading screen or a black screen: the demo idle clip is
  // orange.
  EXPECT_GT(w.centre[0], 150);
  EXPECT_LT(w.centre[2], 150);
  EXPECT_TRUE(std::filesystem::exists(w.screenshot));
  // What the player sees is whole: the skip button over the intro.
  EXPECT_TRUE(w.skipDrawnAtIntro);
  EXPECT_TRUE(w.introProblems.empty()) << ::testing::PrintToString(w.introProblems);
  EXPECT_TRUE(w.idleProblems.empty()) << ::testing::PrintToString(w.idleProblems);
}

}  // namespace
}  // namespace tickle
