/*
 * Records the chosen level in static fields, so no instance is needed and the values outlast
 * scenes. Setters store what they get without checking ranges.
 */
#include "core/records/SceneSignature.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"

namespace tickle {

namespace {
constexpr Log kLog{"LevelSignature"};
}

void SceneSignature::SetEpisode(int selectedEpisodeIndex) {
  kLog.Message("SetEpisode episodeIndex: {0}", selectedEpisodeIndex);
  episodeNumber = selectedEpisodeIndex;
}

void SceneSignature::SetArea(int selectedAreaIndex) {
  kLog.Message("SetArea areaIndex: {0}", selectedAreaIndex);
  areaNumber = selectedAreaIndex;
}

void SceneSignature::SetItem(int selectedItemID) {
  kLog.Message("SetItem itemID: {0}", selectedItemID);
  itemID = selectedItemID;
}

void SceneSignature::SetGameMode(tickle::GameMode selectedGameMode) {
  // The namespace is needed here: inside the class, plain `ToString` finds the member that takes
  // no arguments.
  kLog.Message("Selected game mode: {0}", tickle::ToString(selectedGameMode));
  gameMode = selectedGameMode;
}

void SceneSignature::SetTickleGameMode(tickle::TickleGameMode selectedTickleGameMode) {
  kLog.Message("Selected tickle game mode: {0}", tickle::ToString(selectedTickleGameMode));
  tickleGameMode = selectedTickleGameMode;
}

std::string SceneSignature::ToString() {
  return "E" + std::to_string(episodeNumber) + "Z" + std::to_string(areaNumber) + "I" +
         std::to_string(itemID);
}

// Assigns the fields directly and so logs nothing. These values must stay equal to the
// initialisers in the header.
void SceneSignature::Reset() {
  episodeNumber = 0;
  areaNumber = 0;
  itemID = -1;
  gameMode = GameMode::Explore;
  tickleGameMode = TickleGameMode::Easy;
}

}  // namespace tickle
