/*
 * Asks the backend to start the signature's level, or leaves the scene, and drives the scene
 * switch that follows. StartTickleGame and StartExploreGame store the caller's callbacks, build a
 * request and send it; the answer arrives in HandleResponse or OnPlayfabCommunicationError. On
 * acceptance the current play is stopped, the success callback runs, and then the loader is called
 * with StopSceneMedia as its callback. Both kinds of start share one stored pair of callbacks, so
 * a new start replaces the pair of the one before.
 */
#include "games/common/GameSceneLoadingManagmentService.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "delivery/transfers/Transfers.h"
#include "games/common/GameVideoPlayer.h"
#include "games/loaders/GameSceneLoaders.h"
#include "media/audio/SoundControllers.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "shop/energy/EnergyPopup.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"GameSceneManagmentService"};

// Reads the level from the signature at the moment of the start. The mode and the two flags of a
// tickle start are left for StartTickleGame to fill.
StartTickleGameConfig RequestFromSignature() {
  StartTickleGameConfig request;
  request.EpisodeNumber = SceneSignature::EpisodeNumber();
  request.GirlAreaNumber = SceneSignature::AreaNumber();
  request.TickleItemIndex = SceneSignature::TickleItemIndex();
  return request;
}
}  // namespace

// Only the girl scene's loader is required, as the way out that QuitGame falls back on. The rest
// may be null and is checked where it is used.
void GameSceneLoadingManagmentService::Inject(const engine::Resolver& r) {
  r.Required(girlSceneLoadingManager);
  r.Optional(playfabManager, energyPopupView, popupManager, circleWaitController, videoPlayer,
             musicController, menuSceneLoadingManager, exploreGameLoadingManager, tickleGameLoadingManager,
             game_);
  r.Optional(playSoundSignal, "PlaySound");
}

void GameSceneLoadingManagmentService::ReplayLevel(bool isLevelExplored,
                                                   std::function<void()> OnReplaySuccessed,
                                                   std::function<void()> OnReplayFailed) {
  switch (SceneSignature::GameMode()) {
    case GameMode::Tickle: {
      const TickleGameMode mode = SceneSignature::TickleGameMode();
      // Returning before StartTickleGame leaves the callbacks stored by an earlier start
      // untouched, and neither of the new ones runs.
      if (mode != TickleGameMode::Easy && mode != TickleGameMode::Hard) return;
      StartTickleGame(mode, isLevelExplored, std::move(OnReplaySuccessed), std::move(OnReplayFailed));
      return;
    }
    case GameMode::Explore:
      StartExploreGame(std::move(OnReplaySuccessed), std::move(OnReplayFailed));
      return;
    default:
      return;
  }
}

void GameSceneLoadingManagmentService::StartExploreGame(std::function<void()> OnStartSuccess,
                                                        std::function<void()> OnStartFailed) {
  if (!exploreGameLoadingManager) {
    kLog.Error("StartExploreGame failed, cuz 'exploreGameLoadingManager' is null!");
    return;
  }
  OnStartGameSuccessed = std::move(OnStartSuccess);
  OnStartGameFailed = std::move(OnStartFailed);
  // Explore needs just the common fields (episode, area and item), so the tickle request is
  // narrowed to a StartGameConfig.
  const StartGameConfig request = RequestFromSignature();
  if (!playfabManager) {
    // Nothing can start a level here: the caller gets its state back.
    kLog.Error("StartExploreGame failed, cuz 'playfabManager' is null!");
    Failed();
    return;
  }
  if (circleWaitController) circleWaitController->StartWaiting("GameSceneManagmentService::StartExploreGame");
  playfabManager->StartExploreGame(
      request,
      Bind(this,
           [this, request](const GameStartModel& result) {
             HandleResponse(result, [this, request] {
               exploreGameLoadingManager->LoadExploreGame(
                   request, Bind(this, &GameSceneLoadingManagmentService::StopSceneMedia));
             });
           }),
      Bind(this, &GameSceneLoadingManagmentService::OnPlayfabCommunicationError));
}

void GameSceneLoadingManagmentService::StartTickleGame(TickleGameMode tickleGameMode, bool isLevelExplored,
                                                       std::function<void()> OnStartSuccess,
                                                       std::function<void()> OnStartFailed) {
  if (!tickleGameLoadingManager) {
    kLog.Error("StartTickleGame failed, cuz 'tickleGameLoadingManager' is null!");
    return;
  }
  OnStartGameSuccessed = std::move(OnStartSuccess);
  OnStartGameFailed = std::move(OnStartFailed);
  StartTickleGameConfig request = RequestFromSignature();
  request.TickleGameMode = tickleGameMode;
  request.IsLevelExplored = isLevelExplored;
  // The flag chosen when the service was bound travels with the request, so a replay carries on
  // whether the game was opened from the collection.
  request.CalledFromCollection = quitToMenuCollection;
  if (!playfabManager) {
    kLog.Error("StartTickleGame failed, cuz 'playfabManager' is null!");
    Failed();
    return;
  }
  if (circleWaitController) circleWaitController->StartWaiting("GameSceneManagmentService::StartTickleGame");
  playfabManager->StartTickleGame(request,
                                  Bind(this,
                                       [this, request](const GameStartModel& result) {
                                         HandleResponse(result, [this, request] {
                                           tickleGameLoadingManager->LoadTickleGame(
                                               request,
                                               Bind(this, &GameSceneLoadingManagmentService::StopSceneMedia));
                                         });
                                       }),
                                  Bind(this, &GameSceneLoadingManagmentService::OnPlayfabCommunicationError));
}

