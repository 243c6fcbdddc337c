#pragma once
// The client of the content server's bundle endpoints: size checks of one bundle or a package,
// the free-storage check, and streamed downloads into the bundle cache with byte progress. One
// request of each kind at a time; queues and retries belong to the asset-bundle manager above.
//
// Requests are form POSTs of "PassForLog" (the access code, never logged), "bundleName" and
// "bundleQuality". Every report arrives on a later frame, never inside the starting call.
// A network failure or an HTTP status of 400 or more is "ServerError"; an answer that is not the
// expected record (not JSON, "error" set, no or a negative "bundleSize", a package answer of
// another length than the request) is "WrongArgumentFromServer"; a disk that fills during the
// download is "NotEnoughSpaceOnDisk". The size checks only tell the sizes: whether the disk can
// take a download is asked (`HasSpaceFor`) once the cache has said which bundles are missing, so
// that bundles already cached never count. A download that fails leaves no file. Its routines
// and requests end with it (the scene's container owns it). Log title "AssetBundleLoadingManager".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/cache/AssetBundleFileManager.h"
#include "delivery/download/AssetBundleLoaderResult.h"
#include "delivery/download/ToFileDownloadHandler.h"
#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/json/Json.h"
#include "engine/net/Http.h"
#include "engine/scene/Object.h"

namespace tickle {

class IAssetBundleLoaderProgress {
 public:
  virtual ~IAssetBundleLoaderProgress() = default;
  virtual std::uint64_t GetDownloadedBytesCount() = 0;
  virtual std::uint64_t GetDesiredDownloadedBytesCount() = 0;
};

class IAssetBundleLoadingManager {
 public:
  virtual ~IAssetBundleLoadingManager() = default;
  virtual void InitiateNewDownload() = 0;
  virtual void IncreaseDesiredBytesCount(std::uint64_t bundleBytesCount) = 0;
  virtual void CheckAvailableSpaceForBundle(const std::string& dummyBundleName,
                                            std::function<void(const AssetBundleLoaderResult&)> onFinish) = 0;
  virtual void CheckAvailableSpaceForPackage(
      const std::vector<std::string>& dummyBundleNames,
      std::function<void(const AssetBundlePackageLoaderResult&)> onFinish) = 0;
  // `expectedBytesCount` (the size check's answer; 0: not known) makes a body of any other
  // length a failure instead of a cache file that is downloaded again next time.
  virtual void DownloadAndSaveAssetBundle(const std::string& dummyBundleName,
                                          const std::string& realBundleName,
                                          std::shared_ptr<ILoadingProgressHandler> loadingProgressHandler,
                                          std::function<void(const AssetBundleLoaderResult&)> onFinish,
                                          std::function<void(float)> OnAssetBundleProgressChanged,
                                          std::uint64_t expectedBytesCount = 0) = 0;
  virtual void CancelLoading() = 0;
  // Whether the data folder's free space holds `bytesCount` more, beyond what the running batch
  // has still to download, with the margin kept free.
  virtual bool HasSpaceFor(std::uint64_t bytesCount) = 0;
};

// The message keys of the content server's size checks and downloads.
struct AssetBundleLoaderErrorKeys {
  static constexpr const char* ServerError = "ServerError";
  static constexpr const char* WrongArgumentFromServer = "WrongArgumentFromServer";
  static constexpr const char* NotEnoughSpaceOnDisk = "NotEnoughSpaceOnDisk";
  // The asset-bundle manager's own: a size answer without a usable name or size.
  static constexpr const char* FailedToCheckAvailableSpace = "FailedToCheckAvailableSpace";
};

// The size answers, keys exactly as the server writes them.
struct CheckAvailableSpaceForBundleResult {
  std::optional<std::int32_t> bundleSize;  // absent: a wrong answer
  std::string bundleNameFromServer;
  std::string error;
  static auto JsonFields() {
    using engine::json::Field;
    using R = CheckAvailableSpaceForBundleResult;
    return std::tuple{Field("bundleSize", &R::bundleSize),
                      Field("bundleNameFromServer", &R::bundleNameFromServer), Field("error", &R::error)};
  }
};

struct CheckAvailableSpaceForPackageResult {
  std::vector<CheckAvailableSpaceForBundleResult> bundleSizes;
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("bundleSizes", &CheckAvailableSpaceForPackageResult::bundleSizes)};
  }
};

