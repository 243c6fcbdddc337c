#pragma once
// The asset-bundle manager: for each request it asks the content server for the size and the
// server-side name of each bundle (the size check, never queued), asks the disk cache whether the
// bundle is there and whole, and downloads what is missing strictly one bundle at a time, the rest
// waiting first in, first out across requests. A failed step is repeated after a successful
// connectivity probe while the record's retry index is at most MAX_TRY_COUNT (12 tries in all);
// a disk too full for what is to be downloaded (the bundles the cache lacks, nothing cached
// counts) fails at once, before anything downloads. Progress follows the batch's byte ratio as a
// loadable module ("AssetBundleLoader").
//
// A final download failure ends that bundle's download: the manager goes idle, every queued
// bundle of the same package is dropped (the package fails once, with that error), the queue
// goes on with the other requests (progress 1 when none waits), and then the request hears.
// After a completed download, too, the next one starts before the request hears, so a request
// made from a callback queues behind the waiting ones. `CancelLoading` drops
// everything in flight, including repeats waiting on the probe: no callback of a dropped request
// ever runs. Log title "AssetBundleManager".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/cache/AssetBundleFileManager.h"
#include "delivery/download/AssetBundleLoadingManager.h"
#include "delivery/quality/AssetBundlesQueueController.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class AssetBundleManager : public engine::Object,
                           public IAssetBundleManager,
                           public IAssetBundleQueueReleaser,
                           public engine::IInjectable {
 public:
  static constexpr std::string_view DEFAULT_BUNDLE_POSTFIX = "_assets_all";
  static constexpr std::int32_t MAX_TRY_COUNT = 10;
  // Preference prefix of the server-side name a bundle was stored under (by dummy name), so that
  // a later scene's delete removes the right file.
  static constexpr std::string_view kRealNamePrefix = "BundlesRealName.";

  AssetBundleManager() = default;

  void Inject(const engine::Resolver& resolver) override;
  void Setup(IAssetBundleFileManager* files, IAssetBundleLoadingManager* loading,
             AssetBundlesQueueController* queue) {
    fileManager = files;
    loadingManager = loading;
    bundlesQueueController = queue;
  }

  void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig> config) override;
  void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) override;
  void DeleteAssetBundle(const std::string& bundleName) override;
  void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig> config,
                          std::function<void(bool)> OnAssetBundleExistanceCompleted) override;
  void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig> config,
                                 std::function<void(bool)> OnAssetBundleExistanceCompleted) override;
  void CancelLoading() override;
  void ResetLoadingProgress() override { loadingProgress = 0; }
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "AssetBundleLoader"; }
  void ReleaseAssetBundleFromQueue(std::shared_ptr<GetAssetBundleConfig> config) override;

  bool isBusy() const { return _isBusy; }

  // The part of a server-side name before its first "."; nothing (with an error log) for a name
  // without one.
  static std::optional<std::string> GetHashFromBundleName(const std::string& rawBundleName);
  static std::vector<std::optional<std::string>> GetHashFromBundlePackage(
      const std::vector<std::string>& rawBundleNames);

 private:
  struct PackageRequest;
  using BundleAnswer = std::function<void(const std::string& realName, std::uint64_t size)>;
  using PackageAnswer =
      std::function<void(std::vector<std::string> realNames, std::vector<std::uint64_t> sizes)>;

  void StartBatch();
  void StartOrQueue(const std::shared_ptr<GetAssetBundleConfig>& config);
  void CheckAvailableSpaceForBundle(
      std::shared_ptr<GetAssetBundleConfig> config, BundleAnswer onSpaceAvailable,
      std::function<void(const AssetBundleLoaderResult&)> onAssetBundleRecieveFailure);
  void CheckAvailableSpaceForPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config,
                                     PackageAnswer onSpaceAvailable,
                                     std::function<void(const AssetBundlePackageLoaderResult&)> onFailure);
  void DownloadAssetBundle(std::shared_ptr<GetAssetBundleConfig> config);
  void FailDownload(const std::shared_ptr<GetAssetBundleConfig>& config,
                    const AssetBundleLoaderResult& result);
  void CompleteDownload(const std::function<void()>& onAssetBundleRecieved);
  // Repeats `repeatedMethod` after a successful probe while the record's retry index allows,
  // raising the index; otherwise, or without a connection, runs `onRedownloadFailed`. `logLine`
  // ("Retry index {0} ... {1}") is logged with the index and `name` before the repeat.
  template <class Config>
  void Retry(std::shared_ptr<Config> config, std::string_view logLine, std::string name,
             std::function<void()> repeatedMethod, std::function<void()> onRedownloadFailed);
  // The record of one bundle of a package.
  std::shared_ptr<GetAssetBundleConfig> BundleRecord(const GetAssetBundlesPackageConfig& package,
                                                     const std::string& bundleName) const;
  bool NeedsDownload(const GetAssetBundleConfig& config);
  // Stores a bundle size check's answer in the record; an answer without name and size fails
  // the record ("FailedToCheckAvailableSpace") and answers false.
  bool TakeSizeAnswer(GetAssetBundleConfig& config, const std::string& realName, std::uint64_t size);
  // `f` bound to this manager: it runs only while the manager lives and no cancel happened since.
  template <class F>
  auto Guard(F f);

  float loadingProgress = 0;
  bool _isBusy = false;
  IAssetBundleFileManager* fileManager = nullptr;
  IAssetBundleLoadingManager* loadingManager = nullptr;
  AssetBundlesQueueController* bundlesQueueController = nullptr;
  std::uint64_t generation_ = 0;  // raised by every cancel
  // The package each queued or downloading bundle record belongs to.
  std::map<const GetAssetBundleConfig*, std::shared_ptr<PackageRequest>> packageOf_;
};

// Binds, in every scene container, the loaders: the packaged-file loaders, the asset-bundle
// manager with the bundle disk cache, the content-server client, the quality manager and the
// download queue. Each owns what it starts, so they end with the container.
class BasicLoadersInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
