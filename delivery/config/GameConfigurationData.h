#pragma once
// The game configuration document: the tuning of the mini-games, downloaded from the content
// server. Keys are the field names below, matched by name in any order; absent keys leave zero
// or empty. Table names are matched exactly; the first entry of a name wins.

#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace tickle {

struct LevelSetup {
  int Area = 0;
  int Item = 0;
  int EasySpeed = 0;
  int Hard1Speed = 0;
  int Hard2Speed = 0;
  int ConveyorWidthEasy = 0;
  int ConveyorWidthHard = 0;
  std::string TickleEasyActionsChanceName;
  std::string TickleHardActionsChanceName;
  std::string ExploreActionsChanceName;
  std::string TickleEasyActionsLengthSequenceName;
  std::string TickleHardActionsLengthSequenceName;
  std::string ExploreActionsLengthSequenceName;
  std::string ExploreAttemptsCountName;
  std::string TickleHardAttemptsCountName;
  std::string TickleEasyAttemptsCountName;
  static auto JsonFields() {
    using engine::json::Field;
    using L = LevelSetup;
    return std::tuple{Field("Area", &L::Area),
                      Field("Item", &L::Item),
                      Field("EasySpeed", &L::EasySpeed),
                      Field("Hard1Speed", &L::Hard1Speed),
                      Field("Hard2Speed", &L::Hard2Speed),
                      Field("ConveyorWidthEasy", &L::ConveyorWidthEasy),
                      Field("ConveyorWidthHard", &L::ConveyorWidthHard),
                      Field("TickleEasyActionsChanceName", &L::TickleEasyActionsChanceName),
                      Field("TickleHardActionsChanceName", &L::TickleHardActionsChanceName),
                      Field("ExploreActionsChanceName", &L::ExploreActionsChanceName),
                      Field("TickleEasyActionsLengthSequenceName", &L::TickleEasyActionsLengthSequenceName),
                      Field("TickleHardActionsLengthSequenceName", &L::TickleHardActionsLengthSequenceName),
                      Field("ExploreActionsLengthSequenceName", &L::ExploreActionsLengthSequenceName),
                      Field("ExploreAttemptsCountName", &L::ExploreAttemptsCountName),
                      Field("TickleHardAttemptsCountName", &L::TickleHardAttemptsCountName),
                      Field("TickleEasyAttemptsCountName", &L::TickleEasyAttemptsCountName)};
  }
};

struct Episode {
  int EpisodeNumber = 0;  // informative: lookups go by position
  std::vector<::tickle::LevelSetup> LevelSetup;
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("EpisodeNumber", &Episode::EpisodeNumber),
                      Field("LevelSetup", &Episode::LevelSetup)};
  }
};

struct TickleActionCount {
  std::string SequenceName;
  int Count = 0;
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("SequenceName", &TickleActionCount::SequenceName),
                      Field("Count", &TickleActionCount::Count)};
  }
};

struct TickleActionsChance {
  std::string Name;
  int TapChance = 0;
  int SwipeChance = 0;
  int RubChance = 0;
  static auto JsonFields() {
    using engine::json::Field;
    using T = TickleActionsChance;
    return std::tuple{Field("Name", &T::Name), Field("TapChance", &T::TapChance),
                      Field("SwipeChance", &T::SwipeChance), Field("RubChance", &T::RubChance)};
  }
};

// Carried with the configuration; the games do not read it.
struct ChanceDecreasePercentForActionInRow {
  float SecondInRow = 0;
  float ThirdInRow = 0;
  float FouthInRow = 0;
  static auto JsonFields() {
    using engine::json::Field;
    using C = ChanceDecreasePercentForActionInRow;
    return std::tuple{Field("SecondInRow", &C::SecondInRow), Field("ThirdInRow", &C::ThirdInRow),
                      Field("FouthInRow", &C::FouthInRow)};
  }
};

struct AttemptCount {
  std::string Name;
  int Count = 0;
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("Name", &AttemptCount::Name), Field("Count", &AttemptCount::Count)};
  }
};

struct GameConfigurationData {
  std::vector<Episode> episodes;  // element 0 is episode 1
  std::vector<TickleActionCount> TickleActionCounts;
  std::vector<TickleActionsChance> ActionsChances;
  ::tickle::ChanceDecreasePercentForActionInRow ChanceDecreasePercentForActionInRow;
  std::vector<AttemptCount> AttemptCounts;
  static auto JsonFields() {
    using engine::json::Field;
    using G = GameConfigurationData;
    return std::tuple{Field("episodes", &G::episodes), Field("TickleActionCounts", &G::TickleActionCounts),
                      Field("ActionsChances", &G::ActionsChances),
                      Field("ChanceDecreasePercentForActionInRow", &G::ChanceDecreasePercentForActionInRow),
                      Field("AttemptCounts", &G::AttemptCounts)};
  }

  // The first entry of each name; null when there is none.
  const TickleActionCount* FindActionCount(const std::string& name) const;
  const TickleActionsChance* FindActionsChance(const std::string& name) const;
  const AttemptCount* FindAttemptCount(const std::string& name) const;
};

// Why a level of the configuration could not be played: a table a level names is missing, a count
// below 1, chances that do not add up to 100. Empty when every level can be played.
std::vector<std::string> FindConfigurationProblems(const GameConfigurationData& data);

}  // namespace tickle
