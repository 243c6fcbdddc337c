#pragma once
// Package lists by package name. A package list is a small asset inside the packages-header
// bundle, which ships with the game, under "Assets/BundlePackages/Episode{E}/" + name + ".asset";
// it names the bundles of the package in order. Lists load by key through the assets-by-key
// discipline (AddressablesManager.h): the asset index of the first arrival of each key is
// remembered, so a later request is answered inside the call, until the sweep at the next scene
// switch.
//
// Also a loadable module: its progress reaches 1 once the packages-header bundle has been
// confirmed through the asset-bundle manager at `Initialize`; each `LoadPackage` drops it to 0
// until its list arrives. A header that cannot be confirmed (the content server unreachable after
// the manager's retries) completes the module all the same, with its error logged, so that no
// loading screen waits for it for ever; the scene's next switch then fails with
// "SceneSwitchPackagesHeaderNotConfirmed", and the login scene asks `IsPackagesHeaderFailed`
// before it leaves for the menu.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/loadable/ILoadable.h"
#include "core/loadable/ILoadingTextProgress.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class BundlePackagesLoader : public engine::Object,
                             public IAddressableCacheReference,
                             public IBundlePackagesLoader,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  static constexpr std::string_view PACKAGES_HEADER =
      "3b3137d73f1e95dd7dfe7bfa47ae3ee3903ab597e8f6b7292a5a41103bfd701b";
  static constexpr std::string_view PACKAGE_PREFIX = "Assets/BundlePackages/Episode{0}/";
  static constexpr std::string_view PACKAGE_POSTFIX = ".asset";

  // The package's list, or null when the store holds no package list under its key.
  using OnPackageExtracted = std::function<void(std::shared_ptr<ListConfig>)>;

  void Inject(const engine::Resolver& resolver) override;
  void Setup(IAssetBundleManager* bundles, IAddressablesLoader* loader,
             IAddressableCacheManager* cacheManager, ILoadingTextProgress* textProgress) {
    assetBundleManager = bundles;
    addressablesManager = loader;
    addressablesCacheManager = cacheManager;
    loadingTextProgress = textProgress;
  }
  // Registers with the cache manager and confirms the packages-header bundle.
  void Initialize() override;

  void ClearCacheReference() override { cachedAsyncOpearationIndexes.clear(); }
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "BundlePackagesLoader"; }

  // The list of package `packageName` of episode `episodeNumber`: inside the call when it is
  // remembered, otherwise on a later frame. `caller` names the asking component in the log.
  // Episode 0 logs an error and never calls back.
  void LoadPackage(const std::string& caller, const std::string& packageName, int episodeNumber,
                   OnPackageExtracted callback);
  // One list holding the bundle names of every named package, in the order their lists arrive
  // (lists remembered already arrive first, in array order; duplicates kept), given once when
  // the last list has arrived. It fails instead, once, when a list is missing, when the
  // packages header could not be confirmed, for episode 0 and for no names, each with an error
  // log: a scene switch never waits for a list that will not come.
  void LoadPackages(const std::string& caller, const std::vector<std::string>& packageNames,
                    int episodeNumber, std::function<void(const ListConfig&)> OnPackagesExtracted,
                    std::function<void(const std::string& errorKey)> OnPackagesFailed) override;

  bool IsPackagesHeaderFailed() override { return headerFailed_; }

  // "Assets/BundlePackages/Episode1/e1z2.asset" for (1, "e1z2").
  static std::string PackageKey(int episodeNumber, std::string_view packageName);

 private:
  std::map<std::string, int> cachedAsyncOpearationIndexes;  // package-list key -> asset index
  float loadingProgress = 0;
  bool headerFailed_ = false;
  IAssetBundleManager* assetBundleManager = nullptr;
  IAddressablesLoader* addressablesManager = nullptr;
  IAddressableCacheManager* addressablesCacheManager = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
};

// Binds BundlePackagesLoader as a single instance of the scene container, also as
// IBundlePackagesLoader.
class BundlePackagesLoaderInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
