/*
 * Carries out the two ways on from a lost explore game. A skip runs as a chain of callbacks: the
 * question, the backend call, the check of its result, the spending logs and the success popup,
 * whose submit opens the explored result. A second chance only wakes the existing screen again and
 * hands control to the flow manager.
 */
#include "games/explore/ExploreSkipAndSecondChance.h"

#include "core/logging/Log.h"
#include "games/common/CrystalSkip.h"
#include "games/common/FaceWindow.h"
#include "games/common/GameServices.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/explore/ExploreSequence.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopRoot.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"ExploreGameSkipManager"};
}  // namespace

void ExploreGameSkipManager::Inject(const engine::Resolver& r) {
  r.Required(popupManager, playfabManager);
  // These may stay null. The end window and both loggers are tested before use; the balance and
  // the shop are handed on as pointers.
  r.Optional(endGameController, currencies, shopRootModel, facebookAnalyticsEventLogger,
             appsFlyerAnalyticsEventLogger);
}

void ExploreGameSkipManager::SkipGame(int crystalSkipPrice, std::function<void()> onSkipConfirmed) {
  ShowSkipQuestion(
      *popupManager, currencies, ExploreKey, crystalSkipPrice,
      Bind(this, [crystalSkipPrice, onSkipConfirmed](ExploreGameSkipManager* self) {
        // The price and the action travel through both callbacks by value, so the amount logged
        // later is the one the player was asked about.
        self->playfabManager->SkipLevel(
            Bind(self,
                 [crystalSkipPrice, onSkipConfirmed](ExploreGameSkipManager* me, const SkipResult& r) {
                   me->OnSkipResult(crystalSkipPrice, onSkipConfirmed, r);
                 }),
            Bind(self, &ExploreGameSkipManager::OnSkipError));
      }));
}

void ExploreGameSkipManager::OnSkipResult(int price, std::function<void()> onSkipConfirmed,
                                          const SkipResult& r) {
  // A result that does not count as a paid skip ends the chain here: no spending is logged and
  // `onSkipConfirmed` never runs.
  if (!IsPaidSkip(r, *popupManager, shopRootModel, kLog)) return;
  if (facebookAnalyticsEventLogger)
    facebookAnalyticsEventLogger->LogSpendCrystals(static_cast<float>(price), SpendItemName);
  if (appsFlyerAnalyticsEventLogger)
    appsFlyerAnalyticsEventLogger->LogSpendCrystals(static_cast<float>(price), SpendItemName);
  PopupInfoConfig success;
  success.PopupLocalizedMessageArgs = LocalizedMessage{SkipExploreSuccessKey};
  // The window shows the explored result first, then the caller's action runs; an empty action is
  // skipped.
  success.OnSubmit = Bind(this, [onSkipConfirmed](ExploreGameSkipManager* self) {
    self->BuySkipHandler();
    if (onSkipConfirmed) onSkipConfirmed();
  });
  popupManager->ShowPopupInfo(std::move(success));
}

void ExploreGameSkipManager::OnSkipError(const PlayfabCommunicationError& error) {
  kLog.Message("SkipGame unsuccesful, trying to buy more currency");
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage{error.errorMessageKey};
  popupManager->ShowPopupInfo(std::move(info));
}

void ExploreGameSkipManager::BuySkipHandler() {
  ExploreEndGameWindowConfig config;
  config.IsLevelExplored = true;
  if (endGameController) endGameController->ShowEndGameWindow(config);
}

void ExploreGameSecondChanceManager::Inject(const engine::Resolver& r) {
  r.Required(exploreGameFlowManager, exploreSequenceController, gameTextController, gameAttempts);
  r.Optional(faceWindowController, gamePauseController);
}

void ExploreGameSecondChanceManager::StartSecondChance() {
  gameTextController->SetTextColor(engine::Color::yellow());
  gameTextController->Enable();
  if (faceWindowController) faceWindowController->OpenWindow();
  if (gamePauseController) gamePauseController->ShowSettings();
  // This only sets the row's alpha back to 1, so the cards made for the lost game are the ones
  // played again.
  exploreSequenceController->ShowSequence();
  exploreGameFlowManager->OnGameModulesLoaded();
  gameAttempts->IncreaseAttemts();
}

}  // namespace tickle
