/*
 * Fetches one package for a viewer in two stages: the package name becomes a list of bundles, then
 * the bundle manager makes those bundles present. The callbacks of both stages share one record of
 * the request, whose done flag lets the first outcome (received, failed or cancelled) answer and
 * silences the others. The services are held as raw pointers inside these callbacks, so they must
 * outlive the request.
 */
#include "delivery/bundles/PackageDownload.h"

#include <memory>

#include "core/config/DictionaryConfig.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "core/logging/Log.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/download/AssetBundleLoaderResult.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "ui/overlap/LoadingBarController.h"

namespace tickle {

namespace {
constexpr Log kLog{"PackageDownload"};
}

// Compares against ASCII ranges, so the result doesn't depend on the locale, and bytes of accented
// or other non-ASCII letters are refused. "item_7" passes; "../x", "a.b" and an empty name don't.
bool IsSafePackageNamePart(std::string_view part) {
  if (part.empty() || part.size() > 64) return false;
  for (char ch : part) {
    const bool ok =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    if (!ok) return false;
  }
  return true;
}

void DownloadPackage(const PackageDownloadServices& services, PackageDownloadRequest request) {
  // The one end of the request: whichever path comes first answers, the rest are dropped.
  struct Pending {
    PackageDownloadRequest request;
    bool done = false;
    bool barStarted = false;  // missing bundles are told one by one; the bar starts once
  };
  // Shared, because the callbacks below run after this function has returned; the last one to be
  // released frees the record.
  auto pending = std::make_shared<Pending>(Pending{std::move(request)});
  // The done flag is set before the caller's callback runs, so a callback that leads back here
  // can't cause a second answer.
  auto fail = [pending, bar = services.loadingBar](const std::string& key) {
    if (pending->done) return;
    pending->done = true;
    if (bar) bar->StopProgressBar();
    if (pending->request.OnFailed) pending->request.OnFailed(key);
  };
  if (!services.packages || !services.bundles) {
    kLog.Error("DownloadPackage {0} failed, cuz the package loaders are missing!", pending->request.caller);
    return fail(kUnknownPackageErrorKey);
  }
  const PackageDownloadRequest& r = pending->request;
  services.packages->LoadPackages(
      r.caller, {r.packageName}, r.episodeNumber,
      [services, pending, fail](const ListConfig& list) {
        if (pending->done) return;
        auto config = std::make_shared<GetAssetBundlesPackageConfig>();
        // The list arrives as a const reference, so the package gets its own copy to keep for the
        // length of the download.
        config->Package = std::make_shared<ListConfig>(list);
        config->LoadingProgressHandler =
            std::make_shared<MegabytesLoadingProgressHandler>(services.loadingText);
        // Runs only when something has to be downloaded, so a package already in the cache never
        // brings up the bar. With several missing bundles it may run several times, and barStarted
        // lets just the first one through.
        config->OnAssetBundlesMissing = [services, pending] {
          if (pending->done || pending->barStarted || !pending->request.withLoadingBar ||
              !services.loadingBar)
            return;
          pending->barStarted = true;
          LoadingModulesWatcher watcher;
          watcher.RegisterModule(static_cast<IAutoLoadable*>(services.bundles));
          IAssetBundleManager* bundles = services.bundles;
          services.loadingBar->StartLoadingProgressBar(watcher,
                                                       [pending, bundles] {
                                                         if (pending->done) return;
                                                         // Marked done before CancelLoading, so that a late
                                                         // callback finds the request closed. CancelLoading
                                                         // drops everything the manager has in flight, not
                                                         // just this package.
                                                         pending->done = true;
                                                         bundles->CancelLoading();
                                                         if (pending->request.OnCanceled)
                                                           pending->request.OnCanceled();
                                                       },
                                                       {});
        };
        config->OnAssetBundlesPackageRecieved = [pending] {
          if (pending->done) return;
          pending->done = true;
          if (pending->request.OnReceived) pending->request.OnReceived();
        };
        // Passes the manager's error key on unchanged, through the same path as a failed list
        // lookup.
        config->OnAssetBundlesRecieveFailure = [fail](const AssetBundlePackageLoaderResult& result) {
          fail(result.ErrorKey);
        };
        services.bundles->GetAssetBundlesPackage(config);
      },
      fail);
}

}  // namespace tickle
