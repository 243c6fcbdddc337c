// The menu halves of the scripted player's whole road of episode 1, on the road's own rules, the
// whole game running headless against the in-process backend and the embedded content server.
// The start: from a fresh data folder through the privacy window, the daily reward, the
// free-crystals ad, the settings in two languages, the shop with a coin bundle, episode 1's girl
// screen and Play into the girl scene and its tutorial; then, started again on the same folder, the
// next Play offers the episode's download, which runs with its bar before the girl scene. Each
// step's first frame is kept, so the order is checked; the screens met are checked as drawn and
// saved for a person to look at.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/CollectionRoad.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/PanelSteps.h"
#include "app/autoplay/ScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "hub/dailyreward/DailyReward.h"
#include "menu_scene/collection/GirlCollection.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "services/backend/BackendProtocol.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

using autoplay::View;
using Type = MenuSceneRootController::ControllerType;
using Json = nlohmann::json;
namespace backend = services::backend;

// The road's device, and noon of a fixed day: the game and the backend seeded beside it keep one
// day, so the reward claimed there is today's in the game.
constexpr const char* kDevice = "whole-road-device";
constexpr long long kNoon = 1798372800;  // 2026-12-27 12:00 UTC
constexpr const char* kAreaNames[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};

// The one player of the data folder, as the embedded backend keeps it, asked directly.
class Books {
 public:
  explicit Books(const std::filesystem::path& dataDir) {
    auto config = backend::BackendConfigFromSettings(dataDir);
    if (!config) {
      error_ = config.error();
      return;
    }
    config->gameVersion = Version();
    config->now = [] { return engine::WallTime{std::chrono::seconds(kNoon)}; };
    service_ = backend::BackendService::Open(std::move(*config), &error_);
    if (!service_) return;
    backend::BackendRequest login;
    login.operation = std::string(backend::op::kLoginWithAndroidDeviceId);
    login.body = Json{{"AndroidDeviceId", kDevice}, {"AndroidDevice", "road"}, {"CreateAccount", true}};
    const auto reply = service_->Handle(login);
    if (!reply.Ok()) error_ = reply.errorMessage;
    ticket_ = reply.data.value("SessionTicket", "");
  }
  const std::string& error() const { return error_; }
  // A server function's result.
  Json Call(const std::string& function, Json args = Json::object()) {
    backend::BackendRequest r;
    r.operation = std::string(backend::op::kExecuteFunction);
    r.sessionTicket = ticket_;
    r.requestId = "whole-road-" + std::to_string(++Counted()) + "-" + std::to_string(++calls_);
    r.clientVersion = Version();
    r.body = Json{{"FunctionName", function}, {"FunctionParameter", std::move(args)}};
    const auto reply = service_->Handle(r);
    return reply.Ok() ? reply.data.value("FunctionResult", Json())
                      : Json{{"transportError", reply.errorMessage}};
  }
  // The player's balance of a currency ("SC").
  int Balance(const std::string& currency) {
    backend::BackendRequest r;
    r.operation = std::string(backend::op::kGetUserInventory);
    r.sessionTicket = ticket_;
    r.requestId = "whole-road-" + std::to_string(++Counted()) + "-" + std::to_string(++calls_);
    r.clientVersion = Version();
    r.body = Json::object();
    const auto reply = service_->Handle(r);
    return reply.Ok() ? reply.data["VirtualCurrency"].value(currency, -1) : -1;
  }
  // The easy level of an item won with every gesture right.
  Json WinEasy(int area, int item) {
    const std::string guid = "00000000-0000-4000-8000-" + std::to_string(100000000000LL + calls_);
    Json start = Call("startLevel", Json{{"episodeNumber", 1},
                                         {"areaNumber", area},
                                         {"itemNumber", item},
                                         {"gameLetter", "E"},
                                         {"gameGuid", guid}});
    if (start.value("errorCode", -1) != 0) return start;
    return Call("tickleGameEndCalculations",
                Json{{"rightActionsCount", 20}, {"doubleRightActionsCount", 0}, {"gameGuid", guid}});
  }

