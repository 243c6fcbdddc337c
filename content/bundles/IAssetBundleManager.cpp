/*
 * Turns bundle error codes and package results into text for messages.
 */
#include "content/bundles/IAssetBundleManager.h"

namespace tickle {

std::string ToString(AssetBundleLoaderErrorCode code) {
  switch (code) {
    case AssetBundleLoaderErrorCode::Unknown:
      return "Unknown";
    case AssetBundleLoaderErrorCode::Ok:
      return "Ok";
    case AssetBundleLoaderErrorCode::ServerError:
      return "ServerError";
    case AssetBundleLoaderErrorCode::NotEnoughDiskSpace:
      return "NotEnoughDiskSpace";
    case AssetBundleLoaderErrorCode::CannotLoadFromFile:
      return "CannotLoadFromFile";
  }
  // Reached only by a value outside the enumerators, such as a cast 7.
  return "Unknown";
}

std::string AssetBundlePackageLoaderResult::ToString() const {
  // The qualifier is needed: inside this member, a plain ToString would find the member itself.
  return "Error code: " + tickle::ToString(ErrorCode) + "\nErrorKey:" + ErrorKey;
}

}  // namespace tickle
