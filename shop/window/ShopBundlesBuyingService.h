#pragma once
// Coin bundles bought with crystals through the purchase scheme. The backend turns the crystals
// into coins; the client confirms, shows the outcome and asks for fresh balances. A shortage of
// crystals switches the open shop to its crystals tab.

#include <optional>
#include <string>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class PlayfabManager;
class PopupManager;
class CircleWaitController;
class CurrenciesContainerService;
class ShopRootModel;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;

class BundleBuyingConfig {
 public:
  BundleBuyingConfig(std::string currencyCode, std::string itemId, float price, float count)
      : currencyCode_(std::move(currencyCode)), bundleId_(std::move(itemId)), price_(price), count_(count) {}
  const std::string& CurrencyCode() const { return currencyCode_; }
  const std::string& BundleId() const { return bundleId_; }
  float Price() const { return price_; }
  float Count() const { return count_; }

 private:
  std::string currencyCode_, bundleId_;
  float price_, count_;
};

class ShopBundlesBuyingService : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* coinsCountKey = "coinsCount";

  // PlayfabManager, PopupManager, CircleWaitController, CurrenciesContainerService,
  // ShopRootModel, "CurrenciesBalanceNeedsUpdate", "PlaySound"; the analytics loggers when bound.
  void Inject(const engine::Resolver& resolver) override;

  // Confirms, buys and shows the outcome in popups; reports nothing to the caller.
  void BuySoftCurrencyBundle(const BundleBuyingConfig& buyingConfig);
  void ShowPurchaseSuccess();
  void ShowPurchaseSoftCurrencyFailure(const PlayfabCommunicationError& error);
  void ShowPopupInfo(const std::string& messageKey);

 private:
  void Submit(const BundleBuyingConfig& config);

  std::optional<BundleBuyingConfig> lastBuyingConfig_;
  PlayfabManager* playfabManager_ = nullptr;
  PopupManager* popup_ = nullptr;
  CircleWaitController* circleWaitController_ = nullptr;
  CurrenciesContainerService* currencies_ = nullptr;
  ShopRootModel* shopRootModel_ = nullptr;
  FacebookAnalyticsEventLogger* facebookLogger_ = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerLogger_ = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate_ = nullptr;
  CustomSignal* playSound_ = nullptr;
};

}  // namespace tickle