 private:
  // Request ids stay apart from one instance to the next.
  static int& Counted() {
    static int instances = 0;
    return instances;
  }
  static std::string Version() {
    return std::to_string(engine::SystemInfo::versionCode()) + " (" + engine::SystemInfo::versionName() + ")";
  }
  std::unique_ptr<backend::BackendService> service_;
  std::string ticket_;
  std::string error_;
  int calls_ = 0;
};

std::filesystem::path OutputDir() { return engine::testing::PictureDir("menu_scene"); }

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
  // `stop`, when given, ends the run at the first frame it answers true (a kill at that moment).
  WholeRoadWatcher(RoadSeen& seen, int girlScenes, std::function<bool()> stop = {})
      : seen_(seen), girlScenesToEnd_(girlScenes), stop_(std::move(stop)) {}

  bool PollEvents() override { return girlScenes_ < girlScenesToEnd_ && !(stop_ && stop_()); }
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
  std::function<bool()> stop_;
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
    if (std::getenv("MENU_DEBUG")) {
      if (std::ifstream log(dataDir() / "LocalLogFile" / "TempLog.txt"); log) std::cerr << log.rdbuf();
      std::filesystem::copy(
          dataDir(), "/tmp/whole_road_data",
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* setting : {"backend.rules", engine::setting::kDeviceUniqueId, "clock.start"})
      engine::Settings::Get().ClearOverride(setting);
    autoplay::ResetMenuPlayer();
    EngineFixture::TearDown();
  }
  // A headless scripted run on the test's data folder.
  Options RunOptions(long long frames) const {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.dataDir = dataDir().string();
    o.frames = frames;
    return o;
  }
  // One run of the game on the test's data folder, until the `girlScenes`-th arrival in the girl
  // scene or the frame limit; the road's memory of what it has done stays from run to run.
  std::string Play(int girlScenes, long long frames, std::function<bool()> stop = {}) {
    GameApp app(RunOptions(frames));
    app.SetFrontEnd(std::make_unique<WholeRoadWatcher>(seen_, girlScenes, std::move(stop)));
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

// What the menu's end of the whole road did, frame by frame.
class CollectionRoadWatcher : public IFrontEnd {
 public:
  // `fromFinish`: the run starts where the finish window's collection button leads; else at the
  // home screen, as a run started again after a kill. `stop` ends the run when it answers true.
  explicit CollectionRoadWatcher(RoadSeen& seen, bool fromFinish = true, std::function<bool()> stop = {})
      : seen_(seen), fromFinish_(fromFinish), stop_(std::move(stop)) {}
  bool PollEvents() override { return !(stop_ && stop_()); }
  engine::Status Start(const Options&) override {
    engine::PlayerPrefs::SetInt("TickleTutorial", 1);
    engine::PlayerPrefs::SetInt("Episode1DownloadInfo", 1);
    if (!fromFinish_) return engine::Ok();
    // What the finish window's collection button leaves for the menu.
    SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
        {MenuSceneControllerType::GirlScreen, GirlAreaName::ArmpitsArea, 1});
    return engine::Ok();
  }
  void Present() override {
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (scene != scene_) {
      scene_ = scene;
      seen_.scenes += " " + scene;
      inScene_ = 0;
      if (scene == "TickleGameScene")
        seen_.order.push_back(std::string("hard_game:") + kAreaNames[SceneSignature::AreaNumber() - 1]);
    }
    ++inScene_;
    if (std::getenv("MENU_DEBUG") && scene == "MenuScene" && inScene_ % 30 == 0)
      if (auto* m = engine::Scenes().GetActiveScene().Container().TryResolve<GirlCollectionModel>())
        std::cout << "frame " << inScene_ << " interactable " << m->IsInteractable() << " visible "
                  << m->IsCollectionVisible() << std::endl;
    const auto& done = autoplay::CollectionRoad::RunDone();
    const bool window = View::Showing("CollectionCloseButton");
    if (scene == "MenuScene" && window) Step("collection_open");
    if (done.energyRefills > 0) Step("energy_refilled");
    if (done.videoWatched) Step("item_video_watched");
    if (done.tileBought) Step("tile_bought");
    if (done.mediaOpened) Step("tile_opened");
    const bool popup =
        View::Showing("YesButton") || View::Showing("BuyButton") || View::Showing("RefillEnergyButton");
    Stood("collection", window && View::Showing("CollectionArmpitsAreaButton") && !popup, 120);
    Stood("item_video", View::Showing("VideoShowCloseButton") && window, 60);
    Stood("hard_game", scene == "TickleGameScene" && inScene_ > 600, 1);
    Stood("picture_viewer", View::Showing("ImageShowCloseButton"), 30);
    Stood("energy_popup", View::Showing("RefillEnergyButton") && !View::Showing("BuyButton"), 30);
  }

 private:
  void Step(const std::string& step) {
    if (std::find(seen_.order.begin(), seen_.order.end(), step) == seen_.order.end())
      seen_.order.push_back(step);
  }
  void Stood(const std::string& name, bool shown, int frames = 30) {
    int& standing = standing_[name];
    standing = shown ? standing + 1 : 0;
    if (standing != frames || seen_.problems.count(name)) return;
    engine::Canvas::ForceUpdateCanvases();
    // The conveyors' strips ride in from beyond the screen's edge.
    engine::testing::ScreenCheck screen(engine::testing::ScreenCheck::Options{{"Strip"}});
    screen.Render();
    seen_.problems[name] = {};
    for (const std::string& problem : screen.Problems()) {
      // The energy popup stands over the collection with no backdrop: what lies under it shows
      // around it on purpose, so only its own faults count.
      const bool over = problem.find(" overlaps ") != std::string::npos ||
                        problem.find(" is drawn over text ") != std::string::npos ||
                        problem.find(" on top of each other") != std::string::npos;
      if (name == "energy_popup" && over) continue;
      seen_.problems[name].push_back(problem);
    }
    engine::OffscreenRenderer renderer(960, 540);
    if (renderer.ok()) {
      renderer.Render();
      static_cast<void>(renderer.SavePng(OutputDir() / ("whole_road_" + name + ".png")));
    }
  }

  RoadSeen& seen_;
  bool fromFinish_;
  std::function<bool()> stop_;
  std::string scene_;
  long long inScene_ = 0;
  std::map<std::string, int> standing_;
};

