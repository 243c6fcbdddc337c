/*
 * Turns a lost level into a won one through a chain of callbacks: question, backend charge,
 * success popup, win clip, end window. The manager stores nothing about a skip in progress; the
 * level's config and the caller's callback travel by copy from one step to the next. A refusal or
 * an error ends the chain with neither the clip nor the callback run.
 */
#include "games/tickle/TickleSkip.h"

#include <string>

#include "core/logging/Log.h"
#include "games/common/CrystalSkip.h"
#include "games/common/GameVideoPlayer.h"
#include "media/audio/SoundControllers.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"TickleGameSkipManager"};
}  // namespace

void TickleGameSkipManager::Inject(const engine::Resolver& r) {
  // These two are used without a null test throughout, so they must be bound. The optional ones
  // are tested before use here or handed on to a helper as they are.
  r.Required(popupManager, playfabManager);
  r.Optional(endGameController, itemsSoundController, videoPlayer, currencies, circleWaitController,
             shopRootModel, facebookAnalyticsEventLogger, appsFlyerAnalyticsEventLogger, videoSkipController);
}

void TickleGameSkipManager::SkipGame(const TickleEndGameWindowConfig& config,
                                     std::function<void()> onSkipConfirmed) {
  // The price is shown in the question and later logged, but the request to the backend carries no
  // amount.
  ShowSkipQuestion(
      *popupManager, currencies, SkipKey, config.SkipPrice,
      Bind(this, [config, onSkipConfirmed](TickleGameSkipManager* self) {
        // The wait starts only after the player agrees. Both answers, OnSkipResult and
        // OnSkipError, must stop it, or the circle would stay up.
        if (self->circleWaitController)
          self->circleWaitController->StartWaiting("TickleGameSkipManager::SkipGame::ShowPopupBuy::OnSubmit");
        self->playfabManager->SkipLevel(
            Bind(self,
                 [config, onSkipConfirmed](TickleGameSkipManager* me, const SkipResult& r) {
                   me->OnSkipResult(config, onSkipConfirmed, r);
                 }),
            Bind(self, &TickleGameSkipManager::OnSkipError));
      }));
}

void TickleGameSkipManager::OnSkipResult(const TickleEndGameWindowConfig& config,
                                         const std::function<void()>& onSkipConfirmed, const SkipResult& r) {
  // Stopped before the result is judged, so a refused skip lifts the circle too.
  if (circleWaitController)
    circleWaitController->StopWaiting("TickleGameSkipManager::SkipGame::ShowPopupBuy::SkipLevel::Handler");
  // Past this line the skip is paid. Spending is logged only from here on, so a refused charge
  // never counts as crystals spent.
  if (!IsPaidSkip(r, *popupManager, shopRootModel, kLog)) return;
  const auto price = static_cast<float>(config.SkipPrice);
  if (facebookAnalyticsEventLogger) facebookAnalyticsEventLogger->LogSpendCrystals(price, SpendItemName);
  if (appsFlyerAnalyticsEventLogger) appsFlyerAnalyticsEventLogger->LogSpendCrystals(price, SpendItemName);
  PopupInfoConfig success;
  success.PopupLocalizedMessageArgs = LocalizedMessage{SkipSuccessKey};
  // `onSkipConfirmed` runs as soon as BuySkipHandler returns; it is not tied to the clip's end. It
  // is tested first because calling an empty std::function throws.
  success.OnSubmit = Bind(this, [config, onSkipConfirmed](TickleGameSkipManager* self) {
    self->BuySkipHandler(config);
    if (onSkipConfirmed) onSkipConfirmed();
  });
  popupManager->ShowPopupInfo(std::move(success));
}

void TickleGameSkipManager::OnSkipError(const PlayfabCommunicationError& error) {
  kLog.Message("SkipGame unsuccesful, trying to buy more currency");
  if (circleWaitController)
    circleWaitController->StopWaiting(
        "TickleGameSkipManager::SkipGame::ShowPopupBuy::SkipLevel::ErrorHandler");
  // The popup shows the message key carried by the error and gets no submit action, so closing it
  // does not resume the skip.
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage{error.errorMessageKey};
  popupManager->ShowPopupInfo(std::move(info));
}

void TickleGameSkipManager::BuySkipHandler(const TickleEndGameWindowConfig& config) {
  // Without a video layer the player would wait for a clip that never comes: show the win at once.
  if (!videoPlayer) {
    ShowEndWindow(config);
    return;
  }
  // Playback is requested from the preparation's callback, so the item's sound starts with a clip
  // that is ready and not during the wait for it.
  videoPlayer->PrepareWinVideo(Bind(this, [config](TickleGameSkipManager* self) {
    if (self->itemsSoundController) self->itemsSoundController->PlayItemSound();
    // The skip-video button runs this same end action. The clip over, its button goes: left up,
    // it would take the window's presses and show the window again.
    self->videoPlayer->PlayWinVideo(Bind(self,
                                         [config](TickleGameSkipManager* me) {
                                           if (me->videoSkipController) me->videoSkipController->DisableSkipButton();
                                           me->ShowEndWindow(config);
                                         }),
                                    1);
  }));
}

void TickleGameSkipManager::ShowEndWindow(const TickleEndGameWindowConfig& config) {
  if (endGameController) endGameController->OnEndGameEventHandler(config);
}

}  // namespace tickle
