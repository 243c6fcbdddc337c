// The menu halves of the scripted player's whole road of episode 1, on the road's own rules, the
// whole game running headless against the in-process backend and the embedded content server.
// The start: from a fresh data folder through the privacy window, the daily reward, the
// free-crystals ad, the settings in two languages, the shop with a coin bundle, episode 1's girl
// screen and Play into the girl scene and its tutorial; then, started again on the same folder, the
// next Play offers the episode's download, which runs with its bar before the girl scene. Each
// step's first frame is kept, so the order is checked; the screens met are checked as drawn and
// saved for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "app/autoplay/PanelSteps.h"
#include "app/autoplay/ScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "content/loading/LoadingScreen.h"
#include "content/scenes/SceneLoading.h"
#include "content/scenes/SceneSignature.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "menu_scene/dailyreward/DailyReward.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

using autoplay::View;
using Type = MenuSceneRootController::ControllerType;

std::filesystem::path OutputDir() {
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  return dir ? dir : ".";
}

std::filesystem::path WholeRoadRules() {
  const char* resources = std::getenv("TICKLE_RESOURCES");
  return std::filesystem::path(resources ? resources : "resources").parent_path() /
         "services/backend/rules/whole-road-start.json";
}

// What the road showed, over every run on the folder.
struct RoadSeen {
  std::vector<std::string> order;                            // steps, as first met
  std::map<std::string, std::vector<std::string>> problems;  // screen -> what the screen check found
  std::string scenes;                                        // every scene met, in order
};

// Watches a run frame by frame: notes each step the first time it is met, checks and saves the
// screens of the road once they have stood a moment, and ends the run at `endAfter` scene arrivals
// of the girl scene.
class WholeRoadWatcher : public IFrontEnd {
 public:
  WholeRoadWatcher(RoadSeen& seen, int girlScenes) : seen_(seen), girlScenesToEnd_(girlScenes) {}

  bool PollEvents() override { return girlScenes_ < girlScenesToEnd_; }
  void Present() override {
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (scene != scene_) {
      scene_ = scene;
      seen_.scenes += " " + scene;
      if (scene == "GirlScene") {
        ++girlScenes_;
        Step("girl_scene:" + std::to_string(SceneSignature::EpisodeNumber()));
      }
      if (scene == "TickleGameTutorialScene") Step("tutorial");
    }
    if (scene == "LoginScene" && View::Showing("AgreeButton")) Step("privacy");
    if (scene != "MenuScene") return;
    Step("menu");
    const auto& panel = autoplay::PanelStepsProgress();
    const auto& shop = autoplay::ShopSteps::RunDone();
    if (panel.claims > 0) Step("daily_reward");
    if (panel.adDone) Step("free_crystals_ad");
    if (panel.sawRussian) Step("settings_in_russian");
    if (panel.languageDone) Step("settings_closed");
    if (shop.shopOpened) Step("shop_opened");
    if (shop.coinsBought) Step("coin_bundle");
    if (shop.shopClosed) Step("shop_closed");
    auto roots = engine::FindObjectsOfType<MenuSceneRootController>();
    MenuSceneRootController* root = roots.empty() ? nullptr : roots[0];
    const bool girlScreen = root && !root->IsBusy() && root->CurrentControllerType() == Type::GirlScreen;
    if (girlScreen && View::Showing("PlayEpisodeButton")) Step("girl_screen");
    if (View::Showing("YesButton")) Step("download_dialog");
    const bool bar = BarShown();
    if (bar) Step("download_bar");
    if (Met("download_bar") && !bar && View::Showing("OkButton")) Step("downloaded");

    auto& container = engine::Scenes().GetActiveScene().Container();
    auto* reward = container.TryResolve<DailyRewardController>();
    auto* loading = container.TryResolve<LoadingScreenController>();
    Stood("menu_daily_reward", reward && reward->IsPanelShown() && loading && !loading->GlobalLock(), 100);
    // The settings with the language list closed.
    const bool settings = View::Showing("CloseSettingsPanelButton") && !View::Showing("LanguageEntry(Clone)");
    Stood("menu_settings_russian", settings && Shows("Настройки"), 10);
    Stood("menu_settings_english", settings && Shows("Settings") && !panel.sawRussian, 10);
    Stood("menu_shop_coins", View::Showing("CloseShopButton") && View::Showing("CoinsBundle(1)"));
    Stood("menu_girl_screen",
          girlScreen && View::Showing("PlayEpisodeButton") && !View::Showing("OkButton") &&
              !View::Showing("YesButton"),
          10);
    Stood("menu_download_dialog", View::Showing("YesButton"), 10);
    Stood("menu_download_bar", bar, 10);
  }

