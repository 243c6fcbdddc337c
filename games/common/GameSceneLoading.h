#pragma once
// The way a game's windows replay or leave the game: the end windows and the pause window hold
// this, the scene binds the one service that starts levels and loads the scenes behind it; and
// what plays in the scene, which that service stops on the way out.

#include <functional>

namespace tickle {

class IGameSceneLoading {
 public:
  virtual ~IGameSceneLoading() = default;
  // Starts the current level again with the given explored flag. At most one of the callbacks
  // runs, on a later frame: success once the backend accepted the start (before the switch),
  // failure when it was refused or failed; neither when the scene's mode has no replay. Either
  // may be empty.
  virtual void ReplayLevel(bool isLevelExplored, std::function<void()> OnReplaySuccessed,
                           std::function<void()> OnReplayFailed) = 0;
  // Leaves the game for the scene it was started from.
  virtual void QuitGame() = 0;
};

// The play of a game scene. The scene runs on behind the loading screen for a while after the
// player left it (a quit, or a restart the backend accepted): from `LeaveGame` on, its play
// neither starts nor ends, and nothing of it reaches the backend any more.
class ILeavableGame {
 public:
  virtual ~ILeavableGame() = default;
  virtual void LeaveGame() = 0;
};

}  // namespace tickle
