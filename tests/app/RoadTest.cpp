// The whole road, played in process as `tickle --headless --fixed-dt --autoplay --road-screens DIR`
// plays it: every screen it meets passes the screen checks while it is up, and at the road's end
// the backend, the screen and the analytics file tell the same story.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/RoadScreens.h"
#include "app/autoplay/ExploreScenePlayer.h"
#include "app/autoplay/GirlScenePlayer.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/RoadRules.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "engine/platform/Settings.h"
#include "games/explore/layout/ExploreEndGameWindowLayout.h"
#include "games/tickle/layout/TickleEndGameWindowLayout.h"
#include "tests/app/RoadBooks.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

using ::testing::IsEmpty;

// The roads start at noon of a fixed day, so that no run meets a midnight of the daily reward.
constexpr const char* kRoadClockStart = "1780315200";
// Game time the road may take at most (it takes far less).
constexpr double kRoadSeconds = 3600;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  const char* name_;
};

class RoadTest : public engine::testing::EngineFixture {};

// The whole road is the one its rules file declares, whatever the file is called; the other roads'
// rules, and a file of the whole road's name that does not declare it, leave it out.
TEST_F(RoadTest, TheWholeRoadIsPlayedOnRulesThatDeclareItOnly) {
  const auto rulesDir = testing::WholeRoadRulesFile().parent_path();
  std::ifstream in(testing::WholeRoadRulesFile());
  auto json = nlohmann::json::parse(in);
  const auto declaring = dataDir() / "renamed.json";
  std::ofstream(declaring) << json.dump();
  json.erase("autoplayRoad");
  std::filesystem::create_directories(dataDir() / "silent");
  const auto silent = dataDir() / "silent" / "whole-road-start.json";
  std::ofstream(silent) << json.dump();
  const struct {
    std::filesystem::path rules;  // empty: the packaged rules
    bool whole;
  } cases[] = {{"", false},
               {rulesDir / "rich-crystals-start.json", false},
               {rulesDir / "crystals-no-energy-start.json", false},
               {testing::WholeRoadRulesFile(), true},
               {declaring, true},
               {silent, false}};
  for (const auto& c : cases) {
    if (c.rules.empty())
      engine::Settings::Get().ClearOverride("backend.rules");
    else
      engine::Settings::Get().Set("backend.rules", c.rules.string());
    EXPECT_EQ(autoplay::WholeRoadOfEpisodeOne(), c.whole) << c.rules;
  }
  engine::Settings::Get().ClearOverride("backend.rules");
}

// What the scenes' own screen tests leave out of their checks, screen by screen.
engine::testing::ScreenCheck::Options ChecksOf(const std::string& screen) {
  engine::testing::ScreenCheck::Options o;
  // The tab strip's curtain is pulled aside to no width once the shop is open.
  if (screen.starts_with("shop-")) o.ignore.insert("TabsMask");
  // A locked episode's tile is shaded over its texts.
  if (screen == "menu-home" || screen == "girl-screen") o.ignore.insert("Shade");
  if (screen.starts_with("tickle-game-end-"))
    o.ignore.insert(std::begin(kTickleEndWindowDecorations), std::end(kTickleEndWindowDecorations));
  if (screen.starts_with("explore-game-end-"))
    o.ignore.insert(std::begin(kExploreEndWindowDecorations), std::end(kExploreEndWindowDecorations));
  return o;
}

// Problems that are the screen's design rather than faults.
bool ByDesign(const std::string& screen, const std::string& problem) {
  const bool over = problem.find(" overlaps ") != std::string::npos ||
                    problem.find(" is drawn over text ") != std::string::npos;
  // The energy popup stands over the girl scene with no backdrop: what lies under it shows
  // around it on purpose, so only its own faults count.
  if (screen == "energy-popup" && over && problem.rfind("EnergyPopupCanvas/", 0) == 0 &&
      problem.find("EnergyPopupCanvas/", 1) == std::string::npos)
    return true;
  // A conveyor's coming actions wait beyond the right edge of the screen.
  if (problem.find("Conveyor/Strip/") != std::string::npos &&
      problem.find(" is drawn outside the screen ") != std::string::npos)
    return true;
  // The tutorial's window points at the conveyor it explains.
  if (screen == "tickle-tutorial" && over && problem.find("TutorialPopupWindow") != std::string::npos &&
      problem.find("Conveyor") != std::string::npos)
    return true;
  return false;
}

