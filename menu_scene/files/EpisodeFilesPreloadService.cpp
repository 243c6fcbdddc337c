/*
 * Downloads, deletes or checks all bundles of one episode. Each operation starts from the same
 * package names and works in two stages: the packages loader turns names into bundle lists, then
 * the bundle manager acts on the bundles listed. Downloading and checking send all names in one
 * request and merge the result, while deletion asks for each package by itself and counts the
 * answers. The steps are callbacks, so the state they share lives in shared pointers that outlast
 * the call which created them.
 */
#include "menu_scene/files/EpisodeFilesPreloadService.h"

#include <memory>
#include <set>

#include "core/definitions/CommonDefinitions.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "core/logging/Log.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/config/GirlAreasConfig.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"EpisodeFilesPreloadService"};
// Each operation passes its own caller name. The wait circle is started and stopped with the same
// name, so a start and its stop must keep using the same constant.
constexpr const char* kDownloadCaller = "EpisodeFilesPreloadService::DownloadAllEpisodeFiles";
constexpr const char* kUploadCaller = "EpisodeFilesPreloadService::UploadAllEpisodeFiles";
constexpr const char* kCheckCaller = "EpisodeFilesPreloadService::IsAllEpisodeFilesDownloaded";

// Each bundle name once, in the order the lists gave them.
std::shared_ptr<ListConfig> Merged(const ListConfig& lists) {
  // The set only tells whether a name is new, while the vector keeps the order. Lists giving a, b,
  // a, c become a, b, c.
  auto merged = std::make_shared<ListConfig>();
  std::set<std::string> taken;
  for (const auto& name : lists.taregetList)
    if (taken.insert(name).second) merged->taregetList.push_back(name);
  return merged;
}
}  // namespace

void EpisodeFilesPreloadService::Inject(const engine::Resolver& r) {
  r.Required(bundlePackagesLoader, assetBundleManager, loadingBarController, circleWaitController);
  loadingTextProgress =
      r.TryResolve<ILoadingTextProgress>(CommonDefinitions::LoadingBarTextProgressController);
  // May stay null, which is why the failure path tests it before showing a popup.
  r.Optional(popupManager);
}

// Episode 3 gives "Episode3DownloadInfo". The key names a stored preference, so changing its form
// would orphan values already saved.
std::string EpisodeFilesPreloadService::DownloadInfoKey(int episodeNumber) {
  return "Episode" + std::to_string(episodeNumber) + "DownloadInfo";
}

std::vector<std::string> EpisodeFilesPreloadService::PackageNames(int episodeNumber,
                                                                  const GirlAreasConfig& girlAreasConfig) {
  auto names = BundlesPackageNameBuidler::GetAllEpisodePackagesNames(episodeNumber, girlAreasConfig);
  std::vector<std::string> out;
  for (int i = 0; i < names.Count(); ++i) out.push_back(names[i]);
  return out;
}

void EpisodeFilesPreloadService::DownloadAllEpisodeFiles(int episodeNumber,
                                                         const GirlAreasConfig& girlAreasConfig,
                                                         std::function<void()> OnAllEpisodeFilesLoaded) {
  // Written before anything is requested and left in place by the failure path, so 1 records that
  // a download was asked for, not that it finished.
  engine::PlayerPrefs::SetInt(DownloadInfoKey(episodeNumber), 1);
  LoadingModulesWatcher watcher;
  // The bundle manager is itself the loadable module, so the bar follows its progress.
  watcher.RegisterModule(static_cast<ILoadable*>(assetBundleManager));
  IAssetBundleManager* bundles = assetBundleManager;
  // The bar starts before the lists are requested, so a failure that arrives at once still finds a
  // bar to stop. The cancel action captures the bundle manager alone and does not need this
  // service.
  loadingBarController->StartLoadingProgressBar(watcher, [bundles] { bundles->CancelLoading(); }, {});
  // Shared by both stages: a list that cannot be read and a bundle that cannot be fetched end in
  // the same way, each with its own error key.
  auto fail = Bind(this, [](EpisodeFilesPreloadService* self, const std::string& errorKey) {
    kLog.Warning("DownloadAllEpisodeFiles failed: " + errorKey);
    self->loadingBarController->StopProgressBar();
    if (self->popupManager) self->popupManager->ShowPopupInfo({LocalizedMessage(errorKey)});
  });
  bundlePackagesLoader->LoadPackages(
      kDownloadCaller, PackageNames(episodeNumber, girlAreasConfig), episodeNumber,
      Bind(this,
           [fail, done = std::move(OnAllEpisodeFilesLoaded)](EpisodeFilesPreloadService* self,
                                                             const ListConfig& lists) {
             auto config = std::make_shared<GetAssetBundlesPackageConfig>();
             // Packages can name the same bundle, and merging keeps it from being requested twice.
             config->Package = Merged(lists);
             config->LoadingProgressHandler =
                 std::make_shared<MegabytesLoadingProgressHandler>(self->loadingTextProgress);
             config->OnAssetBundlesPackageRecieved = done;
             config->OnAssetBundlesRecieveFailure = [fail](const AssetBundlePackageLoaderResult& result) {
               fail(result.ErrorKey);
             };
             self->assetBundleManager->GetAssetBundlesPackage(config);
           }),
      fail);
}

