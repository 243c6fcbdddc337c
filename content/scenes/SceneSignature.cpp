/*
 * Holds the selected episode, area, item and two game modes, each set on its own and logged before
 * it is stored. The setters accept any value without a range check, and Reset returns all five to
 * their starting choice.
 */
#include "content/scenes/SceneSignature.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "LevelSignature";
}

void SceneSignature::SetEpisode(int selectedEpisodeIndex) {
  CustomLogger::LogMessage(kTitle, "SetEpisode episodeIndex: " + std::to_string(selectedEpisodeIndex));
  episodeNumber = selectedEpisodeIndex;
}

void SceneSignature::SetArea(int selectedAreaIndex) {
  CustomLogger::LogMessage(kTitle, "SetArea areaIndex: " + std::to_string(selectedAreaIndex));
  areaNumber = selectedAreaIndex;
}

void SceneSignature::SetItem(int selectedItemID) {
  CustomLogger::LogMessage(kTitle, "SetItem itemID: " + std::to_string(selectedItemID));
  itemID = selectedItemID;
}

void SceneSignature::SetGameMode(tickle::GameMode selectedGameMode) {
  CustomLogger::LogMessage(kTitle, "Selected game mode: " + tickle::ToString(selectedGameMode));
  gameMode = selectedGameMode;
}

void SceneSignature::SetTickleGameMode(tickle::TickleGameMode selectedTickleGameMode) {
  CustomLogger::LogMessage(kTitle, "Selected tickle game mode: " + tickle::ToString(selectedTickleGameMode));
  tickleGameMode = selectedTickleGameMode;
}

// The modes are left out, so selections differing only in mode give the same text. Episode 2, area
// 3, item 14 gives "E2Z3I14".
std::string SceneSignature::ToString() {
  return "E" + std::to_string(episodeNumber) + "Z" + std::to_string(areaNumber) + "I" +
         std::to_string(itemID);
}

void SceneSignature::Reset() {
  episodeNumber = 0;
  areaNumber = 0;
  // Unlike the other numbers, the item resets to -1, so ToString then gives "E0Z0I-1".
  itemID = -1;
  gameMode = GameMode::Explore;
  tickleGameMode = TickleGameMode::Easy;
}

}  // namespace tickle