class AssetBundleLoadingManager : public engine::Object,
                                  public IAssetBundleLoaderProgress,
                                  public IAssetBundleLoadingManager {
 public:
  static constexpr const char* passwordParamName = "PassForLog";
  static constexpr const char* episodeParamName = "bundleName";
  static constexpr const char* bundleQualityParamName = "bundleQuality";
  // Free space kept beyond a bundle's size.
  static constexpr std::uint64_t kFreeSpaceMarginBytes = 1'000'000;

  AssetBundleLoadingManager(IBundlesQualityManager& videoQualityManager,
                            IAssetBundleFileManager& fileManager);
  ~AssetBundleLoadingManager() override;

  std::uint64_t GetDownloadedBytesCount() override { return downloadedBytesCount; }
  std::uint64_t GetDesiredDownloadedBytesCount() override { return desiredDownloadedBytesCount; }

  void InitiateNewDownload() override;
  void IncreaseDesiredBytesCount(std::uint64_t bundleBytesCount) override;
  void CheckAvailableSpaceForBundle(const std::string& dummyBundleName,
                                    std::function<void(const AssetBundleLoaderResult&)> onFinish) override;
  void CheckAvailableSpaceForPackage(
      const std::vector<std::string>& dummyBundleNames,
      std::function<void(const AssetBundlePackageLoaderResult&)> onFinish) override;
  void DownloadAndSaveAssetBundle(const std::string& dummyBundleName, const std::string& realBundleName,
                                  std::shared_ptr<ILoadingProgressHandler> loadingProgressHandler,
                                  std::function<void(const AssetBundleLoaderResult&)> onFinish,
                                  std::function<void(float)> OnAssetBundleProgressChanged,
                                  std::uint64_t expectedBytesCount = 0) override;
  void CancelLoading() override;
  bool HasSpaceFor(std::uint64_t bytesCount) override;

  // Free bytes of the data folder; tests replace it.
  void SetFreeSpaceSource(std::function<std::uint64_t()> source) { freeSpace_ = std::move(source); }

 private:
  engine::FormFields CreateWWWForm(const std::string& bundleName);
  // Posts a size check of one name or of names joined by ","; `*finished` is the ended request.
  engine::Routine PostSizeCheck(std::string bundleNames, std::shared_ptr<engine::HttpRequest>* finished);
  engine::Routine SizeCheckRoutine(std::string dummyBundleName,
                                   std::function<void(const AssetBundleLoaderResult&)> onFinish);
  engine::Routine PackageSizeCheckRoutine(
      std::vector<std::string> dummyBundleNames,
      std::function<void(const AssetBundlePackageLoaderResult&)> onFinish);
  engine::Routine DownloadRoutine(std::string dummyBundleName, std::string realBundleName,
                                  std::shared_ptr<ILoadingProgressHandler> handler,
                                  std::function<void(const AssetBundleLoaderResult&)> onFinish,
                                  std::function<void(float)> onProgress, std::uint64_t expectedBytesCount);
  void StopRoutines();

  IBundlesQualityManager& videoQualityManager;
  IAssetBundleFileManager& fileManager;
  engine::RoutineHandle sizeCheckRoutine_, downloadRoutine_;
  std::shared_ptr<engine::HttpRequest> sizeRequest_;
  std::shared_ptr<ToFileDownloadHandler> currentDownloadHandler;
  std::uint64_t downloadedBytesCount = 0;
  std::uint64_t desiredDownloadedBytesCount = 0;
  std::function<std::uint64_t()> freeSpace_;
};

}  // namespace tickle
