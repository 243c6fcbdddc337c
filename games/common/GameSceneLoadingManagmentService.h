#pragma once
// The one way out of a mini-game scene: starting a level through the backend ("startLevel") and
// handing the switch to its game-scene loader (replay, or the tickle game after an explore win),
// and quitting back to the girl scene (or, for a game started from the menu's collection, to the
// menu). Bound once in every game and tutorial scene, as itself and as IGameSceneLoading.
//
// A start holds the wait circle until the backend answers and then runs at most one of its
// callbacks: success only for code 0 with `wasGameStarted` (before the loader is asked); failure
// for 101 (after the energy offer), 107, an answer that did not start the game and every error
// (after its info popup). Log title "GameSceneManagmentService".
//
// On the way out (a quit, or a start the backend accepted, before its success callback) the
// scene's play is left (ILeavableGame, when the scene binds one), so the old game does not end,
// start or charge behind the loading screen.

#include <functional>

#include "core/definitions/SharedEnums.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "games/common/GameSceneLoading.h"

namespace tickle {

class CircleWaitController;
class CustomSignal;
class EnergyPopupView;
class ExploreGameLoadingManager;
class GameVideoPlayer;
class GirlSceneLoadingManager;
class MenuSceneLoadingManager;
class MusicController;
class PlayfabManager;
class PopupManager;
class TickleGameLoadingManager;
struct GameStartModel;
struct PlayfabCommunicationError;

class GameSceneLoadingManagmentService : public engine::Object,
                                         public IGameSceneLoading,
                                         public engine::IInjectable {
 public:
  // The message key shown when the backend answers a start without starting the game.
  static constexpr const char* GameNotStartedKey = "GameWasNotStarted";

  explicit GameSceneLoadingManagmentService(bool quitToMenuCollection)
      : quitToMenuCollection(quitToMenuCollection) {}
  // The girl-scene loader (required); the backend client, the energy popup, the popups, the wait
  // circle, the game videos, the music, the other loaders, the scene's play and "PlaySound" when
  // the scene has them.
  void Inject(const engine::Resolver& resolver) override;

  // Tickle: the current tickle mode with `isLevelExplored`; Explore: an explore start; any other
  // mode does nothing and calls neither callback.
  void ReplayLevel(bool isLevelExplored, std::function<void()> OnReplaySuccessed,
                   std::function<void()> OnReplayFailed) override;
  // Starts the level of the scene signature; without the loader nothing happens (logged).
  void StartExploreGame(std::function<void()> OnStartSuccess, std::function<void()> OnStartFailed);
  void StartTickleGame(TickleGameMode tickleGameMode, bool isLevelExplored,
                       std::function<void()> OnStartSuccess, std::function<void()> OnStartFailed);
  // Leaves with a recovery object: the menu's girl screen on the area's collection when the game
  // came from there and the scene can load the menu, else the girl scene's item circle of the area.
  void QuitGame() override;

  bool QuitToMenuCollection() const { return quitToMenuCollection; }

 private:
  void HandleResponse(const GameStartModel& result, std::function<void()> load);
  void OnPlayfabCommunicationError(const PlayfabCommunicationError& error);
  void Failed();
  void StopSceneMedia();
  void LeaveGame();
  void ShowInfo(const std::string& key);

  bool quitToMenuCollection = false;
  PlayfabManager* playfabManager = nullptr;
  EnergyPopupView* energyPopupView = nullptr;
  PopupManager* popupManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  GirlSceneLoadingManager* girlSceneLoadingManager = nullptr;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  ExploreGameLoadingManager* exploreGameLoadingManager = nullptr;
  TickleGameLoadingManager* tickleGameLoadingManager = nullptr;
  engine::Lazy<ILeavableGame> game_;
  CustomSignal* playSoundSignal = nullptr;
  std::function<void()> OnStartGameSuccessed, OnStartGameFailed;
};

// Binds the scene's GameSceneLoadingManagmentService, made with the collection mark of what the
// scene was started with, as itself and as IGameSceneLoading, unless the scene bound an
// IGameSceneLoading of its own.
void BindGameSceneLoadingManagmentService(engine::Container& container, bool quitToMenuCollection);

}  // namespace tickle
