#pragma once
// The front door to asset bundles that the scene switches use: make every bundle of a package
// present on the device, reporting through the request record's callbacks. The manager is also
// the loadable module a switch's loading bar follows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loadable/ILoadable.h"
#include "core/config/DictionaryConfig.h"

namespace tickle {

enum class AssetBundleLoaderErrorCode {
  Unknown = -1,
  Ok = 0,
  ServerError = 1,
  NotEnoughDiskSpace = 2,
  CannotLoadFromFile = 3
};

std::string ToString(AssetBundleLoaderErrorCode code);

// The outcome of a package request.
struct AssetBundlePackageLoaderResult {
  std::vector<std::string> BundleNames;
  std::vector<std::uint64_t> BundleBytesCount;
  AssetBundleLoaderErrorCode ErrorCode = AssetBundleLoaderErrorCode::Unknown;
  // A localisation key: "ServerError", "WrongArgumentFromServer", "NotEnoughSpaceOnDisk",
  // "FailedToCheckAvailableSpace".
  std::string ErrorKey;

  // "Error code: " + code name + "\nErrorKey:" + key.
  std::string ToString() const;
};

// Receives the byte progress of a batch of downloads.
class ILoadingProgressHandler {
 public:
  virtual ~ILoadingProgressHandler() = default;
  virtual void OnProgressChanged(std::uint64_t bytesDone, std::uint64_t bytesWanted) = 0;
  virtual void OnLoadingFinished() = 0;
};

// One package request. Written into by the manager; each callback runs at most once, on a later
// frame, except `OnAssetBundlesMissing`, once for each bundle that has to be downloaded.
struct GetAssetBundlesPackageConfig {
  std::shared_ptr<ILoadingProgressHandler> LoadingProgressHandler;
  std::function<void()> OnAssetBundlesPackageRecieved;
  std::function<void(const AssetBundlePackageLoaderResult&)> OnAssetBundlesRecieveFailure;
  std::function<void()> OnAssetBundlesMissing;
  ListConfig Package;
  int CurrentRetryIndex = 0;
};

class IAssetBundleManager : public IAutoLoadable {
 public:
  // Makes every bundle of `config->Package` present; the record is kept until it has reported.
  virtual void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) = 0;
  // Drops everything in flight.
  virtual void CancelLoading() = 0;
};

}  // namespace tickle