// The whole road on a phone in `language`: a translation cut in its box, or laid over its
// neighbour, fails the screen it is drawn on.
void PlayTheWholeRoad(const std::filesystem::path& dataDir, const char* language) {
  ScopedEnv rules("TICKLE_SETTING_BACKEND_RULES", testing::WholeRoadRulesFile().string());
  ScopedEnv clock("TICKLE_SETTING_CLOCK_START", kRoadClockStart);
  // A fresh data folder takes the phone's language.
  ScopedEnv phone("TICKLE_SETTING_SYSTEM_LANGUAGE", language);
  const auto screens = dataDir / "screens";
  Options o;
  o.headless = o.fixedDt = o.autoplay = o.report = true;
  o.dataDir = (dataDir / "data").string();
  o.roadScreens = screens.string();
  o.seconds = kRoadSeconds;

  // A road of its own: nothing the players remember from another test's run.
  autoplay::ResetMenuPlayer();
  autoplay::ResetGirlRoad();
  autoplay::ForgetFreeplayStartedAlone();
  autoplay::ForgetTickleGameRestart();
  // Each screen is checked as the road meets it, while the scene is up.
  std::map<std::string, std::vector<std::string>> problems;
  RoadScreens::OnScreen() = [&](const std::string& name) {
    engine::testing::ScreenCheck screen(ChecksOf(name));
    screen.Render();
    auto& found = problems[name];
    for (const auto& problem : screen.Problems())
      if (!ByDesign(name, problem)) found.push_back(problem);
  };
  ::testing::internal::CaptureStdout();
  GameApp app(o);
  const int status = app.Run();
  const std::string out = ::testing::internal::GetCapturedStdout();
  RoadScreens::OnScreen() = nullptr;

  EXPECT_EQ(status, 0);
  for (const auto& [screen, found] : problems) EXPECT_THAT(found, IsEmpty()) << "on the screen " << screen;
  ASSERT_EQ(app.stopReason(), "road-end") << out;
  for (const char* screen :
       {"privacy-window", "daily-reward", "menu-home", "settings", "shop-best-offers", "shop-coins",
        "girl-screen", "girl-scene-areas", "item-circle-ArmpitsArea", "item-circle-BellyArea",
        "item-circle-HipsArea", "item-circle-FootsArea", "tickle-tutorial", "tickle-game",
        "tickle-game-end-win", "energy-popup", "free-play", "finish-window", "collection"}) {
    EXPECT_TRUE(problems.count(screen)) << "the road never met the screen " << screen;
    EXPECT_TRUE(std::filesystem::exists(screens / (std::string(screen) + ".png"))) << screen;
  }
  EXPECT_TRUE(problems.count("media-viewer-video") || problems.count("media-viewer-image"))
      << "the road never opened the media viewer";

  testing::RoadBooks books;
  ASSERT_EQ(
      testing::RoadBooks::Read(books, dataDir / "data" / "backend.sqlite3",
                               dataDir / "data" / "AnalyticsEvents.jsonl", out, testing::WholeRoadRules()),
      "");
  EXPECT_THAT(books.Mismatches(testing::WholeRoadRules()), IsEmpty()) << out;
  // The road bought its way through episode 1: every item of every area is owned (the first of
  // each is owned from the start).
  const auto* episode = testing::WholeRoadRules().Episode(1);
  ASSERT_TRUE(episode);
  for (int area = 1; area <= services::backend::kAreaCount; ++area) {
    const auto& items = episode->areas[static_cast<std::size_t>(area - 1)];
    for (std::size_t i = 1; i < items.size(); ++i) {
      const std::string id = services::backend::ItemId(1, area, items[i]);
      EXPECT_NE(std::find(books.inventory.begin(), books.inventory.end(), id), books.inventory.end()) << id;
    }
  }
}

TEST_F(RoadTest, EveryScreenOfTheWholeRoadPassesTheScreenChecksAndItsBooksBalanceAtTheEnd) {
  PlayTheWholeRoad(dataDir(), "English");
}

// The settings' language switch goes to the other language and back: the road plays in Russian.
TEST_F(RoadTest, InRussianEveryScreenOfTheWholeRoadPassesTheScreenChecksAndItsBooksBalanceAtTheEnd) {
  PlayTheWholeRoad(dataDir(), "Russian");
}

}  // namespace
}  // namespace tickle
