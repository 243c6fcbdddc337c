/*
 * Takes an episode purchase from price lookup to confirmation popup, and from there to the backend
 * request and its answer. The first method only prepares the popup; the request is sent from its
 * submit callback, with the episode, cost and success callback carried along by value. The answer
 * comes back through one of two handlers, and each stops the wait circle before doing anything
 * else. A shortage of crystals arrives in the result handler, not the error handler, so that
 * handler has to sort it out before it records a purchase.
 */
#include "shop/episodes/EpisodesPurchaseService.h"

#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/Currencies.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/episodes/EpisodesPriceService.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"EpisodeBuyService"};
constexpr const char* kFastBuy = "EpisodesPurchaseService::BuyEpisodeWithHardCurrency::ShowPopupFastBuy";
constexpr const char* kHandler = "EpisodesPurchaseService::BuyEpisodeWithHardCurrency::BuyItem::Handler";
constexpr const char* kError = "EpisodesPurchaseService::BuyEpisodeWithHardCurrency::BuyItem::Error";
constexpr std::string_view kCrystals = CurrencyCodes::Hard;
using Code = PlayfabCommunicationErrorCode;
}  // namespace

// Episode 3 gives "Episode_3_Purchased". The number is the only part that varies, so a change of
// the format loses touch with markers already stored.
std::string EpisodesPurchaseService::PurchasedKey(int episodeNumber) {
  return "Episode_" + std::to_string(episodeNumber) + "_Purchased";
}

void EpisodesPurchaseService::Inject(const engine::Resolver& r) {
  r.Required(service, playfabManager, popup, circleWaitController);
  // These four may stay null, so each use below tests its pointer first.
  r.Optional(currenciesContainer, shopRootModel, facebookEventLogger, appsFlyerEventLogger);
  playSound = r.Resolve<CustomSignal>("PlaySound");  // the menu binds it
}

void EpisodesPurchaseService::BuyEpisodeWithHardCurrency(
    int episodeNumber, std::function<void(const ItemPurchaseResult&)> onSuccess,
    std::function<void(const PlayfabCommunicationError&)> onError) {
  if (episodeNumber < 2) return;
  const auto& prices = service->GetEpisodesPrices();
  auto price = prices.find(episodeNumber);
  // The table ends at episode 4, so 5 stops here: an entry is logged, the player sees a popup, and
  // the caller gets its error before any request is made.
  if (price == prices.end()) {
    kLog.Error("BuyEpisodeWithHardCurrency cannot find the price of episode {0}", episodeNumber);
    popup->ShowPopupInfo({LocalizedMessage("clientError")});
    if (onError) onError(PlayfabCommunicationError(Code::ArgsOutOfRange, "Cannot find episode price", ""));
    return;
  }
  PopupBuyConfig buy;
  buy.Price = std::to_string(price->second);
  buy.CurrencyNameKey = kCrystals;
  buy.ItemNameLocalizedKey = "episodeNumber" + std::to_string(episodeNumber);
  buy.isQuestion = true;
  // -1 is passed as the balance when the scene has no currencies container.
  buy.CurrencyCurrentCount =
      currenciesContainer ? currenciesContainer->GetCurrencyCountByCode(kCrystals) : -1;
  // Copied out because the callback runs after this method has returned; it then needs neither the
  // iterator nor the table.
  const int cost = price->second;
  // `onError` is not passed on: once the popup is up, failures are answered in the handlers of the
  // request.
  buy.OnSubmit = Bind(this, [episodeNumber, cost, onSuccess](EpisodesPurchaseService* self) {
    self->Submit(episodeNumber, cost, onSuccess);
  });
  buy.OnCancel = [] { kLog.Message("BuyEpisodeWithHardCurrency purchase canceled in popup"); };
  popup->ShowPopupBuy(buy);
}

void EpisodesPurchaseService::Submit(int n, int price,
                                     std::function<void(const ItemPurchaseResult&)> onSuccess) {
  // Started before the request goes out, so that a handler, whenever it is called, has a wait to
  // stop.
  circleWaitController->StartWaiting(kFastBuy);
  kLog.Message("BuyEpisodeWithHardCurrency purchase submited in popup");
  const std::string itemId = "Episode" + std::to_string(n);
  // For episode 3 at 700 crystals the item id is "Episode3", the number goes as "3" and the price
  // as 700.0.
  playfabManager->BuyItem(
      itemId, std::to_string(n), static_cast<float>(price), itemId, std::string(kCrystals),
      Bind(this,
           [n, price, itemId, onSuccess](EpisodesPurchaseService* self, const ItemPurchaseResult& result) {
             self->circleWaitController->StopWaiting(kHandler);
             // Must come before the analytics and the marker: this result is delivered like a
             // success and differs only by its code. Returning here leaves the marker unwritten
             // and `onSuccess` uncalled.
             if (result.ErrorCode() == Code::NotEnoughCurrencyToSpend) {
               kLog.Warning("BuyEpisodeWithHardCurrency not enough Hard currency");
               self->playSound->Invoke(SignalArgs{"PurchasingFailedSound"});
               // Submitting this popup opens the shop on the tab for crystals, or does nothing
               // more where the scene has no shop model.
               self->popup->ShowPopupBuy(
                   ShortagePopupConfig(kCrystals, Bind(self, [](EpisodesPurchaseService* s) {
                                         if (s->shopRootModel)
                                           s->shopRootModel->OpenShopWindow(ShopTabForCurrency(kCrystals));
                                       })));
               return;
             }
             // The analytics name is "episode_3", with a small letter and an underscore, unlike
             // the backend's "Episode3".
             const std::string spent = "episode_" + std::to_string(n);
             if (self->facebookEventLogger)
               self->facebookEventLogger->LogSpendCrystals(static_cast<float>(price), spent);
             if (self->appsFlyerEventLogger)
               self->appsFlyerEventLogger->LogSpendCrystals(static_cast<float>(price), spent);
             // Written before `onSuccess` runs, so the callback already finds the key. The stored
             // value is 0.
             engine::PlayerPrefs::SetInt(PurchasedKey(n), 0);
             self->playSound->Invoke(SignalArgs{"PurchasingSound"});
             kLog.Message("BuyEpisodeWithHardCurrency item {0} successfuly purchased", itemId);
             if (onSuccess) onSuccess(result);
           }),
      Bind(this, [](EpisodesPurchaseService* self, const PlayfabCommunicationError& error) {
        self->circleWaitController->StopWaiting(kError);
        const Code code = error.ErrorCode();
        // The code picks only the wording of the log line; the text for the player is chosen
        // separately by `PurchaseErrorKey`.
        kLog.Warning(code == Code::PropertyNotFound
                         ? "BuyEpisodeWithHardCurrency request property not found when sending request.{0}"
                         : "BuyEpisodeWithHardCurrency internal server error.{0}",
                     error.GetDetailedErrorMessage());
        ShowInfoPopupWithKey(self->popup, PurchaseErrorKey(PurchaseKind::Episode, error));
      }));
}

}  // namespace tickle