 private:
  bool Met(const std::string& step) const {
    for (const auto& s : seen_.order)
      if (s == step) return true;
    return false;
  }
  void Step(const std::string& step) {
    if (!Met(step)) seen_.order.push_back(step);
  }
  // Some active text reads `text`.
  static bool Shows(const std::string& text) {
    for (auto* t : engine::FindObjectsOfType<engine::Text>())
      if (t->isActiveAndEnabled() && t->text() == text) return true;
    return false;
  }
  // The download bar shows its megabytes.
  static bool BarShown() {
    for (auto* t : engine::FindObjectsOfType<engine::Text>())
      if (t->gameObject().name() == "DownloadProgress")
        return t->isActiveAndEnabled() && engine::CanvasGroup::EffectiveAlpha(t->gameObject()) > 0.99f &&
               !t->text().empty();
    return false;
  }
  // A screen is taken once it has stood `frames` frames in a row.
  void Stood(const std::string& name, bool shown, int frames = 30) {
    int& standing = standing_[name];
    standing = shown ? standing + 1 : 0;
    if (standing != frames || seen_.problems.count(name)) return;
    engine::Canvas::ForceUpdateCanvases();
    engine::testing::ScreenCheck screen(engine::testing::ScreenCheck::Options{{"TabsMask", "Shade"}});
    screen.Render();
    seen_.problems[name] = screen.Problems();
    engine::OffscreenRenderer renderer(960, 540);
    if (renderer.ok()) {
      renderer.Render();
      static_cast<void>(renderer.SavePng(OutputDir() / ("whole_road_" + name + ".png")));
    }
  }

  RoadSeen& seen_;
  int girlScenesToEnd_;
  int girlScenes_ = 0;
  std::string scene_;
  std::map<std::string, int> standing_;
};

class WholeRoadMenuTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    autoplay::ResetMenuPlayer();
    LoginErrorMessage::LocalizedErrorMessage.clear();
    ASSERT_TRUE(std::filesystem::exists(WholeRoadRules())) << WholeRoadRules();
    engine::Settings::Get().Set("backend.rules", WholeRoadRules().string());
  }
  void TearDown() override {
    if (std::getenv("MENU_DEBUG"))
      if (std::ifstream log(dataDir() / "LocalLogFile" / "TempLog.txt"); log) std::cerr << log.rdbuf();
    engine::Settings::Get().ClearOverride("backend.rules");
    autoplay::ResetMenuPlayer();
    EngineFixture::TearDown();
  }
  // One run of the game on the test's data folder, until the `girlScenes`-th arrival in the girl
  // scene or the frame limit; the road's memory of what it has done stays from run to run.
  std::string Play(int girlScenes, long long frames) {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.dataDir = dataDir().string();
    o.frames = frames;
    GameApp app(o);
    app.SetFrontEnd(std::make_unique<WholeRoadWatcher>(seen_, girlScenes));
    app.Run();
    return app.stopReason() + ", scenes:" + seen_.scenes;
  }
  static std::string Joined(const std::vector<std::string>& list) {
    std::string all;
    for (const auto& s : list) all += s + "\n";
    return all;
  }

  RoadSeen seen_;
};

TEST_F(WholeRoadMenuTest, TheStartPlaysInOrderThroughTheMenuTheTutorialAndTheNextPlaysDownload) {
  // The girl scene twice: before the tutorial and after it.
  const std::string first = Play(2, 9000);
  ASSERT_EQ(std::count(seen_.order.begin(), seen_.order.end(), "tutorial"), 1) << first;
  EXPECT_EQ(autoplay::MenuPlayerPurchase(), autoplay::MenuPurchase::Refused) << "the road bought an episode";
  // Started again on the same folder: the menu, the next Play and its download.
  const std::string second = Play(1, 6000);
  const std::vector<std::string> expected = {
      "privacy",         "menu",        "daily_reward",    "free_crystals_ad", "settings_in_russian",
      "settings_closed", "shop_opened", "coin_bundle",     "shop_closed",      "girl_screen",
      "girl_scene:1",    "tutorial",    "download_dialog", "download_bar",     "downloaded"};
  EXPECT_EQ(seen_.order, expected) << first << "\n" << second << "\nmet:\n" << Joined(seen_.order);
  EXPECT_NE(seen_.scenes.find("TickleGameTutorialScene GirlScene LoginScene MenuScene GirlScene"),
            std::string::npos)
      << seen_.scenes;

  for (const char* screen :
       {"menu_daily_reward", "menu_settings_russian", "menu_settings_english", "menu_shop_coins",
        "menu_girl_screen", "menu_download_dialog", "menu_download_bar"}) {
    auto it = seen_.problems.find(screen);
    ASSERT_NE(it, seen_.problems.end()) << "never shown: " << screen;
    EXPECT_TRUE(it->second.empty()) << screen << ":\n" << Joined(it->second);
  }
}

}  // namespace
}  // namespace tickle
