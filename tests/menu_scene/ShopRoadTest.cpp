// The scripted player's road through the shop and the energy popup, the whole game running headless
// against the in-process backend: on a start with crystals to spare and no energy, it opens the shop
// through the crystals counter, shows the three tabs, buys a coin bundle and closes the shop; in the
// girl scene the refused game start opens the energy popup, where it refills. The backend's books
// are read at each step; the tabs and the popup are checked as drawn and saved for a person to see.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/ScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "scene_switch/SceneLoading.h"
#include "services/backend/BackendService.h"
#include "services/backend/Database.h"
#include "services/backend/Rules.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

using autoplay::ShopSteps;
using autoplay::View;
namespace backend = services::backend;

std::filesystem::path OutputDir() { return engine::testing::PictureDir("menu_scene"); }

std::filesystem::path RulesDir() {
  const char* resources = std::getenv("TICKLE_RESOURCES");
  return std::filesystem::path(resources ? resources : "resources").parent_path() / "services/backend/rules";
}
std::filesystem::path ShopRoadRules() { return RulesDir() / "crystals-no-energy-start.json"; }

// The one player's books as the backend keeps them.
struct Books {
  int coins = 0, crystals = 0, energy = 0;
};
std::optional<Books> ReadBooks(const std::filesystem::path& database) {
  std::string error;
  auto db = backend::Database::OpenReader(database, &error);
  if (!db) return std::nullopt;
  Books b;
  auto& currencies = db->Prepare("SELECT code, amount FROM currencies");
  int rows = 0;
  while (currencies.Step()) {
    ++rows;
    if (currencies.Text(0) == "SC") b.coins = static_cast<int>(currencies.Int(1));
    if (currencies.Text(0) == "HC") b.crystals = static_cast<int>(currencies.Int(1));
  }
  auto& energy = db->Prepare("SELECT energy FROM accounts");
  if (!energy.Step()) return std::nullopt;
  b.energy = static_cast<int>(energy.Int(0));
  db->ResetAll();
  return rows ? std::optional<Books>(b) : std::nullopt;
}

struct RoadSeen {
  std::map<std::string, std::vector<std::string>> problems;  // moment -> what the screen check found
  std::map<std::string, Books> books;                        // step -> the backend's books then
  std::map<std::string, long long> takenAt;                  // moment -> frame
  std::string scenes;
};

// Watches the run frame by frame: each screen of the road is checked and saved once it has stood
// a little while (its show animation over); the backend's books are read around each purchase.
class ShopRoadWatcher : public IFrontEnd, public RoadSeen {
 public:
  ShopRoadWatcher(std::filesystem::path database, RoadSeen& out)
      : database_(std::move(database)), out_(out) {}
  ~ShopRoadWatcher() override { out_ = *this; }

  engine::Status Start(const Options&) override { return engine::Ok(); }
  bool PollEvents() override {
    // The road's end: the refill made and its popup closed.
    return !(ShopSteps::RunDone().energyRefilled && !View::Showing("RefillEnergyButton"));
  }
  void Present() override {
    ++frame_;
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (scenes.size() < scene.size() || scenes.compare(scenes.size() - scene.size(), scene.size(), scene))
      scenes += " " + scene;
    const bool shopOpen = View::Showing("CloseShopButton");
    Stood("shop_crystals", shopOpen && View::Showing("CrystalsBundle(1)"));
    Stood("shop_best_offers", shopOpen && View::Showing("BestOffersBundle(1)"));
    Stood("shop_coins", shopOpen && View::Showing("CoinsBundle(1)"));
    Stood("energy_popup", View::Showing("RefillEnergyButton") && !View::Showing("BuyButton"));
    Stood("shop_after_shortage", shopOpen && ShopSteps::RunDone().shopOpenedByShortage);
    // The refused start's notice, whose yes opens the energy popup.
    Stood("energy_shortage", scene == "GirlScene" && View::Showing("YesButton"));
    if (shopOpen && !books.count("before_bundle")) Read("before_bundle");
    if (ShopSteps::RunDone().coinsBought && !shopOpen) Read("after_bundle");
    if (View::Showing("RefillEnergyButton") && !ShopSteps::RunDone().energyRefilled) Read("before_refill");
    if (ShopSteps::RunDone().energyRefilled) Read("after_refill");
  }

