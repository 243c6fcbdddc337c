#pragma once
// Turns the downloaded game configuration into the level parameters of the one game about to be
// played: the level setup of an episode, area and item, and the explore or tickle model built on
// it. Episodes are taken by position (index 0 is the first listed, whatever its number says);
// within an episode the first level setup of the area and item wins.
//
// A level that cannot be played gets no model: an episode index outside the list, no level setup
// for the area and item, a table the level names that is missing, a gesture or attempt count
// below 1, or chances that do not add up to 100. The answer is then null with a message key
// (`LastErrorKey`) for the switch to take to the login scene. Log title "GameDataModelBuilder".

#include <memory>
#include <optional>
#include <string>

#include "core/definitions/SharedEnums.h"
#include "delivery/config/GameConfigurationData.h"

namespace tickle {

class ExploreGameModel;
class TickleGameModel;

// The message keys of a level the configuration cannot give.
struct GameModelErrorKeys {
  static constexpr const char* LevelMissing = "GameConfigurationLevelMissing";
  static constexpr const char* LevelBroken = "GameConfigurationLevelBroken";
};

class GameDataModelBuilder {
 public:
  explicit GameDataModelBuilder(GameConfigurationData configurationData);
  void SetConfiguration(GameConfigurationData data);

  // The level setup, or none (logged) when the episode index or the area and item have none.
  std::optional<LevelSetup> CreateLevelSetup(int episodeIndex, int areaNumber, int itemIndex) const;
  // The models; null (logged, `LastErrorKey` set) when the level cannot be played.
  std::shared_ptr<ExploreGameModel> GetExploreGameModel(int episodeIndex, int areaNumber, int itemIndex);
  std::shared_ptr<TickleGameModel> GetTickleGameModel(int episodeIndex, int areaNumber, int itemIndex,
                                                      TickleGameMode tickleGameMode);
  // Why the last model asked for is null; empty after a model was built.
  const std::string& LastErrorKey() const { return lastErrorKey_; }

 private:
  GameConfigurationData configurationData;
  std::string lastErrorKey_;
};

}  // namespace tickle
