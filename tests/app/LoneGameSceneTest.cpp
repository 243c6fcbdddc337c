// A game scene started on its own (`tickle --scene NAME` on a fresh data folder), as the game runs
// it (headless, the demo content and the backend stand-in): its way in signs in as a guest and
// starts its level through the game's loader, so the level's packages download behind the loading
// screen and the game plays on its clips; on fixed steps and on the player's clock alike.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Paths.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "games/common/GameSceneBase.h"
#include "online/backend/PlayfabManager.h"
#include "tests/app/FreshProcessFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

struct LoneCase {
  const char* scene;
  // The packages the level's loader downloads.
  std::vector<const char*> bundles;
  // The player's clock, as in a window, in place of fixed steps of 1/60 s.
  bool realClock = false;
};

void PrintTo(const LoneCase& c, std::ostream* out) { *out << c.scene << (c.realClock ? " real clock" : ""); }

const LoneCase kCases[] = {
    {"TickleGameScene", {"e1z1i0e_assets_all.bundle", "e1z1_assets_all.bundle"}},
    {"ExploreGameScene", {"e1z1_assets_all.bundle"}},
    {"FreeplayGameScene", {"e1z1_freeplay_assets_all.bundle"}},
    {"TickleGameScene", {"e1z1i0e_assets_all.bundle", "e1z1_assets_all.bundle"}, true},
};

template <class T>
T* InScene() {
  return engine::Scenes().GetActiveScene().Container().TryResolve<T>();
}

float LoadingScreenAlpha() {
  for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
    if (group->gameObject().name() == "LoadingScreenCanvas") return group->alpha();
  return -1.f;
}

// What the run showed, looked at once the game played on its clip for a while.
struct Seen {
  bool wayIn = false;             // a frame of the way in (no game, the loading screen up)
  bool loadingUpInWayIn = false;  // and the loading screen covered it
  bool signedInAfterWayIn = false;
  bool settled = false;
  std::string clip;              // the clip of the lowest game layer drawn
  float layerAlpha = 0;          // that layer's alpha as drawn
  int brightness = 0;            // the mean of the picture's channels over the girl, 0-255
  std::vector<std::string> endScenes;  // every scene the run was in, in order
};

class LoneWatcher : public IFrontEnd {
 public:
  LoneWatcher(std::string scene, Seen& seen) : scene_(std::move(scene)), seen_(seen) {}
  engine::Status Start(const Options&) override { return engine::Ok(); }
  bool PollEvents() override { return !seen_.settled; }
  void Present() override {
    const std::string name = engine::Scenes().GetActiveScene().name();
    if (seen_.endScenes.empty() || seen_.endScenes.back() != name) seen_.endScenes.push_back(name);
    if (name != scene_) return;
    if (InScene<GameSceneWayIn>()) {
      seen_.wayIn = true;
      if (LoadingScreenAlpha() > 0.99f) seen_.loadingUpInWayIn = true;
      return;
    }
    if (seen_.wayIn && !seen_.signedInAfterWayIn) seen_.signedInAfterWayIn = PlayfabManager::IsSignedIn();
    auto* loaded = engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("SceneModulesLoaded");
    if (!loaded || !loaded->WasCalledOnce() || LoadingScreenAlpha() != 0.f) return;
    // A while on the clip: the layer has faded in.
    if (++frames_ < 90) return;
    Look();
  }

 private:
  void Look() {
    seen_.settled = true;
    engine::testing::ScreenCheck check;
    check.Render();
    for (const auto& g : check.record().graphics) {
      if (!g.drawn || g.kind != engine::DrawnGraphic::Kind::RawImage || g.path.find("/GameVideos/") == std::string::npos)
        continue;
      auto* graphic = g.graphic.Get();
      auto* player = graphic ? graphic->gameObject().GetComponent<engine::VideoPlayer>() : nullptr;
      if (!player || !player->clip()) continue;
      seen_.clip = player->clip()->name();
      seen_.layerAlpha = g.alpha;
      break;
    }
    engine::OffscreenRenderer r(480, 270);
    if (!r.ok()) return;
    engine::Canvas::ForceUpdateCanvases();
    r.Render();
    auto px = r.ReadPixels();
    // Above the game's rows and below its top bar: where the girl is filmed.
    int sum = 0, n = 0;
    for (float x : {0.3f, 0.5f, 0.7f})
      for (float y : {0.25f, 0.35f, 0.45f}) {
        const std::uint8_t* p = px->Pixel(static_cast<int>(r.width() * x), static_cast<int>(r.height() * y));
        sum += p[0] + p[1] + p[2];
        n += 3;
      }
    seen_.brightness = sum / n;
  }

