#pragma once
// The module of `PlayfabManager` that opens games on the backend ("startLevel") and closes them
// ("tickleGameEndCalculations", "exploreGameEndCalculations"), and keeps the id of the current
// game (process-wide, in `PlayfabManager`). Lines are logged with the title "GameControlModule".

#include <string>

#include "online/backend/PlayfabManager.h"

namespace tickle {

class GameControlModule {
 public:
  template <class T>
  using Success = PlayfabManager::Success<T>;
  using ErrorCallback = PlayfabManager::ErrorCallback;

  // Letter "E" for an easy game, "H" otherwise.
  void StartTickleGame(const StartTickleGameConfig& config, Success<GameStartModel> onSuccess,
                       ErrorCallback onError);
  // Letter "".
  void StartExploreGame(const StartGameConfig& config, Success<GameStartModel> onSuccess,
                        ErrorCallback onError);
  // Makes a new game id, current at once (also when the start then fails), and sends
  // {episodeNumber, areaNumber, itemNumber, gameLetter, gameGuid}.
  void StartGame(const StartGameConfig& config, const std::string& gameLetter,
                 Success<GameStartModel> onSuccess, ErrorCallback onError);
  // {rightActionsCount, doubleRightActionsCount, gameGuid[, testerId]}, taken now.
  void EndTickleGame(int rightActionsCount, int doubleRightActionsCount,
                     Success<TickleEndGameModel> onSuccess, ErrorCallback onError);
  // {isExplored, gameGuid[, testerId]}, taken now.
  void EndExploreGame(bool isExplored, Success<ExploreEndGameModel> onSuccess, ErrorCallback onError);
  // The id of the open free-play game of (episode, area), made current; a new one when the
  // current game is another.
  std::string FreeplayGameGuid(int episodeNumber, int areaNumber);
};

}  // namespace tickle
