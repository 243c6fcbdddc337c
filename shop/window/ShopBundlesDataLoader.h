#pragma once
// Fetches the shop's offer from the backend ("getShopDataModel"), splits it into the three tab
// lists and publishes each on its signal, where the tabs fill their cards. A loadable module.
//
// Best offers: for each listed id, in order, every crystal bundle of that id, then every coin
// bundle of it. A failed read completes the module with an empty shop (empty lists published),
// shows the error's key in a popup, and is read again at the next opening of the window.

#include <string>
#include <vector>

#include "core/collections/FastList.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class PlayfabManager;
class PopupManager;

using ShopBundleList = FastList<ShopBundleDataModel>;

class ShopBundlesDataLoader : public engine::Object,
                              public engine::IInjectable,
                              public engine::IInitializable,
                              public ILoadable {
 public:
  // PlayfabManager, PopupManager and the three data signals.
  void Inject(const engine::Resolver& resolver) override;
  // Requests the data.
  void Initialize() override { GetShopBundlesData(); }

  void GetShopBundlesData();
  // Requests again when the last read failed and no read is under way.
  void ReloadIfFailed();
  void GetShopBundlesDataSuccess(const ShopDataModel& shopDataModel);
  void ParseBundles(const std::vector<ShopBundleDataModel>& coinsBundlesDataModels,
                    const std::vector<ShopBundleDataModel>& crystalsBundlesDataModels,
                    const std::vector<std::string>& bestOffersBundlesIDs);

  float GetLoadProgress() override { return loadingProgress_; }
  std::string GetModuleName() override { return "ShopBundlesDataLoader"; }
  bool Failed() const { return failed_; }

 private:
  void Failure(const PlayfabCommunicationError& error);

  PlayfabManager* playfabManager_ = nullptr;
  PopupManager* popup_ = nullptr;
  CustomSignal* bestOffersSignal_ = nullptr;
  CustomSignal* coinsSignal_ = nullptr;
  CustomSignal* crystalsSignal_ = nullptr;
  float loadingProgress_ = 0;
  bool failed_ = false;
  bool requesting_ = false;
};

}  // namespace tickle
