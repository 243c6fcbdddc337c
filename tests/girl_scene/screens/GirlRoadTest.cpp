// The scripted player's road through the girl scene of episode 1, on the whole road's rules: from
// the tickle tutorial to the finish window at 100 % and its collection button, which loads the
// menu; and what the road's first girl scene asks the audio layer to play. Screens of the road
// are saved under girl-screens/ for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/GirlScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "engine/media/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/finish/FinishEpisodeWindow.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "tests/girl_scene/screens/GirlSceneScript.h"

namespace tickle {
namespace {

using testing::GirlSceneScript;
using Type = GirlSceneScript::Type;
namespace backend = services::backend;

std::filesystem::path WholeRoadRules() {
  return engine::testing::ResourcesDir().parent_path() / "services/backend/rules/whole-road-start.json";
}

// The road's settings for one test, cleared however it ends.
struct RoadSettings {
  RoadSettings() {
    engine::Settings::Get().Set("backend.rules", WholeRoadRules().string());
    engine::Settings::Get().Set("clock.start", 1780315200);
  }
  ~RoadSettings() {
    engine::Settings::Get().ClearOverride("backend.rules");
    engine::Settings::Get().ClearOverride("clock.start");
  }
};

// The start may differ from the packaged rules in its balances only (and the road it declares),
// and must hold what the road needs: crystals for the refill and coin bundles, and no energy, so the
// first start is refused.
TEST(GirlRoadRulesTest, TheWholeRoadStartIsThePackagedRulesWithItsOwnBalancesOnly) {
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return nlohmann::json::parse(in, nullptr, false);
  };
  nlohmann::json start = read(WholeRoadRules());
  nlohmann::json packaged = read(backend::Rules::DefaultPath());
  ASSERT_FALSE(start.is_discarded());
  ASSERT_FALSE(packaged.is_discarded());
  EXPECT_GE(start["newAccount"]["HC"].get<int>(),
            start["energy"]["refillPrice"].get<int>() +
                3 * start["shop"]["coinsBundles"][0]["price"].get<double>());
  EXPECT_LT(start["newAccount"]["energy"].get<int>(), start["energy"]["startLevelCost"].get<int>());
  for (const char* balance : {"SC", "HC", "energy"})
    start["newAccount"][balance] = packaged["newAccount"][balance];
  // It also says whose it is: the scripted player plays the whole road of episode 1 on it.
  EXPECT_EQ(start["autoplayRoad"], "whole-episode-1");
  start.erase("autoplayRoad");
  EXPECT_EQ(start, packaged) << "the whole road's start drifted from the packaged rules";
  std::string error;
  EXPECT_TRUE(backend::Rules::Load(WholeRoadRules(), &error)) << error;
}

// What the road saw, step by step.
struct RoadSeen {
  std::vector<std::string> scenes;
  std::set<std::string> shots;
  std::string finishStars;
  long long winVideoFrames = 0;
  bool menuAfterCollection = false;
  // The dimmed backdrop shows with the energy popup only.
  bool backdropUnderPopup = false, backdropOverCircle = true;
};

// Started in the girl scene on a fresh data folder, the player plays the whole girl-scene half of
// episode 1: the tutorial, every item bought in order and its easy game won, free play after the
// first area, a refill for the refused start and coin bundles for the shortages, then the win
// video, the finish window with the episode's stars and its collection button into the menu.
TEST(GirlScreensTest, TheScriptedPlayerPlaysTheWholeEpisodeToTheFinishWindowAndOnToTheCollection) {
  RoadSettings settings;
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  s.tuneRules = [](backend::Rules& rules) {
    std::string error;
    auto road = backend::Rules::Load(WholeRoadRules(), &error);
    ASSERT_TRUE(road) << error;
    rules = *road;
  };
  std::shared_ptr<testing::ScriptTransport> sent;
  RoadSeen seen;
  int settled = 0, interfaceFrames = 0, unloadedFrames = 0;
  auto shot = [&](GirlSceneScript& s, const std::string& name) {
    if (seen.shots.insert(name).second) s.Shot("road_" + name);
  };
  s.Add("to the menu through the finish window", [&](GirlSceneScript& s) {
    if (!sent) sent = s.transport;
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (seen.scenes.empty() || seen.scenes.back() != scene) {
      seen.scenes.push_back(scene);
      settled = 0;
    }
    ++settled;
    if (scene == "MenuScene") {
      seen.menuAfterCollection = autoplay::GirlRoadRunDone().toCollectionPressed;
      return true;
    }
    if (scene == "FreeplayGameScene" && settled == 1800) shot(s, "freeplay");
    if (scene != "GirlScene") return false;
    if (auto* overlap = s.Resolve<GirlSceneOverlapVideoPlayer>();
        overlap && overlap->IsShowing() && autoplay::GirlRoadRunDone().freeplayPlayed)
      ++seen.winVideoFrames;  // counted again from each scene start: the last one is the win video's
    if (settled == 1) seen.winVideoFrames = 0;
    if (autoplay::View::Showing("RefillEnergyButton") && !seen.shots.count("energy_popup")) {
      seen.backdropUnderPopup = s.Drawn("EnergyPopupBackdrop") != nullptr;
      shot(s, "energy_popup");
    }
    auto* root = s.Root();
    auto* ui = s.Find("Canvas/Workspace/GirlSceneInterface");
    const bool shown = root && !root->IsBusy() && ui && engine::CanvasGroup::EffectiveAlpha(*ui) > 0.99f;
    interfaceFrames = shown ? interfaceFrames + 1 : 0;
    // The finish window once the loading screens (and their fade) and the rate prompt have gone.
    auto* loading = s.Resolve<LoadingScreenController>();
    unloadedFrames = loading && loading->GlobalLock() == 0 ? unloadedFrames + 1 : 0;
    autoplay::View view;
    if (autoplay::View::Showing("ToCollectionButton") && interfaceFrames > 30 && unloadedFrames > 60 &&
        !autoplay::WhereArea(view, "RateUsLaterButton") && !seen.shots.count("finish")) {
      if (auto* model = s.Resolve<FinishEpisodeWindowModel>()) seen.finishStars = model->EarnedStars();
      shot(s, "finish");
    }
    // The areas and the circle as the player sees them on the way to the second area.
    if (interfaceFrames > 15 && autoplay::GirlRoadRunDone().freeplayPlayed) {
      if (root->CurrentControllerType() == Type::GirlAreas) shot(s, "areas");
      if (root->CurrentControllerType() == Type::Inventory && seen.shots.count("areas") &&
          !seen.shots.count("circle")) {
        seen.backdropOverCircle = s.Drawn("EnergyPopupBackdrop") != nullptr;
        shot(s, "circle");
      }
    }
    return false;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 130000, true), 0);

  // The scenes in order: the tutorial, sixteen easy games and free play, back each time.
  ASSERT_GE(seen.scenes.size(), 2u);
  EXPECT_EQ(seen.scenes[1], "TickleGameTutorialScene");
  EXPECT_EQ(std::count(seen.scenes.begin(), seen.scenes.end(), "TickleGameScene"), 16);
  EXPECT_EQ(std::count(seen.scenes.begin(), seen.scenes.end(), "FreeplayGameScene"), 1);
  EXPECT_EQ(seen.scenes.back(), "MenuScene");
  EXPECT_TRUE(seen.menuAfterCollection);

  // The backend's books: every item owned and every easy level starred.
  ASSERT_TRUE(sent);
  const backend::Json info = sent->LastReply("getGirlSceneEpisodeInfo");
  const backend::Json& result = info.contains("FunctionResult") ? info["FunctionResult"] : info;
  int items = 0, easyStars = 0;
  for (int area = 1; area <= 4; ++area)
    for (const auto& item : result.value("area" + std::to_string(area) + "Items", backend::Json::array())) {
      ++items;
      easyStars += item.value("easyStarsCount", 0);
      EXPECT_TRUE(item.value("isItemAvailable", false)) << item.dump();
      EXPECT_GT(item.value("easyStarsCount", 0), 0) << item.dump();
    }
  EXPECT_EQ(items, 16);
  // Bought in order, the first item of each area being owned from the start (an item asked for
  // twice was refused for coins the first time, and bought after the shop).
  std::vector<std::string> bought;
  for (const auto& args : sent->Arguments("purchaseItem"))
    for (const auto& [key, value] : args.items())
      if (value.is_string() && value.get<std::string>().rfind("E1Z", 0) == 0) bought.push_back(value);
  bought.erase(std::unique(bought.begin(), bought.end()), bought.end());
  EXPECT_EQ(bought, (std::vector<std::string>{"E1Z1I1", "E1Z1I2", "E1Z1I3", "E1Z2I2", "E1Z2I3", "E1Z2I4",
                                              "E1Z3I2", "E1Z3I5", "E1Z3I6", "E1Z4I2", "E1Z4I3", "E1Z4I7"}));
  for (const auto& args : sent->Arguments("startLevel")) EXPECT_EQ(args.value("gameLetter", ""), "E");
  // One start refused for energy, then refilled; free play charged at its start and its minute.
  EXPECT_EQ(sent->Arguments("startLevel").size(), 17u);
  EXPECT_EQ(sent->Arguments("refillEnergy").size(), 1u);
  EXPECT_TRUE(autoplay::ShopSteps::RunDone().energyRefilled);
  EXPECT_GE(sent->Arguments("spendEnergyFreeplay").size(), 2u);
  EXPECT_TRUE(autoplay::GirlRoadRunDone().freeplayPlayed);
  EXPECT_GE(autoplay::GirlRoadRunDone().coinBundlesBought, 1) << "the coins ran short on the way";

  // The win video played before the finish window, which showed the episode's stars.
  EXPECT_GT(seen.winVideoFrames, 60);
  EXPECT_EQ(seen.finishStars, std::to_string(easyStars) + "/96");
  EXPECT_TRUE(seen.backdropUnderPopup);
  EXPECT_FALSE(seen.backdropOverCircle);
  for (const char* name : {"areas", "circle", "freeplay", "energy_popup", "finish"})
    EXPECT_TRUE(seen.shots.count(name)) << name;
}

// The scripted player's girl scene on a fresh data folder, up to the tickle tutorial it opens:
// what the scene asks the audio layer to play. The story speaks, the areas screen has its music,
// and every press and screen change sounds.
TEST(GirlRoadSoundsTest, TheScriptedPlayersGirlSceneHearsItsClicksItsMusicAndItsStory) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  engine::RecordingAudioOutput* rec = nullptr;
  std::vector<engine::AudioEvent> heard;  // the plays of the girl scene
  bool inGirlScene = false;
  s.Add("to the tickle tutorial", [&](GirlSceneScript&) {
    if (!rec) rec = &engine::Audio().Record();
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (scene == "GirlScene" && s.Root()) inGirlScene = true;
    if (scene != "TickleGameTutorialScene") return false;
    for (const auto& e : rec->Played()) heard.push_back(e);
    return inGirlScene;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 20000, true), 0);

  std::map<std::string, int> clicks;
  std::vector<std::string> music;
  float storyVolume = 0;
  for (const auto& e : heard) {
    if (e.source == "InterfaceAudioSource") ++clicks[e.clip];
    if (e.source == "MusicAudioSource") music.push_back(e.clip + (e.loop ? " looping" : ""));
    if (e.source == "OverlapVideoPlayer") storyVolume = std::max(storyVolume, e.volume);
  }
  // The presses on the way: an area, the circle's owned item; and the screens' own sounds.
  for (const char* key : {"DefaultClickSound", "GirlAreaClickSound", "GirlAreasFillingSound",
                          "ShowInventoryCircleSound", "InventoryCircleFillingSound", "InventoryItemSelectedSound"})
    EXPECT_GE(clicks[key], 1) << key << " in " << ::testing::PrintToString(clicks);
  EXPECT_EQ(music, std::vector<std::string>{"I looping"}) << "the girl scene's track (Music/E1/I), once, looping";
  EXPECT_GT(storyVolume, 0.f) << "the story was muted";
}

}  // namespace
}  // namespace tickle