class WholeRoadCollectionTest : public WholeRoadMenuTest {
 protected:
  // The girl scene's half of the road, played on the backend for the first `areas` areas.
  void PlayTheGirlSceneHalf(int areas) {
    engine::Settings::Get().Set(engine::setting::kDeviceUniqueId, kDevice);
    engine::Settings::Get().Set("clock.start", std::to_string(kNoon));

    // The girl scene's half of the road, played on the backend: every item of episode 1 bought in
    // order and its easy level won, with coins and energy bought on the way; the day's reward taken.
    Books books(dataDir());
    ASSERT_TRUE(books.error().empty()) << books.error();
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(
          books.Call("purchaseItem", Json{{"itemName", "coins2500"}, {"currencyName", "HC"}})["errorCode"],
          0);
    ASSERT_EQ(books.Call("refillEnergy")["errorCode"], 0);
    ASSERT_EQ(books.Call("claimReward")["errorCode"], 0);
    Json info = books.Call("getGirlSceneEpisodeInfo", Json{{"episodeNumber", 1}});
    int games = 0;
    for (int area = 1; area <= areas; ++area) {
      const Json& items = info["area" + std::to_string(area) + "Items"];
      ASSERT_TRUE(items.is_array()) << info.dump();
      for (std::size_t pos = 0; pos < items.size(); ++pos) {
        const std::string id = items[pos]["itemId"];
        if (pos > 0)
          ASSERT_EQ(books.Call("purchaseItem", Json{{"itemName", id}, {"currencyName", "SC"}})["errorCode"],
                    0)
              << id;
        const int item = std::stoi(id.substr(id.find('I') + 1));
        Json won = books.WinEasy(area, item);
        ASSERT_EQ(won.value("errorCode", -1), 0) << id << ": " << won.dump();
        ++games;
      }
    }
    // The easy games spent the energy down to none: the first hard game waits for a refill.
    for (Json again = books.WinEasy(1, 0); again.value("errorCode", -1) == 0; again = books.WinEasy(1, 0))
      ++games;
    ASSERT_GE(games, 4 * areas);
  }
  // The menu's end of the road, one run; `stop` ends it early (a kill at that moment).
  std::string PlayCollection(RoadSeen& seen, bool fromFinish, long long frames,
                             std::function<bool()> stop = {}) {
    GameApp app(RunOptions(frames));
    app.SetFrontEnd(std::make_unique<CollectionRoadWatcher>(seen, fromFinish, std::move(stop)));
    app.Run();
    return app.stopReason() + " after " + std::to_string(app.framesRun()) + " frames, scenes:" + seen.scenes;
  }
};

