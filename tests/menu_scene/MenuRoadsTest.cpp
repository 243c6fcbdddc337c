// The scripted player's roads through the menu, the whole game running headless against the
// in-process backend and the embedded content server: from a fresh data folder into episode 1;
// with the tickle tutorial recorded, through the first-play download offer with the download bar;
// on the rules of a start rich in crystals, buying episode 2 and seeing its tile open. The screens
// met on the way are checked as drawn and saved for a person to look at.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/ScenePlayer.h"
#include "core/records/SceneSignature.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "scene_switch/SceneLoading.h"
#include "services/backend/Rules.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

using Type = MenuSceneRootController::ControllerType;
using autoplay::View;

std::filesystem::path OutputDir() { return engine::testing::PictureDir("menu_scene"); }

// What a road showed.
struct RoadSeen {
  std::map<std::string, std::vector<std::string>> problems;  // moment -> what the screen check found
  std::map<std::string, long long> firstFrame;               // moment -> frame
  bool barMoved = false;                                     // its megabytes changed while shown
  int girlSceneEpisode = 0;
  std::string scenes;  // every scene met, in order
};

// Watches the run frame by frame: the first frame of each menu moment is drawn, checked and
// saved; the run ends in the girl scene (or at the frame limit).
class RoadWatcher : public IFrontEnd, public RoadSeen {
 public:
  RoadWatcher(std::string road, bool tutorialDone, RoadSeen& out)
      : road_(std::move(road)), tutorial_(tutorialDone), out_(out) {}
  ~RoadWatcher() override { out_ = *this; }

  engine::Status Start(const Options&) override {
    if (tutorial_) engine::PlayerPrefs::SetInt("TickleTutorial", 1);
    return engine::Ok();
  }
  bool PollEvents() override { return girlSceneEpisode == 0; }
  void Present() override {
    ++frame_;
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (scenes.size() < scene.size() || scenes.compare(scenes.size() - scene.size(), scene.size(), scene))
      scenes += " " + scene;
    if (scene == "GirlScene") {
      girlSceneEpisode = SceneSignature::EpisodeNumber();
      return;
    }
    if (scene != "MenuScene") return;
    auto roots = engine::FindObjectsOfType<MenuSceneRootController>();
    MenuSceneRootController* root = roots.empty() ? nullptr : roots[0];
    const bool idle = root && !root->IsBusy();
    if (idle && root->CurrentControllerType() == Type::HomeScreen && View::Showing("HomePlayButton"))
      Moment(firstFrame.count("girl_open") ? "home_after_girl" : "home");
    if (idle && root->CurrentControllerType() == Type::GirlScreen) {
      if (View::Showing("PlayEpisodeButton") && !View::Showing("OkButton")) Moment("girl_open");
      if (View::Showing("BuyEpisodeButton")) Moment("girl_closed");
    }
    if (View::Showing("YesButton")) Moment("download_dialog");
    if (auto* progress = Named("DownloadProgress");
        progress && progress->isActiveAndEnabled() &&
        engine::CanvasGroup::EffectiveAlpha(progress->gameObject()) > 0.99f && !progress->text().empty()) {
      if (!firstFrame.count("download_bar"))
        barText_ = progress->text();
      else if (progress->text() != barText_)
        barMoved = true;
      // A moment into the download, when the bar has something to show.
      if (frame_ - firstFrame.emplace("download_bar_started", frame_).first->second == 5)
        Moment("download_bar");
    }
  }

 private:
  static engine::Text* Named(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Text>())
      if (t->gameObject().name() == name) return t;
    return nullptr;
  }
  void Moment(const std::string& name) {
    if (!firstFrame.emplace(name, frame_).second) return;
    engine::Canvas::ForceUpdateCanvases();
    // A locked tile's shade lies over its texts on purpose.
    engine::testing::ScreenCheck screen({.ignore = {"Shade"}});
    screen.Render();
    problems[name] = screen.Problems();
    engine::OffscreenRenderer renderer(960, 540);
    if (!renderer.ok()) return;
    renderer.Render();
    renderer.SavePng(OutputDir() / ("menu_road_" + road_ + "_" + name + ".png"));
  }

  std::string road_;
  bool tutorial_;
  RoadSeen& out_;
  long long frame_ = 0;
  std::string barText_;
};

class MenuRoadsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    autoplay::ResetMenuPlayer();
    // A message an earlier test left for the login scene would greet this run.
    LoginErrorMessage::LocalizedErrorMessage.clear();
  }
  void TearDown() override {
    if (std::getenv("MENU_DEBUG"))
      if (std::ifstream log(dataDir() / "LocalLogFile" / "TempLog.txt"); log) std::cerr << log.rdbuf();
    engine::Settings::Get().ClearOverride("backend.rules");
    autoplay::ResetMenuPlayer();
    EngineFixture::TearDown();
  }
  // Plays the road; what the watcher saw.
  const RoadSeen& Play(const std::string& road, bool tutorialDone) {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.dataDir = dataDir().string();
    o.frames = 4000;  // far more than any road needs
    {
      GameApp app(o);
      app.SetFrontEnd(std::make_unique<RoadWatcher>(road, tutorialDone, seen_));
      app.Run();
      stopReason_ = app.stopReason();
    }
    stopReason_ += ", scenes:" + seen_.scenes;
    return seen_;
  }
  static void ExpectClean(const RoadSeen& w, const std::vector<std::string>& moments) {
    for (const auto& m : moments) {
      auto it = w.problems.find(m);
      ASSERT_NE(it, w.problems.end()) << "never met: " << m;
      EXPECT_TRUE(it->second.empty()) << m << ":\n"
                                      << [&] {
                                           std::string all;
                                           for (const auto& p : it->second) all += p + "\n";
                                           return all;
                                         }();
    }
  }

  RoadSeen seen_;
  std::string stopReason_;
};

TEST_F(MenuRoadsTest, AFreshPlayerTriesToBuyEpisodeTwoThenPlaysEpisodeOne) {
  const RoadSeen& w = Play("fresh", false);
  ASSERT_EQ(w.girlSceneEpisode, 1) << stopReason_;
  // Sixty crystals do not buy episode 2: its girl screen stays closed, and the road goes on.
  EXPECT_EQ(autoplay::MenuPlayerPurchase(), autoplay::MenuPurchase::Refused);
  ExpectClean(w, {"home", "girl_closed", "girl_open"});
  EXPECT_FALSE(w.firstFrame.count("download_dialog"));
}

TEST_F(MenuRoadsTest, AfterTheTutorialPlayOffersTheDownloadAndDownloadAllRunsWithTheBar) {
  const RoadSeen& w = Play("tutorial", true);
  ASSERT_EQ(w.girlSceneEpisode, 1) << stopReason_;
  ExpectClean(w, {"home", "girl_open", "download_dialog", "download_bar"});
  EXPECT_LT(w.firstFrame.at("download_dialog"), w.firstFrame.at("download_bar"));
  EXPECT_TRUE(w.barMoved) << "the bar never counted its megabytes";
}

std::filesystem::path RichStartRules() {
  const char* resources = std::getenv("TICKLE_RESOURCES");
  return std::filesystem::path(resources ? resources : "resources").parent_path() /
         "services/backend/rules/rich-crystals-start.json";
}

TEST(MenuRoadRulesTest, TheRichStartIsThePackagedRulesWithMoreCrystalsOnly) {
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in, nullptr, false);
  };
  nlohmann::json rich = read(RichStartRules());
  nlohmann::json packaged = read(services::backend::Rules::DefaultPath());
  ASSERT_FALSE(rich.is_discarded());
  ASSERT_FALSE(packaged.is_discarded());
  // Enough for every episode on sale (550 + 700 + 750).
  EXPECT_GE(rich["newAccount"]["HC"].get<int>(), 2000);
  rich["newAccount"]["HC"] = packaged["newAccount"]["HC"];
  EXPECT_EQ(rich, packaged) << "the rich start drifted from the packaged rules";
  std::string error;
  EXPECT_TRUE(services::backend::Rules::Load(RichStartRules(), &error)) << error;
}

TEST_F(MenuRoadsTest, OnARichStartThePlayerBuysEpisodeTwoAndSeesItsTileOpen) {
  const auto rules = RichStartRules();
  ASSERT_TRUE(std::filesystem::exists(rules)) << rules;
  engine::Settings::Get().Set("backend.rules", rules.string());
  const RoadSeen& w = Play("rich", false);
  EXPECT_EQ(autoplay::MenuPlayerPurchase(), autoplay::MenuPurchase::SeenOpen);
  ASSERT_EQ(w.girlSceneEpisode, 2) << stopReason_;
  ExpectClean(w, {"home", "girl_closed", "home_after_girl", "girl_open"});
}

}  // namespace
}  // namespace tickle
