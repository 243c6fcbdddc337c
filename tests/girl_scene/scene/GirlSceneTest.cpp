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
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"

namespace tickle {
namespace {

using Stage = GirlSceneStartUp::Stage;

// Watches the girl scene as the player would see it, frame by frame, and ends the run a second
// after the idle loop has started.
class GirlSceneWatcher : public IFrontEnd {
 public:
  std::vector<Stage> stages;
  std::vector<std::string> clipsPlayed;  // each clip once, in the order it was first seen playing
  bool coverUpWhileLoading = true;
  bool coverDownAtIntro = false;
  std::string idleClipAtEnd;
  float idleAlphaAtEnd = 0;
  bool storyKeyStored = false;
  std::filesystem::path screenshot;
  std::array<int, 3> centre{};
  bool skipDrawnAtIntro = false;
  std::vector<std::string> introProblems, idleProblems;
  bool statusDrawnAtIdle = false;

  bool PollEvents() override { return idleFrames_ < 60; }
  void Present() override {
    auto* startUp = engine::FindObjectOfType<GirlSceneStartUp>();
    if (!startUp) return;
    Stage stage = startUp->CurrentStage();
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
    auto* cover = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/LoadingCover");
    if (stage == Stage::LoadingModules && cover && !cover->activeSelf()) coverUpWhileLoading = false;
    if (stage == Stage::Intro && cover && !cover->activeSelf()) coverDownAtIntro = true;
    // Once, as the intro shows: its skip button is drawn over it.
    if (stage == Stage::Intro && !introChecked_) {
      introChecked_ = true;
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
    if (stage == Stage::Idle) ++idleFrames_;
  }
  engine::Status Finish(const Options&) override {
    if (auto* idle = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/Videos/IdleVideoPlayer")) {
      auto* player = idle->GetComponent<engine::VideoPlayer>();
      if (player && player->isPlaying() && player->clip()) idleClipAtEnd = player->clip()->name();
      idleAlphaAtEnd = idle->GetComponent<engine::CanvasGroup>()->alpha();
    }
    storyKeyStored = engine::PlayerPrefs::HasKey("DontShowEpisode1StoryVideoTemplate");
    engine::testing::ScreenCheck screen;
    screen.Render();
    statusDrawnAtIdle = screen.Text("Episode 1: idle video 1") != nullptr;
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
  int idleFrames_ = 0;
  bool introChecked_ = false;
};

TEST(GirlSceneTest, DemoEpisodeOneDownloadsItsPackagesPlaysTheStoryThenLoopsTheIdleVideo) {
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

  // The modules report loaded and the intro starts in one frame.
  EXPECT_EQ(w.stages, (std::vector<Stage>{Stage::LoadingModules, Stage::Intro, Stage::Idle}))
      << "ended after " << app.framesRun() << " frames";
  EXPECT_TRUE(w.coverUpWhileLoading) << "the cover stays up until the modules report loaded";
  EXPECT_TRUE(w.coverDownAtIntro);
  // The story first, over the area loops warming up, then the idle loop of a fresh player.
  auto story = std::find(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_StoryVideo");
  auto idle = std::find(w.clipsPlayed.begin(), w.clipsPlayed.end(), "E1_FirstIdleVideo");
  ASSERT_NE(story, w.clipsPlayed.end());
  ASSERT_NE(idle, w.clipsPlayed.end());
  EXPECT_LT(story, idle);
  EXPECT_TRUE(w.storyKeyStored) << "the story plays once per episode";
  EXPECT_EQ(w.idleClipAtEnd, "E1_FirstIdleVideo");
  EXPECT_FLOAT_EQ(w.idleAlphaAtEnd, 1.f);
  // The picture shows the clip, not the cover or a black screen: the demo idle clip is orange.
  EXPECT_GT(w.centre[0], 150);
  EXPECT_LT(w.centre[2], 150);
  EXPECT_TRUE(std::filesystem::exists(w.screenshot));
  // What the player sees is whole: the skip button over the intro, the status line at the idle loop.
  EXPECT_TRUE(w.skipDrawnAtIntro);
  EXPECT_TRUE(w.statusDrawnAtIdle);
  EXPECT_TRUE(w.introProblems.empty()) << ::testing::PrintToString(w.introProblems);
  EXPECT_TRUE(w.idleProblems.empty()) << ::testing::PrintToString(w.idleProblems);
}

}  // namespace
}  // namespace tickle
