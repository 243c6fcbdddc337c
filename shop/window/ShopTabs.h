#pragma once
// The shop's three tabs: best offers (one row of cards), coin bundles and crystal bundles (rows of
// cards). A tab's model takes its list of bundle records from the data signal, fills its cards in
// order, switches its panel on and off when the root engages and disengages it, and turns a card
// click into a purchase: coin bundles and best offers priced in crystals are bought through
// `ShopBundlesBuyingService`; real-money offers and crystal cards only make the click sound (no
// payment in this system).
//
// A list whose size differs from the number of cards fills nothing, and the tab's cards stay
// unclickable.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "shop/window/ShopBundle.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopRoot.h"

namespace tickle {

class AnimationTweenSequence;
class ShopBundlesBuyingService;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;

enum class ShopTabKind { BestOffers, Coins, Crystals };

// Plays the tab's show and hide sequences.
class ShopTabView : public engine::Component, public engine::IInjectable {
 public:
  ShopTabKind kind = ShopTabKind::BestOffers;
  // The tab's two sequences by the ids of its kind.
  void Inject(const engine::Resolver& resolver) override;
  void ShowTab(std::function<void()> OnEngagingEnd);
  void HideTab(std::function<void()> OnEngagingEnd);

 private:
  AnimationTweenSequence* show_ = nullptr;
  AnimationTweenSequence* hide_ = nullptr;
};

class ShopTabModel : public engine::Object {
 public:
  struct Parts {
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<engine::LayoutGroup>> layoutGroups;  // the tab's row (and column) groups
    std::vector<std::unique_ptr<ShopBundleController>> bundles;  // in layout order
  };

  ShopTabModel(ShopTabKind kind, Parts parts);
  // The data signal of its kind, the buying service and the analytics loggers (optional).
  void Inject(const engine::Resolver& resolver);

  void ReceiveBundlesData(const ShopBundleList& bundlesDataModels);
  void OnEngage();
  void OnDisengage();
  // Best offers and coins: buys the bundle of card `bundleIndex`.
  void BuyBundleHandler(int bundleIndex);

  ShopTabKind Kind() const { return kind_; }
  int BundleCount() const { return static_cast<int>(parts_.bundles.size()); }
  ShopBundleController& Bundle(int i) { return *parts_.bundles[static_cast<std::size_t>(i)]; }
  bool Filled() const { return filled_; }
  const char* ClassName() const;

 private:
  void ReceiveSignal(const SignalArgs& args);

  ShopTabKind kind_;
  Parts parts_;
  ShopBundlesBuyingService* buyingService_ = nullptr;
  FacebookAnalyticsEventLogger* facebookLogger_ = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerLogger_ = nullptr;
  engine::Subscription dataSubscription_;
  bool filled_ = false;
};

class ShopTabController : public ShopTabSubController, public engine::IInjectable {
 public:
  ShopTabController(ShopRootController* root, ShopTabView* view, std::unique_ptr<ShopTabModel> model)
      : ShopTabSubController(root), view_(view), model_(std::move(model)) {}
  // The model's dependencies.
  void Inject(const engine::Resolver& resolver) override { model_->Inject(resolver); }
  ShopTabSubController* EngageController(std::function<void()> OnEngagingEnd) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  void BuyBundle(int bundleIndex) { model_->BuyBundleHandler(bundleIndex); }
  ShopTabModel& Model() { return *model_; }

 private:
  engine::Ref<ShopTabView> view_;
  std::unique_ptr<ShopTabModel> model_;
};

}  // namespace tickle
