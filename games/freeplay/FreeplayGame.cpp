/*
 * Runs free play on two separate one-shot timers: one brings the calm videos back after a gesture,
 * the other ends each paid period of play. When a period ends, an energy charge goes to the
 * backend, and its answer decides what follows: another period, the offer to buy energy, or the
 * way back to the girl scene. Since the next period starts only from an answer, no two charges of
 * the periodic chain overlap. Answers can arrive after the player has gone, so they test `left_`
 * before they act. The installer at the end binds the handler and connects it to the scene's
 * gestures.
 */
#include "games/freeplay/FreeplayGame.h"

#include <utility>

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "games/common/GameServices.h"
#include "games/common/GameVideoPlayer.h"
#include "games/explore/ExploreGameFlow.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "shop/energy/EnergyPopup.h"
#include "ui/input/GestureRouting.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"FreeplayGameHandler"};
constexpr Log kInstallerLog{"FreeplayInstaller"};

std::string Describe(const PlayfabCommunicationError& e) {
  return std::string(EnumName(e.errorCode)) + " " + e.errorMessageKey + " " + e.detailedErrorMessage;
}
}  // namespace

// Each facade gets a counter of its own, so stopping or restarting the reaction timer with every
// gesture leaves the running energy period untouched.
FreeplayGameHandler::FreeplayGameHandler()
    : reactionPlayTimer(std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>())),
      energyCheckTimer(std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>())) {}

// The two required services are used without a null check further down; the four optional ones may
// stay null, so every use of them tests first.
void FreeplayGameHandler::Inject(const engine::Resolver& r) {
  r.Required(playfabManager, popupManager);
  r.Optional(videoPlayer, eventLogger, energyPopupView, girlSceneLoadingManager);
}

// Without an energy popup there is no close to follow, but the periods run all the same. The first
// charge falls due after a full period, not on entry.
void FreeplayGameHandler::Initialize() {
  if (energyPopupView)
    popupClosed_ = energyPopupView->OnClosePopupClicked().Subscribe(
        Bind(this, &FreeplayGameHandler::OnEnergyPopupClosed));
  StartEnergyCheck();
}

// The timer is launched even without a video player; PlayCalm then finds nothing to play and
// returns.
void FreeplayGameHandler::TickleActionCompleted(TickleAction tickleAction) {
  kLog.Message("TickleActionCompleted Tickle action regonized in freeplay game handler: {0}", tickleAction);
  if (videoPlayer) {
    videoPlayer->PlayBackgroundReactionVideo(false);
    videoPlayer->PlayFaceReactionVideo();
  }
  LaunchTimerForVideoShowing(GetReactionVideoShowDuration(tickleAction));
}

int FreeplayGameHandler::GetReactionVideoShowDuration(TickleAction tickleAction) const {
  switch (tickleAction) {
    case TickleAction::Tap:
      return 1;
    case TickleAction::Swipe:
      return 2;
    case TickleAction::Rub:
      return 3;
    default:
      kLog.Warning("TickleActionCompleted cannot handle tickle action: {0}", tickleAction);
      return 0;
  }
}

void FreeplayGameHandler::PlayCalm() {
  if (!videoPlayer) return;
  videoPlayer->PlayBackgroundCalmVideo();
  videoPlayer->PlayFaceCalmVideo();
}

// Each gesture replaces the wait of the one before instead of adding to it. After a rub at 0 s the
// calm videos are due at 3 s; a tap at 1 s moves that to 2 s, a tap at 2.5 s to 3.5 s.
void FreeplayGameHandler::LaunchTimerForVideoShowing(int seconds) {
  reactionPlayTimer->StopTimerWithoutDisplay();
  if (seconds <= 0) {
    kLog.Error(
        "LaunchTimerForVideoShowing cannot launch timer because 'seconds' argument is wrong. Argument "
        "value: " +
        std::to_string(seconds));
    return;
  }
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = static_cast<float>(seconds);
  config.OnTimerEndEvent = Bind(this, &FreeplayGameHandler::PlayCalm);
  reactionPlayTimer->StartTimerWithoutDisplay(config);
}

// The way into each further period. The test of `left_` keeps a stopped game from getting a new
// timer, whoever calls.
void FreeplayGameHandler::StartEnergyCheck() {
  if (left_) return;
  StartEnergyCheckTimer(Bind(this, &FreeplayGameHandler::OnPeriodicCharge),
                        Bind(this, &FreeplayGameHandler::OnPeriodicError));
}

