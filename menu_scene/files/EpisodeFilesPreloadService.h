#pragma once
// All of an episode's files at once, from the girl screen: download every bundle of every
// package of the episode in one request behind the cancellable download bar, delete them, and
// check whether all of them are present. The packages are every one the episode's scenes can
// ask for (idle 1-4, checkpoints 1-2 among them), so "all downloaded" is true only when it is.

#include <functional>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"

namespace tickle {

class GirlAreasConfig;
class IAssetBundleManager;
class IBundlePackagesLoader;
class LoadingBarController;
class CircleWaitController;
class ILoadingTextProgress;
class PopupManager;

class EpisodeFilesPreloadService : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;

  // Stores "Episode{n}DownloadInfo" = 1, then downloads behind the bar. `OnAllEpisodeFilesLoaded`
  // runs once everything is present; a failure closes the bar and shows its error key, a cancel
  // from the bar withdraws the download; neither calls it.
  void DownloadAllEpisodeFiles(int episodeNumber, const GirlAreasConfig& girlAreasConfig,
                               std::function<void()> OnAllEpisodeFilesLoaded);
  // Deletes the episode's bundles behind the wait circle; the completion runs also when a
  // package list could not be read (what was listed is deleted).
  void UploadAllEpisodeFiles(int episodeNumber, const GirlAreasConfig& girlAreasConfig,
                             std::function<void()> OnAllEpisodeFilesUploaded);
  // Behind the wait circle; answers once: true when no bundle needs downloading, false when one
  // does or when a package list or the size check failed.
  void IsAllEpisodeFilesDownloaded(int episodeNumber, const GirlAreasConfig& girlAreasConfig,
                                   std::function<void(bool)> OnEpisodeFilesExistanceCompleted);

  static std::string DownloadInfoKey(int episodeNumber);
  // The episode's package names, in order.
  static std::vector<std::string> PackageNames(int episodeNumber, const GirlAreasConfig& girlAreasConfig);

 private:
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  IAssetBundleManager* assetBundleManager = nullptr;
  LoadingBarController* loadingBarController = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  PopupManager* popupManager = nullptr;
};

}  // namespace tickle
