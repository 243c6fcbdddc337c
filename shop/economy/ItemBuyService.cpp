#include "shop/economy/ItemBuyService.h"

#include "content/scenes/SceneLoading.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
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
}  // namespace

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
  playfabManager_->GetCatalogItemsData(
      Bind(this,
           [](ItemsDataService* self, const CatalogItemsData& data) {
             kDataLog.Message("ItemsDataService update items recieved");
             self->itemsData_ = data;
           }),
      Bind(this, [](ItemsDataService* self, const PlayfabCommunicationError&) {
        kDataLog.Error("ItemsDataService update items failure");
        if (self->loginLoadingManager_)
          self->loginLoadingManager_->LoadLoginScene(LocalizedMessage("ItemsUpdateError"));
      }));
}

const CatalogItemData* ItemsDataService::GetItemDataByItemBuyConfig(const ItemBuyConfig& config) const {
  if (!itemsData_) return nullptr;
  const std::string id = config.ToString();
  for (const auto& item : itemsData_->itemsData)
    if (item.itemId == id) return &item;
  return nullptr;
}

// ---- ItemBuyService ----

void ItemBuyService::Inject(const engine::Resolver& r) {
  r.Required(playfabManager_, service_, popup_, circleWaitController_, currencies_);
  r.Optional(analyticsLogger_, shopRootModel_, facebookLogger_, appsFlyerLogger_);
  currenciesBalanceNeedsUpdate_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  playSound_ = r.Resolve<CustomSignal>("PlaySound");
}

void ItemBuyService::BuyItem(const ItemBuyConfig& config, Currencies currency,
                             std::function<void(const ItemPurchaseResult&)> onSuccess,
                             std::function<void(const PlayfabCommunicationError&)> onError) {
  const CatalogItemData* item = service_->GetItemDataByItemBuyConfig(config);
  if (!item) {
    kLog.Error("BuyItem failed, cuz no catalogue entry for {0}", config.ToString());
    if (onError)
      onError(PlayfabCommunicationError(PlayfabCommunicationErrorCode::ArgsOutOfRange,
                                        "Cannot find item price", config.ToString()));
    return;
  }
  const std::string name(EnumName(static_cast<TickleItem>(config.ItemID)));
  switch (currency) {
    case Currencies::Soft:
      Buy(item->itemId, name, item->itemPriceSoftCurrency, std::string(CurrencyCodes::Soft),
          std::move(onSuccess));
      return;
    case Currencies::Hard:
      Buy(item->itemId, name, item->itemPriceHardCurrency, std::string(CurrencyCodes::Hard),
          std::move(onSuccess));
      return;
    default:
      kLog.Message("BuyItem cannot with currency passed");
  }
}

void ItemBuyService::Buy(std::string itemId, std::string itemName, int price, std::string code,
                         std::function<void(const ItemPurchaseResult&)> onSuccess) {
  if (kLog.Missing("BuyItem", {{"popup", popup_},
                               {"playfabManager", playfabManager_},
                               {"circleWaitController", circleWaitController_}}))
    return;
  PopupBuyConfig buy;
  buy.Price = std::to_string(price);
  buy.CurrencyCurrentCount = currencies_->GetCurrencyCountByCode(code);
  buy.CurrencyNameKey = code;
  buy.ItemNameLocalizedKey = itemName;
  buy.OnSubmit = Bind(this, [itemId, itemName, price, code, onSuccess](ItemBuyService* self) {
    kLog.Message("ItemBuyService::BuyItem purchase submited in popup");
    self->circleWaitController_->StartWaiting(kSubmitTag);
    self->playfabManager_->BuyItem(
        "game_item", itemName, static_cast<float>(price), itemId, code,
        self->Bind(self,
                   [itemName, price, code, onSuccess](ItemBuyService* s, const ItemPurchaseResult& result) {
                     s->circleWaitController_->StopWaiting(kHandlerTag);
                     if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
                       kLog.Warning("ItemBuyService::BuyItem not enough Soft Currency");
                       s->popup_->ShowPopupBuy(
                           ShortagePopupConfig(code, s->Bind(s, [code](ItemBuyService* t) {
                             if (t->shopRootModel_)
                               t->shopRootModel_->OpenShopWindow(ShopTabForCurrency(code));
                           })));
                       return;
                     }
                     if (s->facebookLogger_)
                       s->facebookLogger_->LogSpendCredits(static_cast<float>(price), itemName);
                     if (s->appsFlyerLogger_)
                       s->appsFlyerLogger_->LogSpendCredits(static_cast<float>(price), itemName);
                     if (code == CurrencyCodes::Soft && s->analyticsLogger_)
                       s->analyticsLogger_->LogSoftSpent("game_item", itemName, price);
                     s->playSound_->Invoke({std::string("PurchasingSound")});
                     s->currenciesBalanceNeedsUpdate_->Invoke();
                     if (onSuccess) onSuccess(result);
                   }),
        self->Bind(self, [](ItemBuyService* s, const PlayfabCommunicationError& error) {
          s->circleWaitController_->StopWaiting(kErrorTag);
          s->playSound_->Invoke({std::string("PurchasingFailedSound")});
          kLog.Warning("BuyItem failed: {0}", error.detailedErrorMessage);
          PopupInfoConfig info;
          info.PopupLocalizedMessageArgs =
              LocalizedMessage(PurchaseErrorKey(PurchaseKind::TickleItem, error));
          s->popup_->ShowPopupInfo(info);
        }));
  });
  popup_->ShowPopupBuy(std::move(buy));
}

void ItemBuyService::BlockBuyItemDuePreviousItem(TickleItem previousItemName) {
  if (kLog.Missing("BlockBuyItemDuePreviousItem", {{"popup", popup_}})) return;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs =
      LocalizedMessage(cantBuyItemDuePreviousItemKey, {std::string(EnumName(previousItemName))});
  popup_->ShowPopupInfo(info);
}

void InstallItemPurchases(engine::Container& container) {
  container.Bind<ItemsDataService>().AsSingle().IfNotBound();
  container.Bind<ItemBuyService>().AsSingle().IfNotBound();
}

}  // namespace tickle
