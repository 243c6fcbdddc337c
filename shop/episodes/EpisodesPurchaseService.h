#pragma once
// Buys an episode with crystals: the confirmation with the episode's fixed price, the wait
// circle over the backend's "purchaseItem", the sounds, the spend analytics, the marker
// "Episode_{N}_Purchased" and the message for each way it can fail. Episode 1 is never bought.

#include <functional>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "online/backend/PlayfabCommunicationError.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class CircleWaitController;
class CurrenciesContainerService;
class CustomSignal;
class ShopRootModel;
class EpisodesPriceService;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
class PlayfabManager;
class PopupManager;

class EpisodesPurchaseService : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* BuyCurrencyMessageTemplateKey = "BuyCurrencyMessageTemplate";

  // The price table, the backend, popups and the wait circle; where the scene has them, the
  // balances (the crystals shown in the confirmation) and the shop window (opened on the
  // crystals tab from the shortage popup).
  void Inject(const engine::Resolver& r) override;

  // `onSuccess` runs after a completed purchase; `onError` only when the episode has no price
  // (code 202). A shortage of crystals and backend failures are answered here with popups.
  // Below 2: nothing happens. The confirmation's OK and Cancel are the popup's.
  void BuyEpisodeWithHardCurrency(int episodeNumber, std::function<void(const ItemPurchaseResult&)> onSuccess,
                                  std::function<void(const PlayfabCommunicationError&)> onError);

  static std::string PurchasedKey(int episodeNumber);

 private:
  void Submit(int episodeNumber, int price, std::function<void(const ItemPurchaseResult&)> onSuccess);

  EpisodesPriceService* service = nullptr;
  CurrenciesContainerService* currenciesContainer = nullptr;
  PlayfabManager* playfabManager = nullptr;
  PopupManager* popup = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  ShopRootModel* shopRootModel = nullptr;
  FacebookAnalyticsEventLogger* facebookEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerEventLogger = nullptr;
  CustomSignal* playSound = nullptr;
};

}  // namespace tickle
