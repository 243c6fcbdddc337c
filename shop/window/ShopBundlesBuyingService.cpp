/*
 * Takes a coin purchase from a confirmation popup through the backend call to a popup with the
 * outcome. BuySoftCurrencyBundle only asks; the backend is called when the popup's submit callback
 * runs Submit. Submit raises the waiting circle, and both of its callbacks take it down before
 * they open a popup. The purchase data travels by copy inside the callbacks, while the latest
 * request is also kept in the service for the shortage popup.
 */
#include "shop/window/ShopBundlesBuyingService.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/Currencies.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/window/ShopBundle.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"ShopBundlesBuyingService"};
using Ids = CommonDefinitions::CustomSignalIDs;
constexpr const char* kSubmitTag =
    "ShopBundlesBuyingService::BuySoftCurrencyBundle::ShowPopupFastBuy::OnSubmit";
constexpr const char* kHandlerTag = "ShopBundlesBuyingService::BuySoftCurrencyBundle::BuyItem::Handler";
constexpr const char* kErrorTag = "ShopBundlesBuyingService::BuySoftCurrencyBundle::BuyItem::Error";
}  // namespace

void ShopBundlesBuyingService::Inject(const engine::Resolver& r) {
  r.Required(playfabManager_, popup_, circleWaitController_, currencies_);
  // These three pointers may stay null, so each use of them tests first.
  r.Optional(shopRootModel_, facebookLogger_, appsFlyerLogger_);
  currenciesBalanceNeedsUpdate_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  playSound_ = r.Resolve<CustomSignal>("PlaySound");  // every scene with the shop binds it
}

void ShopBundlesBuyingService::BuySoftCurrencyBundle(const BundleBuyingConfig& config) {
  lastBuyingConfig_ = config;
  // With one of these missing no popup opens and nothing is bought, though the request has already
  // replaced lastBuyingConfig_.
  if (kLog.Missing("BuySoftCurrencyBundle", {{"popup", popup_},
                                             {"playfabManager", playfabManager_},
                                             {"circleWaitController", circleWaitController_}}))
    return;
  // Written as the card writes it ("1 000").
  const std::string count = ShopPriceText::Count(config.Count());
  PopupBuyConfig buy;
  buy.CurrencyNameKey = std::string(CurrencyCodes::Hard);
  buy.CurrencyCurrentCount = currencies_->HardCurrencyCount();
  // The coins' text with its count, which the popup puts in as it is.
  buy.ItemNameLocalizedKey = coinsCountKey;
  buy.ItemNameArguments = {count};
  buy.ItemColor = "#EC9F39";
  buy.Price = GeneralNumber(config.Price());
  buy.isQuestion = true;
  // The config is captured by copy because the player may submit after the caller's object behind
  // the reference is gone.
  buy.OnSubmit = Bind(this, [config](ShopBundlesBuyingService* self) { self->Submit(config); });
  popup_->ShowPopupBuy(std::move(buy));
}

void ShopBundlesBuyingService::Submit(const BundleBuyingConfig& config) {
  circleWaitController_->StartWaiting(kSubmitTag);
  playfabManager_->BuyItem(
      "buy_soft_bundle", config.BundleId(), config.Price(), config.BundleId(), config.CurrencyCode(),
      Bind(this,
           [config](ShopBundlesBuyingService* self, const ItemPurchaseResult& result) {
             self->circleWaitController_->StopWaiting(kHandlerTag);
             // A shortage comes through the success callback, as a code in the result, so it is
             // ruled out before anything counts as bought. Without the return at its end the
             // player would also hear the purchase sound and get the success popup.
             if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
               kLog.Warning("BuySoftCurrencyBundle not enough Hard Currency for {0}", config.BundleId());
               const std::string code =
                   self->lastBuyingConfig_ ? self->lastBuyingConfig_->CurrencyCode() : config.CurrencyCode();
               PopupBuyConfig shortage = ShortagePopupConfig(CurrencyCodes::Hard, nullptr);
               shortage.CurrencyNameKey = code;
               // The message key is copied out of the result, which is only borrowed for the
               // length of this handler, while the popup's submit comes later.
               shortage.OnSubmit =
                   self->Bind(self, [code, key = result.errorMessageKey](ShopBundlesBuyingService* s) {
                     // For crystals the submit leads to the crystals tab, or does nothing when no
                     // shop model is bound. A purchase in another currency has no tab to go to
                     // here, so the backend's message is shown instead.
                     if (code == CurrencyCodes::Hard) {
                       if (s->shopRootModel_)
                         s->shopRootModel_->ChangeController(ShopControllerType::CrystalsBundlesTab);
                       return;
                     }
                     s->ShowPopupInfo(key);
                   });
               self->popup_->ShowPopupBuy(std::move(shortage));
               return;
             }
             // Spending is logged only past the shortage check, so a refused purchase leaves no
             // spending entry.
             if (self->facebookLogger_)
               self->facebookLogger_->LogSpendCrystals(config.Price(), config.BundleId());
             if (self->appsFlyerLogger_)
               self->appsFlyerLogger_->LogSpendCrystals(config.Price(), config.BundleId());
             self->playSound_->Invoke({std::string("PurchasingSound")});
             self->currenciesBalanceNeedsUpdate_->Invoke();
             self->ShowPurchaseSuccess();
           }),
      Bind(this, [config](ShopBundlesBuyingService* self, const PlayfabCommunicationError& error) {
        self->circleWaitController_->StopWaiting(kErrorTag);
        kLog.Warning("BuySoftCurrencyBundle failed: {0}", error.detailedErrorMessage);
        self->ShowPurchaseSoftCurrencyFailure(error);
        kLog.Message("Purchase failed item: {0}", config.BundleId());
      }));
}

void ShopBundlesBuyingService::ShowPurchaseSuccess() { ShowPopupInfo("purchaseSuccess"); }

void ShopBundlesBuyingService::ShowPurchaseSoftCurrencyFailure(const PlayfabCommunicationError& error) {
  ShowPopupInfo(PurchaseErrorKey(PurchaseKind::CoinBundle, error));
}

void ShopBundlesBuyingService::ShowPopupInfo(const std::string& messageKey) {
  ShowInfoPopupWithKey(popup_, messageKey);
}

}  // namespace tickle
