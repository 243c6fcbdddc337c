/*
 * Turns the configured video layers into objects and registers the girl scene's video services
 * with the container. Each installer pairs a check that logs what is missing with a binding step
 * that runs on the same data. Layers come first: a config becomes a Video wrapped in a state, the
 * states move into one repository, and the state controller is built over that repository. The
 * second installer binds the idle thresholds and the distributors, each reachable by class and by
 * interface.
 */
#include "girl_scene/videos/GirlSceneVideoInstallers.h"

#include "core/logging/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/input/CustomButton.h"

namespace tickle {

namespace {
constexpr Log kVideoLog{"GirlSceneVideoInstaller"};
constexpr Log kDistributionsLog{"DistributionsInstaller"};
}  // namespace

// Stops at the first broken layer and names it in the log. InstallBindings dereferences the image
// and the player without testing them again; the CanvasGroup is tested there.
bool GirlSceneVideoInstaller::CheckDependencies() {
  if (videoStateConfigs.empty()) {
    kVideoLog.Error("CheckDependencies 'gameVideoStateConfigs' is empty!");
    return false;
  }
  for (const auto& config : videoStateConfigs) {
    std::string layer = ToString(config.VideoState);
    if (!config.VideoRawImage) {
      kVideoLog.Error("CheckDependencies 'config.VideoRawImage' {0} is null!", layer);
      return false;
    }
    if (!config.VideoRawImage->rectTransform()) {
      kVideoLog.Error("CheckDependencies 'config.VideoRawImageRectTransform' {0} is null!", layer);
      return false;
    }
    if (!config.VideoPlayer) {
      kVideoLog.Error("CheckDependencies 'config.VideoPlayer' {0} is null!", layer);
      return false;
    }
  }
  return true;
}

void GirlSceneVideoInstaller::InstallBindings(engine::Container& c) {
  GirlAreasVideoLayers layers;
  for (const auto& config : videoStateConfigs) {
    auto* group = config.VideoRawImage->gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) {
      kVideoLog.Error(
          "ConvertVideoStateConfigsToVideoStatesDictionary 'config.VideoRawImage' CanvasGroup is null!");
      return;
    }
    // A layer configured without a clip leaves its player's clip as it was.
    if (config.VideoClip) config.VideoPlayer->SetClip(config.VideoClip);
    auto video =
        std::make_unique<Video>(this, std::make_unique<VideoVisibilityController>(), config.VideoPlayer.Get(),
                                config.VideoRawImage.Get(), config.VideoRawImage->rectTransform(), group,
                                std::make_unique<VideoPlayerLooper>("GirlAreasVideoController"));
    // The video is made by hand, so it has to be queued for injection, here before the unique_ptr
    // moves into its state.
    c.QueueForInject(*video);
    // Only Idle gets the basic state; every other layer, the overlap layer None included, gets the
    // extended one.
    if (config.VideoState == GirlAreasVideoState::Idle)
      layers.emplace_back(config.VideoState,
                          std::make_unique<VideoBasicState>(std::move(video), config.siblingIndex));
    else
      layers.emplace_back(config.VideoState,
                          std::make_unique<VideoExtendedState>(std::move(video), config.siblingIndex));
  }

  c.Bind<GirlAreasVideoTransitionsRepository>().AsSingle();
  // The overlap player resolves the button as optional and runs without it. The condition limits
  // this binding to that player.
  if (skipButton)
    c.Bind<CustomButton>().FromInstance(skipButton.Get()).WhenInjectedInto<GirlSceneOverlapVideoPlayer>();
  c.Bind<GirlSceneOverlapVideoPlayer>().AsSingle();
  c.Bind<StoryVideoShowRepository>().AsSingle();
  c.Bind<StoryVideoShowService>().AsSingle();
  c.Bind<WinEpisodeVideoShowRepository>().AsSingle();
  c.Bind<WinEpisodeVideoShowService>().AsSingle();
  c.Bind<CheckpointVideoShowRepository>().AsSingle();
  c.Bind<CheckpointVideoShowService>().AsSingle();
  c.Bind<ItemsReactionsVideoShowRepository>().AsSingle();
  c.Bind<ItemsReactionsVideoShowService>().AsSingle();
  c.Bind<GirlSceneVideoPlayer>().AsSingle();
  auto repository = std::make_unique<GirlSceneVideoStateRepository>(std::move(layers), isAutoInitialize);
  c.QueueForInject(*repository);
  // Taken before the move empties `repository`. The controller's factory uses it later, and it
  // still points to the object because moving a unique_ptr leaves the object where it is.
  auto* repositoryPtr = repository.get();
  c.Bind<GirlSceneVideoStateRepository, AbstractVideoStateRepository>()
      .FromInstance(std::move(repository))
      .AsSingle();
  c.Bind<GirlSceneVideoStateController>()
      .FromMethod([repositoryPtr](const engine::Resolver&) {
        return std::make_unique<GirlSceneVideoStateController>(repositoryPtr);
      })
      .AsSingle();
  c.Bind<VideoPreparer>().AsSingle().IfNotBound();
}

bool DistributionsInstaller::CheckDependencies() {
  if (!episodesIdleVideoProgressConfigs.episodeIdleVideoProgressConfigs.empty()) return true;
  kDistributionsLog.Error("CheckDependencies 'episodesIdleVideoProgressConfigs' is null or empty!");
  return false;
}

void DistributionsInstaller::InstallBindings(engine::Container& c) {
  // The model stays a member of this installer, so the installer has to outlive its users.
  c.Bind<EpisodesIdleVideoProgressConfigsModel>().FromInstance(&episodesIdleVideoProgressConfigs);
  // Also under the interfaces through which the girl-scene loading manager picks the packages.
  c.Bind<CheckpointVideosDistributor, ICheckpointVideosDistributor>()
      .To<CheckpointVideosDistributor>()
      .AsSingle();
  c.Bind<EpisodeIdleVideoDistributor, IEpisodeIdleVideoDistributor>()
      .To<EpisodeIdleVideoDistributor>()
      .AsSingle();
  c.Bind<WinEpisodeVideoDistributor, IWinEpisodeVideoDistributor>()
      .To<WinEpisodeVideoDistributor>()
      .AsSingle();
}

}  // namespace tickle