TEST_F(WholeRoadCollectionTest,
       AfterTheGirlSceneTheCollectionPlaysHardGamesAVideoAndAGalleryPieceAndEndsTheRoad) {
  engine::Settings::Get().Set(engine::setting::kDeviceUniqueId, kDevice);
  engine::Settings::Get().Set("clock.start", std::to_string(kNoon));
  PlayTheGirlSceneHalf(4);
  ASSERT_FALSE(HasFatalFailure());

  Options o = RunOptions(std::getenv("ROAD_FRAMES") ? std::atoll(std::getenv("ROAD_FRAMES"))
                                                    : 60000);  // the hard games take most
  o.report = std::getenv("MENU_DEBUG") != nullptr;
  std::string stopReason;
  {
    GameApp app(o);
    app.SetFrontEnd(std::make_unique<CollectionRoadWatcher>(seen_));
    app.Run();
    stopReason =
        app.stopReason() + " after " + std::to_string(app.framesRun()) + " frames, scenes:" + seen_.scenes;
  }
  std::cout << "the collection road: " << stopReason << "\n" << autoplay::RoadSummary() << std::endl;
  ASSERT_TRUE(autoplay::RoadEnded()) << stopReason << "\nmet:\n" << Joined(seen_.order);
  EXPECT_EQ(stopReason.substr(0, 8), "road-end") << stopReason;
  const std::vector<std::string> expected = {
      "collection_open",     "energy_refilled",    "hard_game:ArmpitsArea",
      "hard_game:BellyArea", "hard_game:HipsArea", "hard_game:FootsArea",
      "item_video_watched",  "tile_bought",        "tile_opened"};
  EXPECT_EQ(seen_.order, expected) << Joined(seen_.order) << stopReason;

  // The backend's books: every hard game starred, the collection and the piece owned.
  Books books(dataDir());
  ASSERT_TRUE(books.error().empty()) << books.error();
  Json info = books.Call("getGirlSceneEpisodeInfo", Json{{"episodeNumber", 1}});
  for (int area = 1; area <= 4; ++area) {
    int hard = 0;
    for (const Json& item : info["area" + std::to_string(area) + "Items"])
      hard += item.value("hardStarsCount", 0);
    EXPECT_GT(hard, 0) << kAreaNames[area - 1] << " has no hard stars: " << info.dump();
  }
  Json menu = books.Call("getMainMenuEpisodesInfo");
  std::cout << menu.dump().substr(0, 2000) << std::endl;

  // Started again on the same folder, as after a crash, the road goes on from what the screen and
  // the backend show: the hard games are won, the piece is owned; it comes to its end once more.
  autoplay::ResetMenuPlayer();
  RoadSeen again;
  {
    o.frames = 6000;
    GameApp app(o);
    app.SetFrontEnd(std::make_unique<CollectionRoadWatcher>(again));
    app.Run();
    stopReason = app.stopReason() + ", scenes:" + again.scenes;
  }
  EXPECT_TRUE(autoplay::RoadEnded()) << stopReason << "\nmet:\n" << Joined(again.order);
  EXPECT_EQ(again.scenes.find("TickleGameScene"), std::string::npos) << again.scenes;
  EXPECT_EQ(autoplay::CollectionRoad::RunDone().hardGames.size(), 4u);
  EXPECT_FALSE(autoplay::CollectionRoad::RunDone().tileBought) << "the owned piece was bought again";
  EXPECT_TRUE(autoplay::CollectionRoad::RunDone().mediaOpened);

  for (const char* screen : {"collection", "item_video", "hard_game", "picture_viewer", "energy_popup"}) {
    auto it = seen_.problems.find(screen);
    ASSERT_NE(it, seen_.problems.end()) << "never shown: " << screen;
    EXPECT_TRUE(it->second.empty()) << screen << ":\n" << Joined(it->second);
  }
}

