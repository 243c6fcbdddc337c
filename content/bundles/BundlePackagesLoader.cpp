/*
 * Fetches package lists by key and hands them to callbacks, remembering the handle index of a
 * loaded key so that a repeated request needs no new load. Inject supplies the managers that
 * Initialize then uses to join the cache list and request the header bundle. LoadPackages calls
 * LoadPackage for each name and joins the answers into one list. Initialize and LoadPackage share
 * loadingProgress, which goes to 0 when a package is asked for and to 1 when an answer arrives.
 */
#include "content/bundles/BundlePackagesLoader.h"

#include "content/download/MegabytesLoadingProgressHandler.h"
#include "core/logging/CustomLogger.h"
#include "engine/text/Format.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "BundlePackagesLoader";
}

// If the episode number cannot be formatted into the prefix, the raw prefix is used, so the call
// still gives a key.
std::string BundlePackagesLoader::PackageKey(int episodeNumber, std::string_view packageName) {
  auto prefix = engine::Format(PACKAGE_PREFIX, episodeNumber);
  return (prefix ? prefix.value() : std::string(PACKAGE_PREFIX)) + std::string(packageName) +
         std::string(PACKAGE_POSTFIX);
}

void BundlePackagesLoader::Inject(const engine::Resolver& resolver) {
  assetBundleManager = resolver.Resolve<IAssetBundleManager>();
  addressablesManager = resolver.Resolve<IAddressablesLoader>();
  addressablesCacheManager = resolver.Resolve<IAddressableCacheManager>();
  loadingTextProgress = resolver.Resolve<ILoadingTextProgress>();
}

void BundlePackagesLoader::Initialize() {
  if (addressablesCacheManager) addressablesCacheManager->AddInCacheList(this);
  if (!assetBundleManager) {
    CustomLogger::LogError(kTitle, "Initialize failed, cuz 'assetBundleManager' is null!");
    return;
  }
  auto config = std::make_shared<GetAssetBundleConfig>();
  config->AssetBundleName = std::string(PACKAGES_HEADER);
  config->LoadingProgressHandler = std::make_shared<MegabytesLoadingProgressHandler>(loadingTextProgress);
  // The bundle may arrive after this loader is gone; the reference then tests false and the
  // callback does nothing.
  engine::Ref<BundlePackagesLoader> self(this);
  config->OnAssetBundleRecieved = [self] {
    if (!self) return;
    CustomLogger::LogMessage(kTitle, "Initialize was SUCCESS!");
    self->loadingProgress = 1;
  };
  config->OnAssetBundleRecieveFailure = [](const AssetBundleLoaderResult& result) {
    CustomLogger::LogError(kTitle, "Initialize was FAILED with error: " + result.ErrorKey);
  };
  assetBundleManager->GetAssetBundle(std::move(config));
}

// A known key is answered before this call returns, other keys through the addressables loader.
// The callback gets null when no list can be had. Episode 0 is refused before loadingProgress or
// the callback is touched.
void BundlePackagesLoader::LoadPackage(const std::string& caller, const std::string& packageName,
                                       int episodeNumber, OnPackageExtracted callback) {
  if (episodeNumber == 0) {
    CustomLogger::LogError(kTitle, "LoadPackage failed, cuz 'episodeNumber' {0} is equals 0!", 0);
    return;
  }
  loadingProgress = 0;
  const std::string key = PackageKey(episodeNumber, packageName);
  if (auto it = cachedAsyncOpearationIndexes.find(key); it != cachedAsyncOpearationIndexes.end()) {
    CustomLogger::LogMessage(kTitle, "LoadPackage from " + caller + " has already loaded package " + key);
    loadingProgress = 1;
    std::shared_ptr<ListConfig> list;
    if (addressablesCacheManager) {
      const auto& handles = addressablesCacheManager->CachedAsyncOperations();
      // An index outside the handles gives a null list rather than a bad access: with 3 handles,
      // only 0 to 2 are used.
      if (it->second >= 0 && it->second < handles.Count())
        list = AddressableAsset<ListConfig>::From(handles[it->second].result());
    }
    if (callback) callback(std::move(list));
    return;
  }
  if (!addressablesManager) {
    CustomLogger::LogError(kTitle, "LoadPackage failed, cuz 'addressablesManager' is null! Key: " + key);
    if (callback) callback(nullptr);
    return;
  }
  engine::Ref<BundlePackagesLoader> self(this);
  // The key and callback are captured by value because the load can finish after this call has
  // returned and its arguments are gone.
  addressablesManager->LoadAsset<ListConfig>(
      key, [self, key, callback = std::move(callback)](int index, std::shared_ptr<ListConfig> list) {
        if (!self) return;  // the scene that asked has ended
        self->loadingProgress = 1;
        self->cachedAsyncOpearationIndexes.emplace(key, index);  // a key remembered meanwhile keeps its index
        if (!list) CustomLogger::LogError(kTitle, "LoadPackage failed, cuz there is no package list " + key);
        if (callback) callback(std::move(list));
      });
}

void BundlePackagesLoader::LoadPackages(const std::string& caller,
                                        const std::vector<std::string>& packageNames, int episodeNumber,
                                        OnPackageExtracted callback) {
  if (episodeNumber == 0) {
    CustomLogger::LogError(kTitle, "LoadPackages failed, cuz 'episodeNumber' {0} is equals 0!", 0);
    return;
  }
  if (packageNames.empty()) {
    CustomLogger::LogError(kTitle, "LoadPackages failed, cuz 'packageNames' is empty!");
    return;
  }
  struct Merge {
    std::shared_ptr<ListConfig> merged = std::make_shared<ListConfig>();
    std::size_t arrived = 0;
    std::string missing;
  };
  // The callbacks share this record, since cached packages answer inside the loop below and others
  // may answer after it. Lists are joined in order of arrival, which can differ from the order of
  // packageNames.
  auto merge = std::make_shared<Merge>();
  const std::size_t expected = packageNames.size();
  for (const auto& name : packageNames)
    LoadPackage(caller, name, episodeNumber,
                [merge, expected, name, callback](std::shared_ptr<ListConfig> list) {
                  // A null answer counts as arrived too, or the total would not be reached. With 3
                  // names, the first two answers only add to the record and the third reports.
                  ++merge->arrived;
                  if (list)
                    merge->merged->taregetList.insert(merge->merged->taregetList.end(),
                                                      list->taregetList.begin(), list->taregetList.end());
                  else
                    merge->missing += (merge->missing.empty() ? "" : ", ") + name;
                  if (merge->arrived != expected) return;
                  // One absent list fails the whole set: the callback gets null, not the part
                  // already merged.
                  if (!merge->missing.empty()) {
                    CustomLogger::LogError(
                        kTitle, "LoadPackages failed, cuz package lists are missing: " + merge->missing);
                    if (callback) callback(nullptr);
                    return;
                  }
                  if (callback) callback(merge->merged);
                });
}

void BundlePackagesLoaderInstaller::InstallBindings(engine::Container& container) {
  container.Bind<BundlePackagesLoader>().AsSingle();
}

}  // namespace tickle
