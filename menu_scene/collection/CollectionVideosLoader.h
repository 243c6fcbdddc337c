#pragma once
// Watching one level video of the collection: the item's tickle package (downloaded with the bar
// when it is missing), then the level's win clip in the full-screen viewer up to 0.94 of its
// length.

#include <functional>
#include <memory>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"

namespace tickle {

class IAssetBundleManager;
class IBundlePackagesLoader;
class ILoadingTextProgress;
class LoadingBarController;
class PopupManager;
class VideoClipNames;
class VideoClipsExtractor;
class VideoShowService;

struct LoadingCollectionVideoConfig {
  int EpisodeNumber = 0;
  int GirlAreaNumber = 0;
  int TickleItemIndex = 0;  // a TickleItem value
  bool IsHardLevel = false;
};

class CollectionVideosLoader : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* BundleLoadErrorKey = "CollectionVideosLoaderBundleLoadError";
  static constexpr float VideoMaxPercent = 0.94f;

  void Inject(const engine::Resolver& r) override;
  // `OnWatchEnded` runs once: when the viewer hides, or when the load fails or is cancelled.
  void LoadTickleVideo(LoadingCollectionVideoConfig loadingConfig, std::function<void()> OnWatchEnded);

 private:
  IAssetBundleManager* assetBundleLoader = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  VideoClipsExtractor* videoClipsExtractor = nullptr;
  VideoClipNames* videoClipNames = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  LoadingBarController* loadingBarController = nullptr;
  PopupManager* popup = nullptr;
  VideoShowService* videoShowService = nullptr;
};

// Plays the clip of `key` once in the viewer up to 0.94 of its length, releasing it when playback
// ends and when the viewer hides; `OnHidden` runs once when the viewer hides, or at once when there
// is no such clip.
void ShowClipInViewer(VideoShowService& viewer, VideoClipsExtractor& clips, const std::string& key,
                      std::function<void()> OnHidden);

// The episode's clip-name tables, loaded into the scene's names before a clip of that episode is
// asked for (the menu shows the clips of any episode).
void UseEpisodeClipNames(VideoClipNames* names, int episodeNumber);

}  // namespace tickle