 private:
  void Read(const std::string& step) {
    if (books.count(step)) return;
    if (auto b = ReadBooks(database_)) books[step] = *b;
  }
  // A screen is taken once it has stood this many frames in a row.
  void Stood(const std::string& name, bool shown) {
    int& frames = standing_[name];
    frames = shown ? frames + 1 : 0;
    if (frames != 30 || problems.count(name)) return;
    takenAt[name] = frame_;
    engine::Canvas::ForceUpdateCanvases();
    // The tab strip's curtain is pulled aside to no width once the shop is open.
    engine::testing::ScreenCheck screen(engine::testing::ScreenCheck::Options{{"TabsMask"}});
    screen.Render();
    problems[name] = {};
    for (const std::string& problem : screen.Problems()) {
      // The energy popup stands over the girl scene with no backdrop: what lies under it shows
      // around it on purpose, so only its own faults count.
      const bool over = problem.find(" overlaps ") != std::string::npos ||
                        problem.find(" is drawn over text ") != std::string::npos;
      if (name == "energy_popup" && over) continue;
      problems[name].push_back(problem);
    }
    engine::OffscreenRenderer renderer(960, 540);
    if (!renderer.ok()) return;
    renderer.Render();
    static_cast<void>(renderer.SavePng(OutputDir() / ("shop_road_" + name + ".png")));
  }

  std::filesystem::path database_;
  RoadSeen& out_;
  std::map<std::string, int> standing_;
  long long frame_ = 0;
};

class ShopRoadTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    autoplay::ResetMenuPlayer();
    LoginErrorMessage::LocalizedErrorMessage.clear();
  }
  void TearDown() override {
    if (std::getenv("MENU_DEBUG"))
      if (std::ifstream log(dataDir() / "LocalLogFile" / "TempLog.txt"); log) std::cerr << log.rdbuf();
    engine::Settings::Get().ClearOverride("backend.rules");
    autoplay::ResetMenuPlayer();
    EngineFixture::TearDown();
  }
};

TEST(ShopRoadRulesTest, TheShopRoadStartIsThePackagedRulesWithCrystalsToSpareAndNoEnergyOnly) {
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in, nullptr, false);
  };
  nlohmann::json start = read(ShopRoadRules());
  nlohmann::json packaged = read(backend::Rules::DefaultPath());
  ASSERT_FALSE(start.is_discarded());
  ASSERT_FALSE(packaged.is_discarded());
  // A coin bundle and a refill, but not episode 2; a game start that needs more energy than there is.
  const int crystals = start["newAccount"]["HC"].get<int>();
  EXPECT_GE(crystals, start["shop"]["coinsBundles"][0]["price"].get<double>() +
                          start["energy"]["refillPrice"].get<int>());
  EXPECT_LT(crystals, start["episodes"][1]["price"].get<int>());
  EXPECT_LT(start["newAccount"]["energy"].get<int>(), start["energy"]["startLevelCost"].get<int>());
  start["newAccount"]["HC"] = packaged["newAccount"]["HC"];
  start["newAccount"]["energy"] = packaged["newAccount"]["energy"];
  EXPECT_EQ(start, packaged) << "the shop road's start drifted from the packaged rules";
  std::string error;
  EXPECT_TRUE(backend::Rules::Load(ShopRoadRules(), &error)) << error;
}

