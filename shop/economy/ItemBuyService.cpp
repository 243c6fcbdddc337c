/*
 * Takes a purchase of one catalogue item from the price lookup to a single outcome shown to the
 * player. The catalogue has to arrive through ItemsDataService first, because ItemBuyService reads
 * the price and the item id from it before any popup opens. From there control runs through nested
 * callbacks: submitting the popup starts the wait circle and the backend request, and the answer
 * leads to Done, to the shortage popup, to ShowFailure, or to a second read of the owned items
 * that chooses between Done and ShowFailure. The callbacks carry copies of the purchase's values,
 * since BuyItem has returned by the time the player submits.
 */
#include "shop/economy/ItemBuyService.h"

#include <algorithm>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"ItemBuyService"};
constexpr Log kDataLog{"ItemsDataService"};
using Ids = CommonDefinitions::CustomSignalIDs;
constexpr const char* kSubmitTag = "ItemBuyService::BuyItem::ShowPopupFastBuy::OnSubmit";
constexpr const char* kHandlerTag = "ItemBuyService::BuyItem::Handler";
constexpr const char* kErrorTag = "ItemBuyService::BuyItem::Error";
constexpr const char* kCheckTag = "ItemBuyService::BuyItem::Error::GetItemsFromEpisodeByZone";

// An answer that may hide a purchase the backend made: none came (every try timed out, or the
// connection dropped), or the item is refused as owned already (a try whose answer was lost).
bool MayHaveBeenApplied(const PlayfabCommunicationError& error) {
  return error.errorCode == PlayfabCommunicationErrorCode::PlayfabError ||
         (error.errorCode == PlayfabCommunicationErrorCode::ArgsOutOfRange &&
          error.errorMessageKey == "ItemAlreadyOwned");
}
}  // namespace

// Episode 2, area 3, item 14 give "E2Z3I14". The letters keep the numbers apart: episode 1 with
// area 12 starts "E1Z12", episode 11 with area 2 starts "E11Z2".
std::string ItemBuyConfig::ToString() const {
  return "E" + std::to_string(EpisodeNumber) + "Z" + std::to_string(AreaNumber) + "I" +
         std::to_string(ItemID);
}

// ---- ItemsDataService ----

void ItemsDataService::Inject(const engine::Resolver& r) {
  playfabManager_ = r.Resolve<PlayfabManager>();
  r.Optional(loginLoadingManager_);
}

void ItemsDataService::UpdateItemsData() {
  if (kDataLog.Missing("UpdateItemsData", {{"playfabManager", playfabManager_}})) return;
  // Until an answer arrives, and after a failed one, itemsData_ keeps what it held, so a repeated
  // request leaves the earlier catalogue usable.
  playfabManager_->GetCatalogItemsData(
      Bind(this,
           [](ItemsDataService* self, const CatalogItemsData& data) {
             kDataLog.Message("ItemsDataService update items recieved");
             // Replaces the whole catalogue, so a pointer that GetItemDataByItemBuyConfig returned
             // earlier must not be used past this point.
             self->itemsData_ = data;
           }),
      Bind(this, [](ItemsDataService* self, const PlayfabCommunicationError&) {
        kDataLog.Error("ItemsDataService update items failure");
        // Without the loading manager a failure is only logged and the player stays in the current
        // scene.
        if (self->loginLoadingManager_)
          self->loginLoadingManager_->LoadLoginScene(LocalizedMessage("ItemsUpdateError"));
      }));
}

const CatalogItemData* ItemsDataService::GetItemDataByItemBuyConfig(const ItemBuyConfig& config) const {
  // Null stands both for a catalogue that has not arrived and for an id it lacks; BuyItem treats
  // the two alike.
  if (!itemsData_) return nullptr;
  const std::string id = config.ToString();
  // A linear scan in catalogue order; if an id occurred twice, the first entry would set the
  // price.
  for (const auto& item : itemsData_->itemsData)
    if (item.itemId == id) return &item;
  return nullptr;
}

// ---- ItemBuyService ----

void ItemBuyService::Inject(const engine::Resolver& r) {
  r.Required(playfabManager_, service_, popup_, circleWaitController_, currencies_);
  // These pointers stay null when nothing is bound, so each use below tests them first.
  r.Optional(analyticsLogger_, shopRootModel_, facebookLogger_, appsFlyerLogger_);
  currenciesBalanceNeedsUpdate_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  playSound_ = r.Resolve<CustomSignal>("PlaySound");
}

