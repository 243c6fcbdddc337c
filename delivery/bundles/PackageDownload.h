#pragma once
// One package made present on the device for a viewer: its list from the packages header, its
// bundles from the cache or the content server, the download bar only while something comes
// down. Shared by the collection's videos, the media gallery and the super items.
//
// Names that come from the backend's records (a super item's bundle name, a media piece's id)
// reach a package name only through `IsSafePackageNamePart`, and the package must then be one
// that the packages header lists; anything else is refused with an error and nothing is asked of
// the content server.

#include <functional>
#include <string>
#include <string_view>

namespace tickle {

class IAssetBundleManager;
class IBundlePackagesLoader;
class ILoadingTextProgress;
class LoadingBarController;

// Letters, digits and "_", 1 to 64 of them: no separators, dots or spaces.
bool IsSafePackageNamePart(std::string_view part);

struct PackageDownloadServices {
  IBundlePackagesLoader* packages = nullptr;
  IAssetBundleManager* bundles = nullptr;
  LoadingBarController* loadingBar = nullptr;  // none: downloads without a bar
  ILoadingTextProgress* loadingText = nullptr;
};

struct PackageDownloadRequest {
  std::string caller;  // labels the log
  std::string packageName;
  int episodeNumber = 0;
  bool withLoadingBar = true;  // the bar shows (with its cancel) while bundles download
  // Exactly one of these runs, once, on a later frame.
  std::function<void()> OnReceived;
  std::function<void(const std::string& errorKey)> OnFailed;
  std::function<void()> OnCanceled;  // the player cancelled the bar
};

// The message key of a refused outside name.
inline constexpr const char* kUnknownPackageErrorKey = "SceneSwitchPackageListMissing";

void DownloadPackage(const PackageDownloadServices& services, PackageDownloadRequest request);

}  // namespace tickle
