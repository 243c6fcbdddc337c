#include "games/tickle/TickleSkip.h"

#include <string>

#include "core/logging/Log.h"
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
  r.Required(popupManager, playfabManager);
  r.Optional(endGameController, itemsSoundController, videoPlayer, currencies, circleWaitController,
             shopRootModel, facebookAnalyticsEventLogger, appsFlyerAnalyticsEventLogger);
}

void TickleGameSkipManager::SkipGame(const TickleEndGameWindowConfig& config,
                                     std::function<void()> onSkipConfirmed) {
  PopupBuyConfig question;
  question.CurrencyCurrentCount = currencies ? currencies->GetCurrencyCountByCode("HC") : -1;
  question.CurrencyNameKey = "HC";
  question.isQuestion = true;
  question.Price = std::to_string(config.SkipPrice);
  question.ItemNameLocalizedKey = SkipKey;
  question.OnSubmit = Bind(this, [config, onSkipConfirmed](TickleGameSkipManager* self) {
    if (self->circleWaitController)
      self->circleWaitController->StartWaiting("TickleGameSkipManager::SkipGame::ShowPopupBuy::OnSubmit");
    self->playfabManager->SkipLevel(
        Bind(self,
             [config, onSkipConfirmed](TickleGameSkipManager* me, const SkipResult& r) {
               me->OnSkipResult(config, onSkipConfirmed, r);
             }),
        Bind(self, &TickleGameSkipManager::OnSkipError));
  });
  popupManager->ShowPopupBuy(std::move(question));
}

void TickleGameSkipManager::OnSkipResult(const TickleEndGameWindowConfig& config,
                                         const std::function<void()>& onSkipConfirmed, const SkipResult& r) {
  if (circleWaitController)
    circleWaitController->StopWaiting("TickleGameSkipManager::SkipGame::ShowPopupBuy::SkipLevel::Handler");
  if (r.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
    PopupBuyConfig notEnough;
    notEnough.CustomLocalizedMessage = LocalizedMessage{
        BuyCurrencyMessageTemplateKey,
        {"HC",
         std::to_string(PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("HC").SpriteId)}};
    notEnough.OnSubmit = [shop = shopRootModel] {
      if (shop) shop->OpenShopWindow(ShopControllerType::CrystalsBundlesTab);
    };
    popupManager->ShowPopupBuy(std::move(notEnough));
    return;
  }
  // Anything but a confirmed charge is no skip: the player keeps the lost result and the crystals.
  if (r.errorCode != PlayfabCommunicationErrorCode::Ok || !r.isSuccess) {
    kLog.Warning("SkipGame unsuccesful, code " + std::string(EnumName(r.errorCode)) + " isSuccess " +
                 (r.isSuccess ? "true" : "false"));
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs =
        LocalizedMessage{r.errorMessageKey.empty() ? std::string("EmptyMessage") : r.errorMessageKey};
    popupManager->ShowPopupInfo(std::move(info));
    return;
  }
  const auto price = static_cast<float>(config.SkipPrice);
  if (facebookAnalyticsEventLogger) facebookAnalyticsEventLogger->LogSpendCrystals(price, SpendItemName);
  if (appsFlyerAnalyticsEventLogger) appsFlyerAnalyticsEventLogger->LogSpendCrystals(price, SpendItemName);
  PopupInfoConfig success;
  success.PopupLocalizedMessageArgs = LocalizedMessage{SkipSuccessKey};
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
  videoPlayer->PrepareWinVideo(Bind(this, [config](TickleGameSkipManager* self) {
    if (self->itemsSoundController) self->itemsSoundController->PlayItemSound();
    // The skip-video button runs this same end action.
    self->videoPlayer->PlayWinVideo(
        Bind(self, [config](TickleGameSkipManager* me) { me->ShowEndWindow(config); }), 1);
  }));
}

void TickleGameSkipManager::ShowEndWindow(const TickleEndGameWindowConfig& config) {
  if (endGameController) endGameController->OnEndGameEventHandler(config);
}

}  // namespace tickle