void EpisodeFilesPreloadService::UploadAllEpisodeFiles(int episodeNumber,
                                                       const GirlAreasConfig& girlAreasConfig,
                                                       std::function<void()> OnAllEpisodeFilesUploaded) {
  circleWaitController->StartWaiting(kUploadCaller);
  auto finish = std::make_shared<std::function<void()>>(std::move(OnAllEpisodeFilesUploaded));
  // Each list separately, so that one missing list still lets the others be deleted.
  const auto names = PackageNames(episodeNumber, girlAreasConfig);
  // Holds the full number of lists before the first request goes out. Counting up inside the loop
  // instead could reach the end early if an answer came back during LoadPackages.
  auto remaining = std::make_shared<std::size_t>(names.size());
  auto arrived = Bind(this, [finish, remaining](EpisodeFilesPreloadService* self) {
    // Successful and failed lists both count down. With three packages the counter goes 3, 2, 1,
    // 0, and only the third answer stops the circle and runs the completion.
    if (--*remaining != 0) return;
    self->circleWaitController->StopWaiting(kUploadCaller);
    if (*finish) (*finish)();
  });
  for (const auto& name : names)
    bundlePackagesLoader->LoadPackages(
        kUploadCaller, {name}, episodeNumber,
        Bind(this,
             [arrived](EpisodeFilesPreloadService* self, const ListConfig& list) {
               // The deletions are requested before this list is counted as arrived, so the
               // completion cannot run ahead of them.
               for (const auto& bundle : list.taregetList)
                 self->assetBundleManager->DeleteAssetBundle(bundle);
               arrived();
             }),
        [arrived](const std::string&) { arrived(); });
}

void EpisodeFilesPreloadService::IsAllEpisodeFilesDownloaded(
    int episodeNumber, const GirlAreasConfig& girlAreasConfig,
    std::function<void(bool)> OnEpisodeFilesExistanceCompleted) {
  circleWaitController->StartWaiting(kCheckCaller);
  // One answer, whichever path ends the check.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(OnEpisodeFilesExistanceCompleted));
  // Later answers find the shared function empty and return, for example when a failure is
  // reported after the check has already ended.
  auto reply = Bind(this, [answer](EpisodeFilesPreloadService* self, bool allPresent) {
    if (!*answer) return;
    // Taken out and cleared before it is called, so an answer arriving during the callback cannot
    // run it again. The explicit null is needed because a moved-from std::function has no
    // specified state.
    auto callback = std::move(*answer);
    *answer = nullptr;
    // The circle is stopped first, so the callback can open its own wait or popup.
    self->circleWaitController->StopWaiting(kCheckCaller);
    callback(allPresent);
  });
  bundlePackagesLoader->LoadPackages(
      kCheckCaller, PackageNames(episodeNumber, girlAreasConfig), episodeNumber,
      Bind(this,
           [reply](EpisodeFilesPreloadService* self, const ListConfig& lists) {
             auto config = std::make_shared<GetAssetBundlesPackageConfig>();
             config->Package = Merged(lists);
             config->LoadingProgressHandler =
                 std::make_shared<MegabytesLoadingProgressHandler>(self->loadingTextProgress);
             config->OnAssetBundlesRecieveFailure = [reply](const AssetBundlePackageLoaderResult& result) {
               kLog.Error("IsAllEpisodeFilesDownloaded failed: " + result.ErrorKey);
               reply(false);
             };
             // Taken after merging, so it counts distinct bundles and not repeated names.
             const std::size_t expected = config->Package->taregetList.size();
             // The counter and the flag are shared between calls of the callback below, which
             // would otherwise have nowhere to add up the separate answers.
             auto answers = std::make_shared<std::size_t>(0);
             auto allCached = std::make_shared<bool>(true);
             self->assetBundleManager->IsAssetBundlePackageExist(
                 config, [reply, expected, answers, allCached](bool cached) {
                   *allCached = *allCached && cached;
                   // For three bundles answering true, false, true the flag goes true, false,
                   // false, and the third answer replies false. A missing bundle does not end the
                   // check early.
                   if (++*answers >= expected) reply(*allCached);
                 });
           }),
      [reply](const std::string& errorKey) {
        kLog.Error("IsAllEpisodeFilesDownloaded failed: " + errorKey);
        // An unreadable list counts as not downloaded, so the caller still gets an answer and the
        // circle closes.
        reply(false);
      });
}

}  // namespace tickle