// Killed at chosen moments and started again on the same folder, the road goes on from what the
// screen, the backend and its own record show: nothing is bought twice and the road still ends.
TEST_F(WholeRoadMenuTest, AStartStoppedAfterTheCoinBundleGoesOnWithoutBuyingItAgain) {
  engine::Settings::Get().Set(engine::setting::kDeviceUniqueId, kDevice);
  engine::Settings::Get().Set("clock.start", std::to_string(kNoon));
  const std::string first = Play(1, 9000, [] { return autoplay::ShopSteps::RunDone().coinsBought; });
  ASSERT_TRUE(autoplay::ShopSteps::RunDone().coinsBought) << first;
  int coins = 0;
  {
    Books books(dataDir());
    ASSERT_TRUE(books.error().empty()) << books.error();
    coins = books.Balance("SC");
  }
  autoplay::ResetMenuPlayer();  // a new process
  const std::string second = Play(1, 9000);
  EXPECT_NE(std::find(seen_.order.begin(), seen_.order.end(), "girl_scene:1"), seen_.order.end())
      << second << "\nmet:\n"
      << Joined(seen_.order);
  EXPECT_FALSE(autoplay::ShopSteps::RunDone().coinsBought) << "a second coin bundle";
  EXPECT_FALSE(autoplay::RoadEnded()) << autoplay::RoadSummary();
  Books books(dataDir());
  ASSERT_TRUE(books.error().empty()) << books.error();
  EXPECT_EQ(books.Balance("SC"), coins) << second;
}

TEST_F(WholeRoadCollectionTest, StoppedBetweenTheHardGamesItGoesOnFromTheHomeScreenToTheEnd) {
  PlayTheGirlSceneHalf(4);
  ASSERT_FALSE(HasFatalFailure());
  // Stopped back in the collection after the second hard game.
  RoadSeen first;
  const std::string stopped = PlayCollection(first, true, 30000, [&first] {
    return std::count(first.order.begin(), first.order.end(), "hard_game:BellyArea") > 0 &&
           engine::Scenes().GetActiveScene().name() == "MenuScene" && View::Showing("CollectionCloseButton");
  });
  ASSERT_FALSE(autoplay::RoadEnded()) << stopped;
  ASSERT_EQ(autoplay::CollectionRoad::RunDone().hardGames.size(), 2u) << stopped;

  autoplay::ResetMenuPlayer();  // a new process, with no finish window to lead to the collection
  RoadSeen again;
  const std::string rest = PlayCollection(again, false, 40000);
  ASSERT_TRUE(autoplay::RoadEnded()) << rest << "\nmet:\n" << Joined(again.order);
  const std::vector<std::string> games(again.order.begin(), again.order.end());
  EXPECT_EQ(std::count(games.begin(), games.end(), "hard_game:ArmpitsArea"), 0) << rest;
  EXPECT_EQ(std::count(games.begin(), games.end(), "hard_game:BellyArea"), 0) << rest;
  EXPECT_EQ(std::count(games.begin(), games.end(), "hard_game:HipsArea"), 1) << rest;
  EXPECT_EQ(std::count(games.begin(), games.end(), "hard_game:FootsArea"), 1) << rest;
  EXPECT_EQ(autoplay::CollectionRoad::RunDone().hardGames.size(), 4u) << autoplay::RoadSummary();
  EXPECT_TRUE(autoplay::CollectionRoad::RunDone().mediaOpened) << autoplay::RoadSummary();
}

TEST_F(WholeRoadCollectionTest, TheCollectionDoesNotEndTheRoadBeforeTheEpisodeIsFinished) {
  PlayTheGirlSceneHalf(1);
  ASSERT_FALSE(HasFatalFailure());
  // The collection open on an unfinished episode: it is closed and the episode played on.
  RoadSeen seen;
  const std::string run = PlayCollection(
      seen, true, 6000, [&seen] { return seen.scenes.find("GirlScene") != std::string::npos; });
  EXPECT_FALSE(autoplay::RoadEnded()) << autoplay::RoadSummary();
  EXPECT_NE(seen.scenes.find("GirlScene"), std::string::npos) << run;
  EXPECT_TRUE(autoplay::CollectionRoad::RunDone().hardGames.empty()) << run;
}

}  // namespace
}  // namespace tickle
