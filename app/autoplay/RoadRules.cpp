#include "app/autoplay/RoadRules.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"
#include "services/backend/Rules.h"

namespace tickle::autoplay {

namespace {

// The road a rules file is made for, as it declares it; the backend itself does not read it.
constexpr const char* kRoadKey = "autoplayRoad";
constexpr const char* kWholeRoadOfEpisodeOne = "whole-episode-1";

RoadRules Read(const std::filesystem::path& path) {
  RoadRules road;
  std::string error;
  if (auto rules = services::backend::Rules::Load(path, &error))
    road.shopAndEnergy = !rules->coinsBundles.empty() &&
                         rules->newAccount.hc >= rules->coinsBundles.front().price + rules->refillPrice &&
                         rules->newAccount.eg < rules->newAccountMaximumEnergy;
  if (auto text = engine::File::ReadAllText(path)) {
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    road.wholeRoadOfEpisodeOne =
        json.is_object() && json.contains(kRoadKey) && json[kRoadKey] == kWholeRoadOfEpisodeOne;
  }
  return road;
}

}  // namespace

const RoadRules& RulesOfThisRun() {
  static std::string readPath;
  static RoadRules road;
  static bool read = false;
  const std::string path = engine::Settings::Get().GetString("backend.rules");
  if (read && path == readPath) return road;
  read = true;
  readPath = path;
  road = Read(path.empty() ? services::backend::Rules::DefaultPath() : std::filesystem::path(path));
  return road;
}

bool WholeRoadOfEpisodeOne() { return RulesOfThisRun().wholeRoadOfEpisodeOne; }

}  // namespace tickle::autoplay
