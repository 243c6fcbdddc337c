/*
 * Turns a backend read into three published lists, with two flags and a progress value as its
 * state. Success and failure both pass through ParseBundles, so the tabs hear from all three
 * signals after either. The progress becomes 1 only after the signals were raised, so a finished
 * module has already handed out its lists.
 */
#include "shop/window/ShopBundlesDataLoader.h"

#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/window/ShopDefinitions.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"ShopBundlesDataLoader"};
}

void ShopBundlesDataLoader::Inject(const engine::Resolver& r) {
  r.Required(playfabManager_, popup_);
  bestOffersSignal_ = r.Resolve<CustomSignal>(ShopDefinitions::BestOffersBundlesDataReceived);
  coinsSignal_ = r.Resolve<CustomSignal>(ShopDefinitions::CoinsBundlesDataReceived);
  crystalsSignal_ = r.Resolve<CustomSignal>(ShopDefinitions::CrystalsBundlesDataReceived);
}

void ShopBundlesDataLoader::GetShopBundlesData() {
  loadingProgress_ = 0;
  if (kLog.Missing("GetShopBundlesData", {{"playfabManager", playfabManager_}})) {
    Failure(PlayfabCommunicationError(PlayfabCommunicationErrorCode::PlayfabError, "ErrorOnServer", ""));
    return;
  }
  // Set before the call: an answer arriving within GetShopData clears the flag, and setting it
  // afterwards would block later reloads.
  requesting_ = true;
  playfabManager_->GetShopData(Bind(this, &ShopBundlesDataLoader::GetShopBundlesDataSuccess),
                               Bind(this, &ShopBundlesDataLoader::Failure));
}

void ShopBundlesDataLoader::ReloadIfFailed() {
  // A retry leaves failed_ true until it succeeds, so requesting_ is what stops a second request
  // meanwhile.
  if (failed_ && !requesting_) GetShopBundlesData();
}

void ShopBundlesDataLoader::GetShopBundlesDataSuccess(const ShopDataModel& model) {
  requesting_ = false;
  failed_ = false;
  ParseBundles(model.coinsBundlesDataModels, model.crystalsBundlesDataModels, model.bestOffersBundlesIDs);
  loadingProgress_ = 1;
}

void ShopBundlesDataLoader::Failure(const PlayfabCommunicationError& error) {
  requesting_ = false;
  failed_ = true;
  kLog.Warning("GetShopBundlesData request failed with key {0}", error.errorMessageKey);
  // An empty shop: every tab keeps its cards disabled until a later read fills them.
  ParseBundles({}, {}, {});
  loadingProgress_ = 1;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs =
      LocalizedMessage(error.errorMessageKey.empty() ? "UnknownError" : error.errorMessageKey);
  popup_->ShowPopupInfo(info);
}

void ShopBundlesDataLoader::ParseBundles(const std::vector<ShopBundleDataModel>& coins,
                                         const std::vector<ShopBundleDataModel>& crystals,
                                         const std::vector<std::string>& bestOffersIds) {
  ShopBundleList bestOffers, coinsList, crystalsList;
  // Listed ids "b", "a" with crystal bundle "a" and coin bundle "b" give b, a. An id without a
  // bundle adds nothing, and one listed twice adds its bundles twice.
  for (const auto& id : bestOffersIds) {
    for (const auto& b : crystals)
      if (b.bundleId == id) bestOffers.Add(b);
    for (const auto& b : coins)
      if (b.bundleId == id) bestOffers.Add(b);
  }
  for (const auto& b : crystals) crystalsList.Add(b);
  for (const auto& b : coins) coinsList.Add(b);
  bestOffersSignal_->Invoke({bestOffers});
  coinsSignal_->Invoke({coinsList});
  crystalsSignal_->Invoke({crystalsList});
}

}  // namespace tickle
