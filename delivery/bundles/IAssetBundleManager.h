#pragma once
// The one front door for downloadable content: a caller names a bundle, or hands over a package
// (a list of bundle names, BundlePackagesLoader), and hears through the record's callbacks when
// everything it named is present in the bundle disk cache. Records belong to their callers; the
// manager writes into them (the dummy and server-side names, the size, the retry index).
//
// Every bundle is known under three names: the bundle name (a package-list entry), the dummy name
// (bundle name + "_assets_all", what the content server is asked for) and the server-side name
// (the size check's answer cut before its first "."; the cache file is stored under it).

#include <functional>
#include <memory>
#include <string>

#include "core/loadable/ILoadable.h"
#include "delivery/download/AssetBundleLoaderResult.h"

namespace tickle {

class IAssetBundleManager : public IAutoLoadable {
 public:
  // Makes one bundle present. Callbacks run on later frames (size check and download are
  // requests to the content server); exactly one of received and failure is called, unless
  // `CancelLoading` withdraws the request first.
  virtual void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig> config) = 0;
  // Makes every bundle of the package present; the received callback runs once, after the last
  // missing bundle (at once for an empty package).
  virtual void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) = 0;
  // Deletes the cached file of the bundle (the one it was stored under).
  virtual void DeleteAssetBundle(const std::string& bundleName) = 0;
  // One size check, then the disk cache's answer unchanged: true when the bundle is absent or
  // stale and must be downloaded. The record's `DummyBundleName` is sent as the caller filled it.
  virtual void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig> config,
                                  std::function<void(bool)> OnAssetBundleExistanceCompleted) = 0;
  // One size check for the package, then the callback once per bundle in list order, with true
  // when that bundle is cached. Nothing is downloaded.
  virtual void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig> config,
                                         std::function<void(bool)> OnAssetBundleExistanceCompleted) = 0;
  // Drops everything in flight: the running size checks and download, the queue, and the
  // repeats waiting on the connectivity probe. No callback of a dropped request is ever called.
  virtual void CancelLoading() = 0;
};

}  // namespace tickle
