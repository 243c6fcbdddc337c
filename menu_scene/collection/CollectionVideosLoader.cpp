/*
 * Chains three steps that finish later: the package download, the extraction of the clip and its
 * playback in the viewer. LoadTickleVideo fills a download request whose success handler loads the
 * episode's clip names and goes on to ShowClipInViewer, while failure and cancelling go straight
 * to the end callback. That callback sits in a shared holder copied into each handler, and
 * whichever handler comes first uses it up.
 */
#include "menu_scene/collection/CollectionVideosLoader.h"

#include "core/config/DictionaryConfig.h"
#include "core/loadable/ILoadingTextProgress.h"
#include "core/logging/Log.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/bundles/PackageDownload.h"
#include "media/clips/VideoClipKeys.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/viewers/VideoShowService.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"CollectionVideosLoader"};
constexpr const char* kCaller = "CollectionVideosLoader::LoadTickleVideo";

// Runs the end once and forgets it.
void End(const std::shared_ptr<std::function<void()>>& end) {
  // A holder already emptied makes a second call do nothing, so handlers may overlap without
  // running the callback twice.
  if (!end || !*end) return;
  // The callback is moved out and the holder cleared before the call, so a callback that leads
  // back here finds it empty. The explicit null is needed because a moved-from std::function has
  // no guaranteed state.
  auto callback = std::move(*end);
  *end = nullptr;
  callback();
}
}  // namespace

// Episode 3 reads the config "Episode3VideoClipNames". Without a names object, which is optional,
// nothing is loaded.
void UseEpisodeClipNames(VideoClipNames* names, int episodeNumber) {
  if (!names) return;
  names->LoadClipNames(VideoClipNamesContainer{
      std::make_shared<DictionaryConfig>("Episode" + std::to_string(episodeNumber) + "VideoClipNames")});
}

void CollectionVideosLoader::Inject(const engine::Resolver& r) {
  r.Required(assetBundleLoader, bundlePackagesLoader, videoClipsExtractor, videoShowService);
  r.Optional(loadingTextProgress, loadingBarController, popup, videoClipNames);
}

void CollectionVideosLoader::LoadTickleVideo(LoadingCollectionVideoConfig config,
                                             std::function<void()> OnWatchEnded) {
  // Three handlers need the same callback, so it is shared; separate copies could each run once.
  auto end = std::make_shared<std::function<void()>>(std::move(OnWatchEnded));
  PackageDownloadRequest request;
  request.caller = kCaller;
  request.packageName = BundlesPackageNameBuidler::GetTickleGamePackageName(
      config.EpisodeNumber, config.GirlAreaNumber, config.TickleItemIndex, config.IsHardLevel);
  request.episodeNumber = config.EpisodeNumber;
  request.OnReceived = Bind(this, [config, end](CollectionVideosLoader* self) {
    UseEpisodeClipNames(self->videoClipNames, config.EpisodeNumber);
    ShowClipInViewer(*self->videoShowService, *self->videoClipsExtractor,
                     VideoClipKeys::Game::GenerateTickleGameVideoClipKey(
                         config.GirlAreaNumber, config.TickleItemIndex,
                         config.IsHardLevel ? TickleGameMode::Hard : TickleGameMode::Easy),
                     [end] { End(end); });
  });
  // The error is logged and shown in a popup if there is one, and only then does the watch end.
  request.OnFailed = Bind(this, [end](CollectionVideosLoader* self, const std::string& errorKey) {
    kLog.Error("LoadTickleVideo failed after retrying with error: " + errorKey);
    if (self->popup) self->popup->ShowPopupInfo({LocalizedMessage(BundleLoadErrorKey, {errorKey})});
    End(end);
  });
  request.OnCanceled = [end] { End(end); };
  DownloadPackage({bundlePackagesLoader, assetBundleLoader, loadingBarController, loadingTextProgress},
                  std::move(request));
}

void ShowClipInViewer(VideoShowService& viewer, VideoClipsExtractor& clips, const std::string& key,
                      std::function<void()> OnHidden) {
  auto end = std::make_shared<std::function<void()>>(std::move(OnHidden));
  engine::Ref<VideoClipsExtractor> extractor(&clips);
  clips.ExtractVideoClip(
      key,
      Bind(&viewer, [key, end, extractor](VideoShowService* self, std::shared_ptr<engine::VideoClip> clip) {
        // With no clip the viewer is left untouched, and the caller is told at once.
        if (!clip) {
          kLog.Error("ShowClipInViewer failed, cuz there is no clip " + key);
          return End(end);
        }
        // Given both to the playback and to the hide handler, so the clip may be cleared twice for
        // one key; the extractor is looked up anew each time.
        auto release = [key, extractor] {
          if (auto* e = extractor.Get()) e->ClearVideoClip(key);
        };
        // Set before PrepareVideo, so that hiding the viewer during preparation still releases the
        // clip and ends the watch.
        self->OnHideVideo = Bind(self, [release, end](VideoShowService* s) {
          // Clearing the hide action destroys this very handler: keep what it needs first.
          auto watchEnd = end;
          auto releaseClip = release;
          releaseClip();
          s->OnHideVideo = nullptr;
          // Last on purpose: the callback may open another video, and clearing OnHideVideo after
          // it would wipe that video's handler.
          End(watchEnd);
        });
        self->PrepareVideo(clip,
                           Bind(self,
                                [release](VideoShowService* s) {
                                  s->PlayPreparedVideo(release, CollectionVideosLoader::VideoMaxPercent);
                                }),
                           false);
      }));
}

}  // namespace tickle