// The road is played on its own start only: the other roads' rules leave it out.
TEST(ShopRoadRulesTest, TheRoadIsPossibleOnItsOwnStartOnly) {
  const struct {
    std::string rules;  // empty: the packaged rules
    bool possible;
  } cases[] = {{"", false},
               {(RulesDir() / "rich-crystals-start.json").string(), false},
               {ShopRoadRules().string(), true}};
  for (const auto& c : cases) {
    if (c.rules.empty())
      engine::Settings::Get().ClearOverride("backend.rules");
    else
      engine::Settings::Get().Set("backend.rules", c.rules);
    EXPECT_EQ(ShopSteps::Possible(), c.possible) << (c.rules.empty() ? "packaged" : c.rules);
  }
  engine::Settings::Get().ClearOverride("backend.rules");
}

TEST_F(ShopRoadTest, ThePlayerBuysCoinsInTheShopAndRefillsEnergyAfterARefusedStart) {
  const auto rules = ShopRoadRules();
  ASSERT_TRUE(std::filesystem::exists(rules)) << rules;
  engine::Settings::Get().Set("backend.rules", rules.string());
  const backend::Rules start = *backend::Rules::Load(rules, nullptr);
  Options o;
  o.headless = true;
  o.fixedDt = true;
  o.autoplay = true;
  o.dataDir = dataDir().string();
  o.frames = 15000;  // far more than the road needs
  RoadSeen seen;
  std::string stopReason;
  {
    GameApp app(o);
    app.SetFrontEnd(std::make_unique<ShopRoadWatcher>(dataDir() / backend::kDefaultDatabaseFileName, seen));
    app.Run();
    stopReason = app.stopReason() + ", scenes:" + seen.scenes;
  }
  const ShopSteps::Done& done = ShopSteps::RunDone();
  EXPECT_TRUE(done.shopOpened && done.coinsBought && done.shopClosed) << stopReason;
  // Episode 2 is beyond the start's crystals: the shortage's offer opens the shop too.
  EXPECT_EQ(autoplay::MenuPlayerPurchase(), autoplay::MenuPurchase::Refused);
  EXPECT_TRUE(done.shopOpenedByShortage) << stopReason;
  ASSERT_TRUE(done.energyRefilled) << stopReason;

  for (const char* moment : {"shop_crystals", "shop_best_offers", "shop_coins", "shop_after_shortage",
                             "energy_shortage", "energy_popup"}) {
    auto it = seen.problems.find(moment);
    ASSERT_NE(it, seen.problems.end()) << "never shown: " << moment << "; " << stopReason;
    std::string all;
    for (const auto& p : it->second) all += p + "\n";
    EXPECT_TRUE(it->second.empty()) << moment << ":\n" << all;
  }

  // The crystals counter opens the shop on its own tab; the others follow, and the popup after the notice.
  EXPECT_LT(seen.takenAt.at("shop_crystals"), seen.takenAt.at("shop_best_offers"));
  EXPECT_LT(seen.takenAt.at("shop_best_offers"), seen.takenAt.at("shop_coins"));
  EXPECT_LT(seen.takenAt.at("shop_coins"), seen.takenAt.at("shop_after_shortage"));
  EXPECT_LT(seen.takenAt.at("energy_shortage"), seen.takenAt.at("energy_popup"));

  for (const char* step : {"before_bundle", "after_bundle", "before_refill", "after_refill"})
    ASSERT_TRUE(seen.books.count(step)) << "the books were not read " << step;
  const Books& b0 = seen.books.at("before_bundle");
  const Books& b1 = seen.books.at("after_bundle");
  const backend::ShopBundle& bundle = start.coinsBundles.front();
  EXPECT_EQ(b1.crystals, b0.crystals - static_cast<int>(bundle.price));
  EXPECT_EQ(b1.coins, b0.coins + bundle.currencyCount);
  const Books& r0 = seen.books.at("before_refill");
  const Books& r1 = seen.books.at("after_refill");
  EXPECT_LT(r0.energy, start.startLevelCost) << "the popup opened with energy to start a game";
  EXPECT_EQ(r1.crystals, r0.crystals - start.refillPrice);
  EXPECT_EQ(r1.energy, start.newAccountMaximumEnergy);
}

}  // namespace
}  // namespace tickle
