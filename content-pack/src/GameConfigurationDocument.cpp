/*
 * Turns the content table into the JSON game configuration: a level setup for each item of each
 * area, followed by the tables that those setups refer to. LevelSetup works out a difficulty step
 * and uses it to pick table rows, storing their names only. Because the same arrays are written
 * out afterwards, a name used in a setup is present in the document. The ordered JSON type keeps
 * keys as inserted, so equal tables give equal text.
 */
#include "content-pack/src/GameConfigurationDocument.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace contentpack {
namespace {

using Json = nlohmann::ordered_json;

struct Chance {
  const char* name;
  int tap, swipe, rub;
};
// LevelSetup picks rows by index, so reordering or adding rows changes the mix that existing
// levels get.
constexpr std::array<Chance, 5> kChances{{{"tap", 50, 25, 25},
                                          {"midi tap", 40, 40, 20},
                                          {"swap", 25, 50, 25},
                                          {"midi swap", 25, 40, 35},
                                          {"rub", 30, 30, 40}}};
// Position matters here: the first four rows serve the explore games by step, and the two tickle
// rows are reached through the index constants below.
constexpr std::array<std::pair<const char*, int>, 10> kCounts{{{"super short", 4},
                                                               {"short", 5},
                                                               {"mini medium", 6},
                                                               {"medium", 7},
                                                               {"vast medium", 9},
                                                               {"normal", 11},
                                                               {"normal more", 14},
                                                               {"long", 16},
                                                               {"easy tickle", 20},
                                                               {"hard tickle", 20}}};
// The tickle games are as long as the backend counts them when it gives their stars (its rules'
// gestures per easy and hard level): a perfect game earns three. A count is the icons of one
// conveyor; the hard game's two conveyors together make its 40.
constexpr std::size_t kEasyTickleCount = 8, kHardTickleCount = 9;
// Sorted by rising count, since LevelSetup lowers the index to make a level harder.
constexpr std::array<std::pair<const char*, int>, 6> kAttempts{
    {{"very few", 2}, {"few", 3}, {"some", 4}, {"rather", 5}, {"not much", 6}, {"much", 7}}};

// Later items and later episodes play a little faster and longer, with fewer attempts.
Json LevelSetup(int episode, int area, int item, int position) {
  // Zero for the first item of an area in episode 1; the third item in episode 2 gives 2 + 1 = 3.
  // It must not be negative, because it ends up in unsigned table indexes.
  const int step = position + (episode - 1);
  // Wraps round the table: step 5 picks row 0 of the five chances again.
  auto pick = [](const auto& table, int i) { return table[static_cast<std::size_t>(i) % table.size()]; };
  // At step 3 the easy speed is 180, the easy conveyor 370 wide, and the explore game gets
  // "medium" length with "few" attempts. Widths stop shrinking at step 5, while speeds keep
  // growing. The min and max calls keep the indexes inside their tables.
  return Json{
      {"Area", area},
      {"Item", item},
      {"EasySpeed", 120 + 20 * step},
      {"Hard1Speed", 150 + 20 * step},
      {"Hard2Speed", 160 + 20 * step},
      {"ConveyorWidthEasy", 400 - 10 * std::min(step, 5)},
      {"ConveyorWidthHard", 380 - 10 * std::min(step, 5)},
      {"TickleEasyActionsChanceName", pick(kChances, step).name},
      {"TickleHardActionsChanceName", pick(kChances, step + 1).name},
      {"ExploreActionsChanceName", pick(kChances, area).name},
      {"TickleEasyActionsLengthSequenceName", kCounts[kEasyTickleCount].first},
      {"TickleHardActionsLengthSequenceName", kCounts[kHardTickleCount].first},
      {"ExploreActionsLengthSequenceName", kCounts[static_cast<std::size_t>(std::min(step, 3))].first},
      {"ExploreAttemptsCountName", kAttempts[static_cast<std::size_t>(std::max(0, 4 - step))].first},
      {"TickleHardAttemptsCountName", kAttempts[static_cast<std::size_t>(std::max(0, 3 - step))].first},
      {"TickleEasyAttemptsCountName", kAttempts[static_cast<std::size_t>(std::max(1, 5 - step))].first}};
}

}  // namespace

std::string MakeGameConfigurationDocument(const ContentTable& table) {
  Json doc;
  // Set up as an array at once, so that a table without episodes gives an empty list and not null.
  doc["episodes"] = Json::array();
  for (const auto& ep : table.episodes) {
    Json setups = Json::array();
    // The position restarts at 0 in each area, so every area begins at its episode's easiest step.
    for (const auto& [area, items] : ep.areas)
      for (std::size_t i = 0; i < items.size(); ++i)
        setups.push_back(LevelSetup(ep.episode, AreaNumber(area), ItemNumber(items[i]), static_cast<int>(i)));
    doc["episodes"].push_back(Json{{"EpisodeNumber", ep.episode}, {"LevelSetup", std::move(setups)}});
  }
  doc["TickleActionCounts"] = Json::array();
  for (auto& [name, count] : kCounts)
    doc["TickleActionCounts"].push_back(Json{{"SequenceName", name}, {"Count", count}});
  doc["ActionsChances"] = Json::array();
  for (auto& c : kChances)
    doc["ActionsChances"].push_back(
        Json{{"Name", c.name}, {"TapChance", c.tap}, {"SwipeChance", c.swipe}, {"RubChance", c.rub}});
  doc["ChanceDecreasePercentForActionInRow"] =
      Json{{"SecondInRow", 20}, {"ThirdInRow", 40}, {"FouthInRow", 100}};
  doc["AttemptCounts"] = Json::array();
  for (auto& [name, count] : kAttempts)
    doc["AttemptCounts"].push_back(Json{{"Name", name}, {"Count", count}});
  return doc.dump(2) + "\n";
}

}  // namespace contentpack