void ItemBuyService::BuyItem(const ItemBuyConfig& config, Currencies currency,
                             std::function<void(const ItemPurchaseResult&)> onSuccess,
                             std::function<void(const PlayfabCommunicationError&)> onError) {
  // The price comes from this entry and not from the caller, so the lookup has to precede
  // everything else.
  const CatalogItemData* item = service_->GetItemDataByItemBuyConfig(config);
  if (!item) {
    kLog.Error("BuyItem failed, cuz no catalogue entry for {0}", config.ToString());
    if (onError)
      onError(PlayfabCommunicationError(PlayfabCommunicationErrorCode::ArgsOutOfRange,
                                        "Cannot find item price", config.ToString()));
    return;
  }
  // The enum name serves as the popup's localization key and as the analytics name; the backend
  // identifies the item by the separate item id.
  const std::string name(EnumName(static_cast<TickleItem>(config.ItemID)));
  switch (currency) {
    case Currencies::Soft:
      Buy(config, item->itemId, name, item->itemPriceSoftCurrency, std::string(CurrencyCodes::Soft),
          std::move(onSuccess));
      return;
    case Currencies::Hard:
      Buy(config, item->itemId, name, item->itemPriceHardCurrency, std::string(CurrencyCodes::Hard),
          std::move(onSuccess));
      return;
    // Another currency ends with a log line: no popup opens and neither callback runs.
    default:
      kLog.Message("BuyItem cannot with currency passed");
  }
}

// The strings arrive by value because the callbacks need their own copies; a reference into the
// catalogue could outlive its entry.
void ItemBuyService::Buy(const ItemBuyConfig& config, std::string itemId, std::string itemName, int price,
                         std::string code, std::function<void(const ItemPurchaseResult&)> onSuccess) {
  if (kLog.Missing("BuyItem", {{"popup", popup_},
                               {"playfabManager", playfabManager_},
                               {"circleWaitController", circleWaitController_}}))
    return;
  PopupBuyConfig buy;
  buy.Price = std::to_string(price);
  // Read once for display. Nothing here compares it with the price, as a shortage is reported by
  // the backend's answer.
  buy.CurrencyCurrentCount = currencies_->GetCurrencyCountByCode(code);
  buy.CurrencyNameKey = code;
  buy.ItemNameLocalizedKey = itemName;
  // Nothing is sent and no waiting starts before OnSubmit, so a popup closed without submitting
  // leaves nothing to undo.
  buy.OnSubmit = Bind(this, [config, itemId, itemName, price, code, onSuccess](ItemBuyService* self) {
    kLog.Message("ItemBuyService::BuyItem purchase submited in popup");
    // Starts before the request goes out; both answer callbacks stop it as their first step, so
    // either answer ends the wait.
    self->circleWaitController_->StartWaiting(kSubmitTag);
    // The price travels as a float, which holds whole numbers exactly up to 16,777,216.
    self->playfabManager_->BuyItem(
        "game_item", itemName, static_cast<float>(price), itemId, code,
        self->Bind(self,
                   [itemName, price, code, onSuccess](ItemBuyService* s, const ItemPurchaseResult& result) {
                     s->circleWaitController_->StopWaiting(kHandlerTag);
                     // A shortage comes through the success callback with an error code, so it
                     // must be tested before Done; otherwise an unpaid purchase would be reported
                     // as spent and onSuccess would run.
                     if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
                       kLog.Warning("ItemBuyService::BuyItem not enough Soft Currency");
                       s->popup_->ShowPopupBuy(
                           ShortagePopupConfig(code, s->Bind(s, [code](ItemBuyService* t) {
                             if (t->shopRootModel_)
                               t->shopRootModel_->OpenShopWindow(ShopTabForCurrency(code));
                           })));
                       return;
                     }
                     s->Done(itemName, price, code, result, onSuccess);
                   }),
        self->Bind(self, [config, itemId, itemName, price, code, onSuccess](ItemBuyService* s,
                                                                            const PlayfabCommunicationError& error) {
          // Stopped before the error is examined, because a doubtful answer starts the circle
          // again for the ownership check.
          s->circleWaitController_->StopWaiting(kErrorTag);
          kLog.Warning("BuyItem failed: {0}", error.detailedErrorMessage);
          // An ArgsOutOfRange error with a key other than "ItemAlreadyOwned" is final and shown at
          // once; with that key, or with PlayfabError, the check below decides.
          if (!MayHaveBeenApplied(error)) return s->ShowFailure(error);
          // Whether it was bought after all: the balances and the item's area are read again, and
          // an item found owned ends as a done purchase.
          s->currenciesBalanceNeedsUpdate_->Invoke();
          s->circleWaitController_->StartWaiting(kCheckTag);
          // The area goes before the episode here, the reverse of the order in ToString. Both are
          // ints, so swapping them would compile and query the wrong area.
          s->playfabManager_->GetItemsFromEpisodeByZone(
              config.AreaNumber, config.EpisodeNumber,
              s->Bind(s,
                      [error, itemId, itemName, price, code, onSuccess](ItemBuyService* t,
                                                                        const std::vector<std::string>& owned) {
                        t->circleWaitController_->StopWaiting(kCheckTag);
                        // The list is searched for the full id, such as "E2Z3I14"; owning other
                        // items of the same area proves nothing about this one.
                        if (std::find(owned.begin(), owned.end(), itemId) == owned.end())
                          return t->ShowFailure(error);
                        kLog.Message("BuyItem {0} was bought after all", itemId);
                        // The answer to the purchase itself never came or was a refusal, so
                        // onSuccess receives a default result with no data from the backend.
                        t->Done(itemName, price, code, ItemPurchaseResult{}, onSuccess);
                      }),
              s->Bind(s, [error](ItemBuyService* t, const services::backend::BackendError&) {
                // When the check fails too, the player is shown the purchase's own error and not
                // the one from the check.
                t->circleWaitController_->StopWaiting(kCheckTag);
                t->ShowFailure(error);
              }));
        }));
  });
  popup_->ShowPopupBuy(std::move(buy));
}