// Sorts the backend's answer. `load` runs in one case only, an Ok that also says the game was
// started; the other answers end in Failed(), so the caller gets its failure callback.
void GameSceneLoadingManagmentService::HandleResponse(const GameStartModel& result,
                                                      std::function<void()> load) {
  if (circleWaitController) circleWaitController->StopWaiting("GameSceneManagmentService::HandleResponse");
  switch (result.errorCode) {
    case PlayfabCommunicationErrorCode::Ok:
      if (!result.wasGameStarted) {
        // The backend charged nothing and made no game: loading the scene would play a game it
        // does not know.
        kLog.Error("HandleResponse failed, cuz the answer did not start the game!");
        Failed();
        // The answer's own message goes first; GameNotStartedKey fills in when it has none.
        ShowInfo(result.errorMessageKey.empty() ? std::string(GameNotStartedKey) : result.errorMessageKey);
        return;
      }
      // The play is stopped only now that the new game is accepted, so after a refusal the player
      // can go on with the current one. It comes before the callback and the load so that nothing
      // of the old play runs into the switch.
      LeaveGame();
      // Called through a local copy: the callback may start another level, which overwrites the
      // stored function while it is still running.
      if (auto success = OnStartGameSuccessed) success();
      load();
      return;
    case PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend: {
      if (playSoundSignal) playSoundSignal->Invoke({std::string("NotEnoughEnergy")});
      if (popupManager) {
        PopupNotEnoughCurrencyConfig offer;
        offer.ItemNameKey = "EG";
        // The view is held through a Ref and looked up on submit, as the popup may be answered
        // much later; if the view is null by then, submitting does nothing.
        offer.OnSubmit = [popup = engine::Ref<EnergyPopupView>(energyPopupView)] {
          if (auto* view = popup.Get()) view->OpenPopupClicked();
        };
        popupManager->ShowNotEnoughCurrencyPopup(std::move(offer));
      }
      Failed();
      return;
    }
    default:
      Failed();
      return;
  }
}

// Handles a request that got no usable answer. The caller's failure callback runs before the
// message: in a way-in scene that callback is OnStartRefused, so QuitGame has already been called
// when the popup is asked for.
void GameSceneLoadingManagmentService::OnPlayfabCommunicationError(const PlayfabCommunicationError& error) {
  kLog.Error("OnPlayfabCommunicationError {0}", EnumName(error.errorCode));
  Failed();
  if (circleWaitController)
    circleWaitController->StopWaiting("GameLoadingManagmentService::OnPlayfabCommunicationError");
  ShowInfo(error.errorMessageKey);
}

void GameSceneLoadingManagmentService::Failed() {
  // Copied before the call for the same reason as the success callback. The stored function is not
  // cleared afterwards.
  if (auto failed = OnStartGameFailed) failed();
}

void GameSceneLoadingManagmentService::ShowInfo(const std::string& key) {
  // Without a popup manager the message is dropped; the caller has had its failure callback by
  // then.
  if (!popupManager) return;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage{key};
  popupManager->ShowPopupInfo(std::move(info));
}

// Handed to the loaders as a callback instead of being called at once, so the picture and music go
// on until the loader calls it.
void GameSceneLoadingManagmentService::StopSceneMedia() {
  if (videoPlayer) videoPlayer->StopAllStates();
  if (musicController) musicController->StopBackgroundMusic();
}

void GameSceneLoadingManagmentService::LeaveGame() {
  // A scene with no game bound skips this, which lets QuitGame work there too.
  if (ILeavableGame* game = game_.Get()) game->LeaveGame();
}

// Leaves in a fixed order: stop the play, record where the next scene should open, then load it.
void GameSceneLoadingManagmentService::QuitGame() {
  LeaveGame();
  auto onShown = Bind(this, &GameSceneLoadingManagmentService::StopSceneMedia);
  // Both the flag and a bound menu loader are needed; if either is missing, the quit goes to the
  // girl scene.
  if (quitToMenuCollection && menuSceneLoadingManager) {
    // Recorded before LoadMenu, so the menu can find the area and episode to open at.
    SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
        {MenuSceneControllerType::GirlScreen, static_cast<GirlAreaName>(SceneSignature::AreaNumber()),
         SceneSignature::EpisodeNumber()});
    menuSceneLoadingManager->LoadMenu(onShown);
    return;
  }
  SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
      {GirlSceneControllerType::Inventory, static_cast<GirlAreaName>(SceneSignature::AreaNumber()),
       TickleItem::None});
  if (!girlSceneLoadingManager) {
    kLog.Error("QuitGame failed, cuz 'girlSceneLoadingManager' is null!");
    return;
  }
  // The episode is passed to the loader here because the girl scene's transfer holds only the
  // screen, the area and the item.
  girlSceneLoadingManager->LoadGirlScene(SceneSignature::EpisodeNumber(), onShown);
}

void BindGameSceneLoadingManagmentService(engine::Container& c, bool quitToMenuCollection) {
  // Interface and class are bound to one instance: windows ask for IGameSceneLoading, while
  // GameSceneWayIn asks for the class. With IfNotBound the first call decides the quit target, and
  // a later call with another value changes nothing.
  c.Bind<IGameSceneLoading, GameSceneLoadingManagmentService>()
      .FromMethod([quitToMenuCollection](const engine::Resolver&) {
        return std::make_unique<GameSceneLoadingManagmentService>(quitToMenuCollection);
      })
      .AsSingle()
      .IfNotBound();
}

}  // namespace tickle
