#pragma once
// Results of the content server's size checks and downloads, and the request records the
// asset-bundle manager hands around.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/DictionaryConfig.h"

namespace tickle {

enum class AssetBundleLoaderErrorCode {
  Unknown = -1,
  Ok = 0,
  ServerError = 1,
  NotEnoughDiskSpace = 2,
  CannotLoadFromFile = 3
};
const char* AssetBundleLoaderErrorCodeName(AssetBundleLoaderErrorCode code);

class ToFileDownloadHandler;

// One size check or one download.
struct AssetBundleLoaderResult {
  std::string BundleName;              // size check: the name the server gave
  std::uint64_t BundleBytesCount = 0;  // size check: the bundle's length
  AssetBundleLoaderErrorCode ErrorCode = AssetBundleLoaderErrorCode::Unknown;
  std::string ErrorKey;  // "ServerError", "WrongArgumentFromServer", "NotEnoughSpaceOnDisk"
  // A successful download's finished handler; valid only while the result callback runs.
  ToFileDownloadHandler* handle = nullptr;

  // "Error code: <name>\nErrorKey:<key>"
  std::string ToString() const;
};

// A package size check: names and sizes in answer order.
struct AssetBundlePackageLoaderResult {
  std::vector<std::string> BundleNames;
  std::vector<std::uint64_t> BundleBytesCount;
  AssetBundleLoaderErrorCode ErrorCode = AssetBundleLoaderErrorCode::Unknown;
  std::string ErrorKey;
  ToFileDownloadHandler* handle = nullptr;  // never set

  std::string ToString() const;
};

// Receives the byte progress of a batch.
class ILoadingProgressHandler {
 public:
  virtual ~ILoadingProgressHandler() = default;
  // Byte counts are whole numbers: a float would round the progress of large batches.
  virtual void UpdateProgress(std::uint64_t allDownloadedBytesCount,
                              std::uint64_t allDesiredDownloadedBytesCount) = 0;
};

// The request record of one bundle: made by the caller, filled in by the asset-bundle manager.
struct GetAssetBundleConfig {
  std::shared_ptr<ILoadingProgressHandler> LoadingProgressHandler;
  std::function<void()> OnAssetBundleRecieved;
  std::function<void(const AssetBundleLoaderResult&)> OnAssetBundleRecieveFailure;
  std::function<void()> OnAssetBundleMissing;  // may be empty
  std::string AssetBundleName;
  std::string DummyBundleName;
  std::string RealBundleName;
  std::uint64_t BundleBytesCount = 0;
  std::int32_t CurrentRetryIndex = 0;
};

// The request record of a package.
struct GetAssetBundlesPackageConfig {
  std::shared_ptr<ILoadingProgressHandler> LoadingProgressHandler;
  std::function<void()> OnAssetBundlesPackageRecieved;
  std::function<void(const AssetBundlePackageLoaderResult&)> OnAssetBundlesRecieveFailure;
  std::function<void()> OnAssetBundlesMissing;  // may be empty
  std::shared_ptr<ListConfig> Package;
  std::int32_t CurrentRetryIndex = 0;
};

}  // namespace tickle
