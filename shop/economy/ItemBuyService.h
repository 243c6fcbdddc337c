#pragma once
// Tickle items bought with coins (or crystals) through the one purchase scheme: a confirmation
// with the price, the wait circle while the backend buys, and a fixed reaction to each answer.
// The backend alone decides and changes the balances; the client never subtracts anything.
//
// Each purchase keeps its context in its own callbacks; the service keeps nothing between calls.

#include <functional>
#include <optional>
#include <string>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "online/backend/PlayfabResults.h"
#include "shop/economy/Currencies.h"

namespace tickle {

class PlayfabManager;
class PopupManager;
class CircleWaitController;
class CurrenciesContainerService;
class ShopRootModel;
class IAnalyticsLogger;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
class LoginSceneLoadingManager;

// One item: its text form "E" + episode + "Z" + area + "I" + item is the item id everywhere.
struct ItemBuyConfig {
  int EpisodeNumber = 0;
  int AreaNumber = 0;
  int ItemID = 0;
  std::string ToString() const;
};

// The item catalogue that prices items; a loadable module (1 once a catalogue is held).
class ItemsDataService : public engine::Object, public engine::IInjectable, public ILoadable {
 public:
  // PlayfabManager; LoginSceneLoadingManager when bound.
  void Inject(const engine::Resolver& resolver) override;
  // Requests the catalogue; a failure returns to the login scene with "ItemsUpdateError".
  void UpdateItemsData();
  // The entry whose id equals the item's text form exactly; none before the catalogue arrived.
  const CatalogItemData* GetItemDataByItemBuyConfig(const ItemBuyConfig& config) const;
  float GetLoadProgress() override { return itemsData_ ? 1.f : 0.f; }
  std::string GetModuleName() override { return "ItemsDataService"; }

 private:
  PlayfabManager* playfabManager_ = nullptr;
  LoginSceneLoadingManager* loginLoadingManager_ = nullptr;
  std::optional<CatalogItemsData> itemsData_;
};

class ItemBuyService : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* cantBuyItemDuePreviousItemKey = "blockPurchaseItemDuePrevious";

  // PlayfabManager, ItemsDataService, PopupManager, CircleWaitController,
  // CurrenciesContainerService, "CurrenciesBalanceNeedsUpdate", "PlaySound"; the shop and the
  // analytics loggers when bound.
  void Inject(const engine::Resolver& resolver) override;

  // Buys one item at its catalogue price in `currency`. `onSuccess` runs after a completed
  // purchase only, on a later frame; `onError` (when given) only when the catalogue has no entry
  // (code 202, inside the call). Shortages and backend failures are shown here, not passed on.
  // A failure that may hide a purchase the backend made (no answer came, or the item is refused
  // as owned) reads the balances and the item's area again: an item found owned is a completed
  // purchase after all.
  void BuyItem(const ItemBuyConfig& itemBuyConfig, Currencies currency,
               std::function<void(const ItemPurchaseResult&)> onSuccess,
               std::function<void(const PlayfabCommunicationError&)> onError = {});
  // The info popup telling that the previous item must be bought first.
  void BlockBuyItemDuePreviousItem(TickleItem previousItemName);

 private:
  void Buy(const ItemBuyConfig& config, std::string itemId, std::string itemName, int price, std::string code,
           std::function<void(const ItemPurchaseResult&)> onSuccess);
  // A done purchase: the spend analytics, "PurchasingSound", fresh balances, then `onSuccess`.
  void Done(const std::string& itemName, int price, const std::string& code, const ItemPurchaseResult& result,
            const std::function<void(const ItemPurchaseResult&)>& onSuccess);
  // "PurchasingFailedSound" and the info popup of the error's code.
  void ShowFailure(const PlayfabCommunicationError& error);

  IAnalyticsLogger* analyticsLogger_ = nullptr;
  PlayfabManager* playfabManager_ = nullptr;
  ItemsDataService* service_ = nullptr;
  PopupManager* popup_ = nullptr;
  CircleWaitController* circleWaitController_ = nullptr;
  CurrenciesContainerService* currencies_ = nullptr;
  ShopRootModel* shopRootModel_ = nullptr;
  FacebookAnalyticsEventLogger* facebookLogger_ = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerLogger_ = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate_ = nullptr;
  CustomSignal* playSound_ = nullptr;
};

// Binds the catalogue and the item purchase once in the scene's container.
void InstallItemPurchases(engine::Container& container);

}  // namespace tickle