// Runs one period and then asks for the charge; the callbacks decide whether another follows.
// Stopping first means a second call restarts the period rather than running two side by side.
void FreeplayGameHandler::StartEnergyCheckTimer(
    std::function<void(const SpendEnergyFreeplayResult&)> onSuccess,
    std::function<void(const PlayfabCommunicationError&)> onError) {
  kLog.Message("StartEnergyCheckTimer stoping timer");
  energyCheckTimer->StopTimerWithoutDisplay();
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = SECOND_FOR_ONE_ENERGY;
  // The callbacks are captured by value because the timer ends long after this function has
  // returned.
  config.OnTimerEndEvent = Bind(this, [onSuccess, onError](FreeplayGameHandler* self) {
    kLog.Message("StartEnergyCheckTimer::OnTimeEndEventHandler timer has passed. Trying to spend energy");
    self->SpendEnergyFreeplay(onSuccess, onError);
  });
  energyCheckTimer->StartTimerWithoutDisplay(config);
}

// Shared by the periodic charge and the one made when the energy popup closes; they differ only in
// their callbacks. The play time is logged as the request is sent, so it doesn't depend on the
// answer.
void FreeplayGameHandler::SpendEnergyFreeplay(std::function<void(const SpendEnergyFreeplayResult&)> onSuccess,
                                              std::function<void(const PlayfabCommunicationError&)> onError) {
  if (eventLogger) eventLogger->LogFreeplayPlaytime(SECOND_FOR_ONE_ENERGY);
  kLog.Message("StartEnergyCheckTimer::SpendEnergyFreeplay sending request for spend energy");
  playfabManager->SpendEnergyFreeplay(SceneSignature::EpisodeNumber(), SceneSignature::AreaNumber(),
                                      std::move(onSuccess), std::move(onError));
}

// The period that led here has already run out, so unless StartEnergyCheck is called no further
// charge comes due. While the purchase dialog is open, nothing is being counted.
void FreeplayGameHandler::OnPeriodicCharge(const SpendEnergyFreeplayResult& result) {
  if (left_) return;
  if (result.canContinue)
    StartEnergyCheck();
  else
    ShowEnergyBuyPopup();
}

// The error is logged even after the player has left; only the reactions to it are dropped.
void FreeplayGameHandler::OnPeriodicError(const PlayfabCommunicationError& error) {
  kLog.Error("StartEnergyCheck error while spending energy on freeplay {0}", Describe(error));
  if (left_) return;
  // A failed call is asked again at the next period, so one failure never makes the rest free;
  // a charge the backend refuses would be refused every minute: its message, then the way back.
  if (error.errorCode == PlayfabCommunicationErrorCode::PlayfabError) {
    StartEnergyCheck();
    return;
  }
  energyCheckTimer->StopTimerWithoutDisplay();
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage{error.errorMessageKey};
  // The return waits for the player to confirm the message, so the reason can be read before the
  // scene changes.
  info.OnSubmit = Bind(this, &FreeplayGameHandler::ReturnToGirlScene);
  popupManager->ShowPopupInfo(std::move(info));
}

// Charges at once instead of after a period, which shows whether the player now has enough energy.
// A second refusal leads to the girl scene and not to the dialog again, so closing the popup
// without buying can't go round in circles. Here an error of any kind also ends play, unlike in
// OnPeriodicError.
void FreeplayGameHandler::OnEnergyPopupClosed() {
  if (left_) return;
  SpendEnergyFreeplay(Bind(this,
                           [](FreeplayGameHandler* self, const SpendEnergyFreeplayResult& r) {
                             if (self->left_) return;
                             if (r.canContinue)
                               self->StartEnergyCheck();
                             else
                               self->ReturnToGirlScene();
                           }),
                      Bind(this, [](FreeplayGameHandler* self, const PlayfabCommunicationError& e) {
                        kLog.Error("Initialize::OnClosePopupClicked callback returned error: {0}",
                                   Describe(e));
                        if (!self->left_) self->ReturnToGirlScene();
                      }));
}