  std::string scene_;
  Seen& seen_;
  int frames_ = 0;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class LoneGameSceneTest : public testing::FreshProcessFixture {
 protected:
  void TearDown() override {
    app_.reset();
    FreshProcessFixture::TearDown();
  }
  int Run(const char* scene, bool realClock, std::unique_ptr<IFrontEnd> watcher) {
    Options o;
    o.headless = true;
    o.fixedDt = !realClock;
    o.scene = scene;
    o.frames = 12000;  // far more than a start needs: a hang fails, it does not stall
    o.dataDir = dataDir().string();
    app_ = std::make_unique<GameApp>(o);
    app_->SetFrontEnd(std::move(watcher));
    return app_->Run();
  }
  // The run's whole log: a session that logged an error goes on in a new one.
  std::string Log() const {
    return ReadAll(dataDir() / "LocalLogFile" / "Log.txt") + ReadAll(dataDir() / "LocalLogFile" / "TempLog.txt");
  }
  std::unique_ptr<GameApp> app_;
};

class LoneGameSceneCaseTest : public LoneGameSceneTest, public ::testing::WithParamInterface<LoneCase> {};

TEST_P(LoneGameSceneCaseTest, ItSignsInDownloadsItsLevelBehindTheLoadingScreenAndPlaysOnItsClip) {
  const LoneCase& c = GetParam();
  Seen seen;
  ASSERT_EQ(Run(c.scene, c.realClock, std::make_unique<LoneWatcher>(c.scene, seen)), 0) << app_->stopReason();
  ASSERT_TRUE(seen.settled) << "the game never played; scenes: " << ::testing::PrintToString(seen.endScenes);
  EXPECT_TRUE(seen.wayIn);
  EXPECT_TRUE(seen.loadingUpInWayIn) << "the way in shows the loading screen, not the black scene";
  EXPECT_TRUE(seen.signedInAfterWayIn);
  EXPECT_EQ(seen.endScenes, std::vector<std::string>{c.scene}) << "the scene loaded itself again";
  for (const char* bundle : c.bundles)
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "EncryptedData" / bundle)) << bundle;
  // The girl's layer is drawn with its clip, and the picture shows her, not a black screen.
  EXPECT_FALSE(seen.clip.empty()) << "no game layer drawn with a clip";
  EXPECT_GT(seen.layerAlpha, 0.99f);
  EXPECT_GT(seen.brightness, 80) << seen.clip;
  const std::string log = Log();
  EXPECT_EQ(log.find("VideoClip empty"), std::string::npos);
  EXPECT_EQ(log.find("ChangeVideo videoPlayer failed"), std::string::npos);
}

std::string CaseName(const ::testing::TestParamInfo<LoneCase>& info) {
  return std::string(info.param.scene) + (info.param.realClock ? "OnThePlayersClock" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryGame, LoneGameSceneCaseTest, ::testing::ValuesIn(kCases), CaseName);

// Watches for the girl scene: where a player lands whose level cannot start.
class LandingWatcher : public IFrontEnd {
 public:
  explicit LandingWatcher(std::vector<std::string>& scenes) : scenes_(scenes) {}
  engine::Status Start(const Options&) override { return engine::Ok(); }
  bool PollEvents() override { return scenes_.empty() || scenes_.back() != "GirlScene"; }
  void Present() override {
    const std::string name = engine::Scenes().GetActiveScene().name();
    if (scenes_.empty() || scenes_.back() != name) scenes_.push_back(name);
  }

 private:
  std::vector<std::string>& scenes_;
};

TEST_F(LoneGameSceneTest, AStartTheBackendRefusesForWantOfEnergyLandsInTheGirlScene) {
  const auto rules = dataDir() / "no-energy-rules.json";
  std::string text = ReadAll(engine::ResourcesDir() / "Backend" / "rules.json");
  text.replace(text.find("\"energy\": 20"), 12, "\"energy\": 0");
  std::ofstream(rules) << text;
  engine::Settings::Get().Set("backend.rules", rules.string());
  std::vector<std::string> scenes;
  ASSERT_EQ(Run("TickleGameScene", false, std::make_unique<LandingWatcher>(scenes)), 0) << app_->stopReason();
  EXPECT_EQ(scenes, (std::vector<std::string>{"TickleGameScene", "GirlScene"}));
  EXPECT_NE(Log().find("Start of the scene's own level was refused"), std::string::npos);
}

}  // namespace
}  // namespace tickle