void ItemBuyService::Done(const std::string& itemName, int price, const std::string& code,
                          const ItemPurchaseResult& result,
                          const std::function<void(const ItemPurchaseResult&)>& onSuccess) {
  if (facebookLogger_) facebookLogger_->LogSpendCredits(static_cast<float>(price), itemName);
  if (appsFlyerLogger_) appsFlyerLogger_->LogSpendCredits(static_cast<float>(price), itemName);
  // Only coin purchases reach this logger, while the two loggers above report the price whatever
  // the currency.
  if (code == CurrencyCodes::Soft && analyticsLogger_) analyticsLogger_->LogSoftSpent("game_item", itemName, price);
  playSound_->Invoke({std::string("PurchasingSound")});
  currenciesBalanceNeedsUpdate_->Invoke();
  // The caller's code runs last, after the analytics, the sound and the balance signal have gone
  // out.
  if (onSuccess) onSuccess(result);
}

// For an owned item refused with code 202, PurchaseErrorKey passes the backend's own key through,
// so the popup shows "ItemAlreadyOwned".
void ItemBuyService::ShowFailure(const PlayfabCommunicationError& error) {
  playSound_->Invoke({std::string("PurchasingFailedSound")});
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage(PurchaseErrorKey(PurchaseKind::TickleItem, error));
  popup_->ShowPopupInfo(info);
}

void ItemBuyService::BlockBuyItemDuePreviousItem(TickleItem previousItemName) {
  if (kLog.Missing("BlockBuyItemDuePreviousItem", {{"popup", popup_}})) return;
  PopupInfoConfig info;
  // The enum name fills the message's argument, so one localized template covers every previous
  // item.
  info.PopupLocalizedMessageArgs =
      LocalizedMessage(cantBuyItemDuePreviousItemKey, {std::string(EnumName(previousItemName))});
  popup_->ShowPopupInfo(info);
}

void InstallItemPurchases(engine::Container& container) {
  // A single instance matters: the catalogue fetched through UpdateItemsData has to be the one
  // ItemBuyService reads prices from.
  container.Bind<ItemsDataService>().AsSingle().IfNotBound();
  container.Bind<ItemBuyService>().AsSingle().IfNotBound();
}

}  // namespace tickle