void FreeplayGameHandler::ShowEnergyBuyPopup() {
  kLog.Message("ShowEnergyBuyPopup showing dialog popup");
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage{BUY_ENERGY_PROMPT_KEY};
  // Submitting only opens the popup. Whether play goes on is settled when it closes, in
  // OnEnergyPopupClosed.
  dialog.OnSubmit = Bind(this, [](FreeplayGameHandler* self) {
    kLog.Message("ShowEnergyBuyPopup::OnSubmit showing energy popup");
    if (self->energyPopupView) self->energyPopupView->OnOpenPopupClicked();
  });
  dialog.OnCancel = Bind(this, [](FreeplayGameHandler* self) {
    kLog.Message("ShowEnergyBuyPopup::OnCancel user cancceled energy buy in dialog");
    self->ReturnToGirlScene();
  });
  popupManager->ShowPopupDialog(std::move(dialog));
}

// Stopping the timers isn't enough, because a charge already sent still gets its answer; the flag
// covers that case. It is never set back, so a handler that was left stays stopped.
void FreeplayGameHandler::LeaveGame() {
  left_ = true;
  energyCheckTimer->StopTimerWithoutDisplay();
  reactionPlayTimer->StopTimerWithoutDisplay();
}

void FreeplayGameHandler::ReturnToGirlScene() {
  kLog.Message("ReturnToGirlScene returning to girl scene");
  energyCheckTimer->StopTimerWithoutDisplay();
  if (girlSceneLoadingManager) girlSceneLoadingManager->LoadGirlScene(SceneSignature::EpisodeNumber(), [] {});
}

void ShopEnergyPopup::Inject(const engine::Resolver& r) { r.Required(view_, model_); }

// Turns the model's visibility changes into a close event. Only a change from shown to hidden
// fires: the reports false, true, true, false give one event, at the last. A first report of
// "hidden" must not fire, since the handler answers each close with an energy charge.
void ShopEnergyPopup::Initialize() {
  visibility_ = model_->OnPopupVisibleChanged.Subscribe(Bind(this, [](ShopEnergyPopup* self, bool shown) {
    // The new state is stored before the event fires, so a listener that causes another visibility
    // change meets an up-to-date `shown_`.
    const bool wasShown = std::exchange(self->shown_, shown);
    if (wasShown && !shown) self->closed_.Fire();
  }));
}

void ShopEnergyPopup::OnOpenPopupClicked() { view_->OpenPopupClicked(); }

void FreeplayInstaller::InstallBindings(engine::Container& c) {
  auto* router = c.TryResolve<InputTouchesHandler>();
  // Gestures reach the handler through this router, so the check comes before any binding is made.
  if (kInstallerLog.MissingLine(router, "CheckDependencies 'inputTouchesHandler' is null!")) return;
  // IfNotBound keeps signals that another installer has already bound, so that all sides share the
  // same ones.
  for (const char* id : {"OnPlayfabLoginCompleted", "SceneModulesLoaded", "LocalizationLoaded",
                         "OnGameStarted", "OnGameEnded", "OnGamePause"})
    c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  c.Bind<GameTextController>().AsSingle().IfNotBound();
  // A carrier, when one came across the load, must carry sound chances; without one (the
  // free-play loading path makes none) play is bound all the same, quitting to the girl scene.
  bool calledFromCollection = false;
  if (auto* transfer = engine::FindObjectOfType<ExploreGameModelTransfer>())
    if (transfer->ExploreGameModel) {
      calledFromCollection = transfer->CalledFromCollection;
      const TickleActionsChance& chance = transfer->ExploreGameModel->TickleActionsChance;
      // Chances of 50, 30 and 20 pass; 50, 30 and 10 make 90 and stop here. The signals and the
      // text controller are bound by then, but no handler is, so neither gestures nor charges run.
      if (chance.TapChance + chance.SwipeChance + chance.RubChance != 100) {
        kInstallerLog.Error(
            "IsTickleActionChanceCorrectValues 'tickleActionChangeSummary' is not equals 100 in {0}",
            chance.Name);
        return;
      }
    }
  // The collection flag matters only when no scene loading is bound yet; without a carrier it
  // stays false.
  if (!c.HasBinding<IGameSceneLoading>()) BindGameSceneLoadingManagmentService(c, calledFromCollection);
  // NonLazy because the energy periods must start with the scene, even if nothing asks for the
  // handler. ILeavableGame gives the same object to code that knows only how to leave a game.
  c.Bind<FreeplayGameHandler, ILeavableGame>().AsSingle().NonLazy();
  BindRoutedTickleActionRecognition<FreeplayGameHandler>(c, *router);
}

}  // namespace tickle
