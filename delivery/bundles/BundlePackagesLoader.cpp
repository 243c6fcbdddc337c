/*
 * Requests the packages header bundle at initialization, then loads package lists by a key built
 * from episode number and name, and hands them to callbacks singly or joined into one.
 * LoadPackages calls LoadPackage once per name and counts the answers until all are in. Keys
 * answered before are served through a remembered index into the cache manager's operations
 * instead of a new load. A failed header request sets a flag that LoadPackages checks before
 * loading; LoadPackage does not look at it. Injection has to come before Initialize, which uses
 * the injected managers.
 */
#include "delivery/bundles/BundlePackagesLoader.h"

#include "core/logging/Log.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "engine/text/Format.h"

namespace tickle {

namespace {
constexpr Log kLog{"BundlePackagesLoader"};
}

// The same episode and name must give the same key, since it serves both as the asset to load and
// as the lookup key for remembered indexes. If formatting yields nothing, the unformatted prefix
// is used.
std::string BundlePackagesLoader::PackageKey(int episodeNumber, std::string_view packageName) {
  auto prefix = engine::Format(PACKAGE_PREFIX, episodeNumber);
  return (prefix ? prefix.value() : std::string(PACKAGE_PREFIX)) + std::string(packageName) +
         std::string(PACKAGE_POSTFIX);
}

void BundlePackagesLoader::Inject(const engine::Resolver& resolver) {
  resolver.Required(assetBundleManager, addressablesManager, addressablesCacheManager);
  // The megabytes text is only shown while the header would download; it ships with the game.
  resolver.Optional(loadingTextProgress);
}

void BundlePackagesLoader::Initialize() {
  addressablesCacheManager->AddInCacheList(this);
  auto config = std::make_shared<GetAssetBundleConfig>();
  config->AssetBundleName = std::string(PACKAGES_HEADER);
  config->LoadingProgressHandler = std::make_shared<MegabytesLoadingProgressHandler>(loadingTextProgress);
  config->OnAssetBundleRecieved = Bind(this, [this] {
    kLog.Message("Initialize was SUCCESS!");
    loadingProgress = 1;
  });
  // Failure also sets progress to 1, so whoever waits on this loader's progress is not held up;
  // the error surfaces later, when LoadPackages is called.
  config->OnAssetBundleRecieveFailure = Bind(this, [this](const AssetBundleLoaderResult& result) {
    kLog.Error("Initialize was FAILED with error: {0}", result.ErrorKey);
    headerFailed_ = true;
    loadingProgress = 1;
  });
  assetBundleManager->GetAssetBundle(std::move(config));
}

// Episode 0 is rejected with a log line only: the callback does not run and progress stays as it
// was.
void BundlePackagesLoader::LoadPackage(const std::string& caller, const std::string& packageName,
                                       int episodeNumber, OnPackageExtracted callback) {
  if (episodeNumber == 0) {
    kLog.Error("LoadPackage failed, cuz 'episodeNumber' {0} is equals 0!", 0);
    return;
  }
  loadingProgress = 0;
  const std::string key = PackageKey(episodeNumber, packageName);
  if (auto it = cachedAsyncOpearationIndexes.find(key); it != cachedAsyncOpearationIndexes.end()) {
    kLog.Message("LoadPackage from {0} has already loaded package {1}", caller, key);
    loadingProgress = 1;
    std::shared_ptr<ListConfig> list;
    const auto& handles = addressablesCacheManager->CachedAsyncOperations();
    // An index outside the current operations leaves the list null, and the callback still runs
    // with that null. On this path it runs before LoadPackage returns.
    if (it->second >= 0 && it->second < handles.Count())
      list = AddressableAsset<ListConfig>::From(handles[it->second].result());
    if (callback) callback(std::move(list));
    return;
  }
  // An answer arriving after the scene that asked ended is dropped.
  addressablesManager->LoadAsset<ListConfig>(
      key,
      Bind(this, [this, key, callback = std::move(callback)](int index, std::shared_ptr<ListConfig> list) {
        loadingProgress = 1;
        cachedAsyncOpearationIndexes.emplace(key, index);  // a key remembered meanwhile keeps its index
        if (!list) kLog.Error("LoadPackage failed, cuz there is no package list {0}", key);
        if (callback) callback(std::move(list));
      }));
}

void BundlePackagesLoader::LoadPackages(const std::string& caller,
                                        const std::vector<std::string>& packageNames, int episodeNumber,
                                        std::function<void(const ListConfig&)> OnPackagesExtracted,
                                        std::function<void(const std::string& errorKey)> OnPackagesFailed) {
  // Captures by reference, which holds because it is called only before this function returns; the
  // later callbacks copy OnPackagesFailed instead.
  auto fail = [&OnPackagesFailed](const char* key) {
    if (OnPackagesFailed) OnPackagesFailed(key);
  };
  if (episodeNumber == 0) {
    kLog.Error("LoadPackages failed, cuz 'episodeNumber' {0} is equals 0!", 0);
    return fail(BundlePackagesErrorKeys::PackageListMissing);
  }
  if (packageNames.empty()) {
    kLog.Error("LoadPackages failed, cuz 'packageNames' is empty!");
    return fail(BundlePackagesErrorKeys::PackageListMissing);
  }
  // A header request still under way does not stop the call; only a reported failure does.
  if (headerFailed_) {
    kLog.Error("LoadPackages failed for {0}, cuz the packages header was not confirmed!", caller);
    return fail(BundlePackagesErrorKeys::PackagesHeaderNotConfirmed);
  }
  // Shared by the callbacks of one call, so it lives until the last answer. With three names of
  // which one is missing, arrived goes 1, 2, 3, and only at 3 is the failure reported, once,
  // without the two lists that did load.
  struct Merge {
    ListConfig merged;
    std::size_t arrived = 0;
    std::string missing;
  };
  auto merge = std::make_shared<Merge>();
  // Fixed before the loop because remembered packages answer inside it; a count raised per request
  // would match too early.
  const std::size_t expected = packageNames.size();
  for (const auto& name : packageNames)
    LoadPackage(
        caller, name, episodeNumber,
        [merge, expected, name, OnPackagesExtracted, OnPackagesFailed](std::shared_ptr<ListConfig> list) {
          ++merge->arrived;
          // Entries are joined in order of arrival, which can differ from the order of
          // packageNames, and a name given twice adds its entries twice.
          if (list)
            merge->merged.taregetList.insert(merge->merged.taregetList.end(), list->taregetList.begin(),
                                             list->taregetList.end());
          else
            merge->missing += (merge->missing.empty() ? "" : ", ") + name;
          if (merge->arrived != expected) return;
          if (!merge->missing.empty()) {
            kLog.Error("LoadPackages failed, cuz package lists are missing: {0}", merge->missing);
            if (OnPackagesFailed) OnPackagesFailed(BundlePackagesErrorKeys::PackageListMissing);
            return;
          }
          if (OnPackagesExtracted) OnPackagesExtracted(merge->merged);
        });
}

void BundlePackagesLoaderInstaller::InstallBindings(engine::Container& container) {
  container.Bind<BundlePackagesLoader, IBundlePackagesLoader>().To<BundlePackagesLoader>().AsSingle();
}

}  // namespace tickle
