/*
 * Runs one shop tab of any of the three kinds, with the differences between kinds held in one
 * table of class names, signals and sequences. A data signal leads through `ReceiveSignal` to
 * `ReceiveBundlesData`, which writes each record into the card at the same position. A card click
 * later reads currency, id, price and count back from that card and passes them to the buying
 * service. The controller joins the view's sequences to the model: the panel's input flags change
 * in the callback given to the show or hide sequence, before the caller's own callback.
 */
#include "shop/window/ShopTabs.h"

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "shop/economy/Currencies.h"
#include "shop/window/ShopBundlesBuyingService.h"
#include "shop/window/ShopDefinitions.h"

namespace tickle {

namespace {

struct KindIds {
  ShopTabKind kind;
  const char* className;
  const char* dataSignal;
  const char* signalField;
  const char* show;
  const char* hide;
};

const KindIds kKinds[] = {
    {ShopTabKind::BestOffers, "BestOffersTabModel", ShopDefinitions::BestOffersBundlesDataReceived,
     "bestOffersReceiveBundlesDataSignal", ShopDefinitions::ShowBestOffersTabSequence,
     ShopDefinitions::HideBestOffersTabSequence},
    {ShopTabKind::Coins, "CoinsTabModel", ShopDefinitions::CoinsBundlesDataReceived,
     "coinsBundlesReceiveBundlesDataSignal", ShopDefinitions::ShowCoinsTabSequence,
     ShopDefinitions::HideCoinsTabSequence},
    {ShopTabKind::Crystals, "CrystalsTabModel", ShopDefinitions::CrystalsBundlesDataReceived,
     "crystalsBundlesReceiveBundlesDataSignal", ShopDefinitions::ShowCrystalsTabSequence,
     ShopDefinitions::HideCrystalsTabSequence},
};

// A kind without a row in `kKinds` falls back to the best offers row, so a new kind needs its own
// entry or it would listen to the best offers signal and play its sequences.
const KindIds& Ids(ShopTabKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

}  // namespace

// ---- view ----

void ShopTabView::Inject(const engine::Resolver& r) {
  // `kind` is read here once, so it has to be set before injection; changing it later leaves the
  // old sequences in place.
  show_ = r.Resolve<AnimationTweenSequence>(Ids(kind).show);
  hide_ = r.Resolve<AnimationTweenSequence>(Ids(kind).hide);
}

void ShopTabView::ShowTab(std::function<void()> OnEngagingEnd) {
  PlayShopSequence(show_, std::move(OnEngagingEnd));
}
void ShopTabView::HideTab(std::function<void()> OnEngagingEnd) {
  PlayShopSequence(hide_, std::move(OnEngagingEnd));
}

// ---- model ----

ShopTabModel::ShopTabModel(ShopTabKind kind, Parts parts) : kind_(kind), parts_(std::move(parts)) {
  // The index that a click passes on is range-checked in `BuyBundleHandler`, not here.
  for (auto& bundle : parts_.bundles) {
    bundle->Initialize();
    // Crystal cards have no click target: a click only sounds.
    if (kind_ != ShopTabKind::Crystals)
      bundle->Model().OnBundleClicked = Bind(this, &ShopTabModel::BuyBundleHandler);
  }
}

const char* ShopTabModel::ClassName() const { return Ids(kind_).className; }

void ShopTabModel::Inject(const engine::Resolver& r) {
  // Any of these may stay null: `OnEngage` tests each logger before use, and `BuyBundleHandler`
  // checks the service when a card is clicked.
  r.Optional(buyingService_, facebookLogger_, appsFlyerLogger_);
  // The shop's installer binds the tab's data signal.
  dataSubscription_ = r.Resolve<CustomSignal>(Ids(kind_).dataSignal)
                          ->Subscribe(CustomDelegate::Of(this, &ShopTabModel::ReceiveSignal));
}

void ShopTabModel::ReceiveSignal(const SignalArgs& args) {
  // A missing list ends here without touching the cards, so even their clickability stays as it
  // was.
  const auto* list = args.Get<ShopBundleList>(0);
  if (!list) {
    CustomLogger::LogError(ClassName(), "{0} failed, cuz 'bundlesDataModels' is null!",
                           Ids(kind_).signalField);
    return;
  }
  ReceiveBundlesData(*list);
}

void ShopTabModel::ReceiveBundlesData(const ShopBundleList& list) {
  // Records and cards pair up by position, so the sizes must match exactly: five records for six
  // cards write nothing. After one good list, a later list of the wrong size leaves the earlier
  // data in place and the cards clickable.
  if (list.Count() != BundleCount()) {
    // The cards keep their authored look and stay unclickable: nothing behind them to buy.
    if (!filled_)
      for (auto& bundle : parts_.bundles) bundle->SetClickable(false);
    CustomLogger::LogError(ClassName(),
                           "UpdateBundlesData failed, cuz 'bundlesControllers.Length' != "
                           "'bundlesDataModels.Count'");
    return;
  }
  for (int i = 0; i < list.Count(); ++i) {
    const ShopBundleDataModel& record = list[i];
    ShopBundleController& card = Bundle(i);
    switch (kind_) {
      case ShopTabKind::BestOffers:
        card.SetBundleId(record.bundleId);
        card.SetCurrencyCode(record.currencyCode);
        card.SetCurrencyCount(static_cast<float>(record.currencyCount));
        card.SetBundleType(record.bundleType);
        // The currency code must already be set, because this line reads it back from the card.
        // Only real-money offers are in hundredths: a price of 500 becomes 5 for real money but
        // stays 500 for crystals.
        card.SetPrice(card.GetCurrencyCode() == CurrencyCodes::RealMoney ? record.price / 100 : record.price);
        break;
      case ShopTabKind::Coins:
        card.SetCurrencyCode(record.currencyCode);
        card.SetBundleId(record.bundleId);
        card.SetPrice(record.price);
        card.SetCurrencyCount(static_cast<float>(record.currencyCount));
        card.SetBundleType(record.bundleType);
        break;
      case ShopTabKind::Crystals:
        // Crystal bundle prices arrive in hundredths.
        card.SetCurrencyCode(record.currencyCode);
        card.SetBundleId(record.bundleId);
        card.SetPrice(record.price / 100);
        card.SetCurrencyCount(static_cast<float>(record.currencyCount));
        card.SetBundleType(record.bundleType);
        break;
    }
    if (record.discount > 0) card.SetDiscount(static_cast<float>(record.discount));
    // Undoes the lock that an earlier list of the wrong size may have put on the card.
    card.SetClickable(true);
  }
  // From here on, a rejected list no longer locks the cards.
  filled_ = true;
}

void ShopTabModel::OnEngage() {
  // With the groups off, layout stops placing the cards while the tab is open; `OnDisengage` turns
  // them on again.
  for (auto& group : parts_.layoutGroups)
    if (group) group->SetEnabled(false);
  if (parts_.canvasGroup) {
    parts_.canvasGroup->SetBlocksRaycasts(true);
    parts_.canvasGroup->SetInteractable(true);
  }
  // Only the crystals tab reports content views, one per card and logger on every engage. The
  // price sent is the card's own, already divided by 100 when the card was filled.
  if (kind_ != ShopTabKind::Crystals) return;
  for (auto& bundle : parts_.bundles) {
    if (facebookLogger_) facebookLogger_->LogContentView(bundle->GetPrice(), bundle->GetBundleId());
    if (appsFlyerLogger_) appsFlyerLogger_->LogContentView(bundle->GetPrice(), bundle->GetBundleId());
  }
}

void ShopTabModel::OnDisengage() {
  for (auto& group : parts_.layoutGroups)
    if (group) group->SetEnabled(true);
  if (parts_.canvasGroup) {
    parts_.canvasGroup->SetBlocksRaycasts(false);
    parts_.canvasGroup->SetInteractable(false);
  }
}

// Buys from what the card holds now, so the price charged is the one set by the last accepted
// list. For coins, the currency code goes to the service unchecked; best offers must pass both
// tests below.
void ShopTabModel::BuyBundleHandler(int bundleIndex) {
  if (bundleIndex < 0 || bundleIndex >= BundleCount()) {
    CustomLogger::LogError(ClassName(),
                           "BuyBundleHandler failed, cuz 'bundleIndex' {0} is greater than "
                           "'bundleModels.Length' {1}",
                           bundleIndex, BundleCount());
    return;
  }
  ShopBundleController& card = Bundle(bundleIndex);
  const std::string& code = card.GetCurrencyCode();
  // A real-money offer ends quietly, while any other code except `Hard` is logged as an error by
  // the next test.
  if (kind_ == ShopTabKind::BestOffers && code == CurrencyCodes::RealMoney) return;  // no payment
  if (kind_ == ShopTabKind::BestOffers && code != CurrencyCodes::Hard) {
    CustomLogger::LogError(ClassName(), "BuyBundleHandler failed, cuz 'currencyCode' {0} is Unknown!", code);
    return;
  }
  // Stops a click when no service was injected, before the pointer is used below.
  if (Log(ClassName()).Missing("BuyBundleHandler", {{"buyingService", buyingService_}})) return;
  buyingService_->BuySoftCurrencyBundle(
      BundleBuyingConfig(code, card.GetBundleId(), card.GetPrice(), card.GetCurrencyCount()));
}

// ---- controller ----

ShopTabSubController* ShopTabController::EngageController(std::function<void()> OnEngagingEnd) {
  // The callback keeps a plain pointer to the model this controller owns, so the controller must
  // live until the callback has run.
  ShopTabModel* model = model_.get();
  auto end = [model, OnEngagingEnd = std::move(OnEngagingEnd)] {
    model->OnEngage();
    if (OnEngagingEnd) OnEngagingEnd();
  };
  // Without a view there is nothing to play, so the panel is switched on and the caller told at
  // once.
  if (auto* view = view_.Get())
    view->ShowTab(std::move(end));
  else
    end();
  // Returned without waiting for the callback, so the caller should rely on `OnEngagingEnd`, not
  // on this return, to know the tab is ready.
  return this;
}

void ShopTabController::DisengageController(std::function<void()> OnEngagingEnd) {
  ShopTabModel* model = model_.get();
  auto end = [model, OnEngagingEnd = std::move(OnEngagingEnd)] {
    // The panel keeps its input flags until this callback runs; they are cleared before the caller
    // is told.
    model->OnDisengage();
    if (OnEngagingEnd) OnEngagingEnd();
  };
  if (auto* view = view_.Get())
    view->HideTab(std::move(end));
  else
    end();
}

}  // namespace tickle
