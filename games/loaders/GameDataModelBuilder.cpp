/*
 * Looks up one level in the configuration tables and builds a game model only after checking that
 * the level can be played. Both model getters take the same path: find the level setup, check the
 * tables it names, then construct. They set the error key before each step that can fail, so an
 * early return leaves the matching key behind.
 */
#include "games/loaders/GameDataModelBuilder.h"

#include "core/logging/Log.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/tickle/TickleGameFlow.h"

namespace tickle {

namespace {
constexpr Log kLog{"GameDataModelBuilder"};

// Why the level cannot be played with these tables, or empty. A gesture count below 1 would
// leave a conveyor or a card row without a gesture to finish it, an attempt count below 1 a game
// lost before its first gesture, and chances off 100 leave the game unwired.
std::string Unplayable(const GameConfigurationData& data, const std::string& countName,
                       const std::string& chanceName, const std::string& attemptsName) {
  const auto* count = data.FindActionCount(countName);
  const auto* chance = data.FindActionsChance(chanceName);
  const auto* attempts = data.FindAttemptCount(attemptsName);
  if (!count || !chance || !attempts) return "a table the level names is missing";
  if (count->Count < 1) return "the gesture count of '" + countName + "' is below 1";
  if (attempts->Count < 1) return "the attempt count of '" + attemptsName + "' is below 1";
  if (chance->TapChance + chance->SwipeChance + chance->RubChance != 100)
    return "the chances of '" + chanceName + "' do not add up to 100";
  return {};
}
}  // namespace

GameDataModelBuilder::GameDataModelBuilder(GameConfigurationData data) : configurationData(std::move(data)) {}

void GameDataModelBuilder::SetConfiguration(GameConfigurationData data) {
  configurationData = std::move(data);
}

// The level is returned as a copy, so it stays valid if SetConfiguration replaces the tables
// afterwards.
std::optional<LevelSetup> GameDataModelBuilder::CreateLevelSetup(int episodeIndex, int areaNumber,
                                                                 int itemIndex) const {
  const auto& episodes = configurationData.episodes;
  // With three episodes the indexes 0 to 2 are accepted. An empty configuration refuses every
  // index, so the access below is always in range.
  if (episodeIndex < 0 || episodeIndex >= static_cast<int>(episodes.size())) {
    kLog.Error("CreateLevelSetup failed, cuz there is no episode at index {0} of {1}!", episodeIndex,
               episodes.size());
    return std::nullopt;
  }
  for (const LevelSetup& level : episodes[episodeIndex].LevelSetup)
    if (level.Area == areaNumber && level.Item == itemIndex) return level;
  kLog.Error("CreateLevelSetup failed, cuz episode index {0} has no level of area {1} and item {2}!",
             episodeIndex, areaNumber, itemIndex);
  return std::nullopt;
}

std::shared_ptr<ExploreGameModel> GameDataModelBuilder::GetExploreGameModel(int episodeIndex, int areaNumber,
                                                                            int itemIndex) {
  kLog.Message("GetBasicGameModel setup: Episode {0} Area {1} ", episodeIndex, areaNumber);
  // Set in advance because CreateLevelSetup is const and reports failure only by an empty result.
  // The key is replaced if a table check fails and cleared only when the model is about to be
  // built.
  lastErrorKey_ = GameModelErrorKeys::LevelMissing;
  const auto level = CreateLevelSetup(episodeIndex, areaNumber, itemIndex);
  if (!level) return nullptr;
  if (auto why = Unplayable(configurationData, level->ExploreActionsLengthSequenceName,
                            level->ExploreActionsChanceName, level->ExploreAttemptsCountName);
      !why.empty()) {
    kLog.Error("GetExploreGameModel failed, cuz {0}!", why);
    lastErrorKey_ = GameModelErrorKeys::LevelBroken;
    return nullptr;
  }
  lastErrorKey_.clear();
  return std::make_shared<ExploreGameModel>(configurationData, *level);
}

std::shared_ptr<TickleGameModel> GameDataModelBuilder::GetTickleGameModel(int episodeIndex, int areaNumber,
                                                                          int itemIndex,
                                                                          TickleGameMode mode) {
  kLog.Message("GetTickleGameModel setup:\nEpisode {0}\nArea {1}\nItem {2}\nTickleGameModel: {3}",
               episodeIndex, areaNumber, itemIndex, EnumName(mode));
  lastErrorKey_ = GameModelErrorKeys::LevelMissing;
  const auto level = CreateLevelSetup(episodeIndex, areaNumber, itemIndex);
  if (!level) return nullptr;
  // Every mode other than Hard uses the easy tables. The same flag picks all three names, so the
  // check never mixes tables of both difficulties.
  const bool hard = mode == TickleGameMode::Hard;
  // Only the tables of the requested mode are checked: a level with broken hard tables can still
  // be played in easy mode.
  if (auto why = Unplayable(
          configurationData,
          hard ? level->TickleHardActionsLengthSequenceName : level->TickleEasyActionsLengthSequenceName,
          hard ? level->TickleHardActionsChanceName : level->TickleEasyActionsChanceName,
          hard ? level->TickleHardAttemptsCountName : level->TickleEasyAttemptsCountName);
      !why.empty()) {
    kLog.Error("GetTickleGameModel failed, cuz {0}!", why);
    lastErrorKey_ = GameModelErrorKeys::LevelBroken;
    return nullptr;
  }
  lastErrorKey_.clear();
  return std::make_shared<TickleGameModel>(configurationData, *level, mode);
}

}  // namespace tickle
