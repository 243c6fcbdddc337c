/*
 * Plays one clip in a full-screen panel and gives the screen and the music back afterwards.
 * PrepareVideo opens the panel and hands the clip to the video layer, PlayPreparedVideo starts a
 * single loop, and both the end of that loop and the close button finish in HideVideo. The
 * installer's check also looks up the image's rect and canvas group, so it has to succeed before
 * InstallBindings builds the layer from them.
 */
#include "media/viewers/VideoShowService.h"

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundControllers.h"

namespace tickle {

void VideoShowService::Inject(const engine::Resolver& resolver) {
  container = resolver.Resolve<engine::GameObject>();
  video_ = resolver.Resolve<Video>();
  owner = resolver.Resolve<engine::Component>();
  closeButton = resolver.TryResolve<engine::Button>();
  musicController = resolver.TryResolve<MusicController>();
  playSoundSignal = resolver.TryResolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
}

void VideoShowService::Initialize() {
  if (!closeButton) return;
  closeButton->onClick.AddListener(Bind(this, [this] { onCloseButtonClicked(); }));
}

void VideoShowService::PrepareVideo(std::shared_ptr<engine::VideoClip> desiredClip,
                                    std::function<void()> OnVideoPrepared, bool isAutoPlay) {
  loadingProgress = 0;
  ShowVideoContainer();
  // Without a layer the request still counts as finished: progress goes to 1 and the callback
  // runs, so a caller waiting for either is not held up.
  if (!video_) {
    CustomLogger::LogError("VideoShowService", "PrepareVideo failed, cuz 'video' is null!");
    loadingProgress = 1;
    if (OnVideoPrepared) OnVideoPrepared();
    return;
  }
  video_->ChangeVideo(std::move(desiredClip),
                      Bind(this, [this, OnVideoPrepared = std::move(OnVideoPrepared), isAutoPlay] {
                        // Progress is complete before the callback runs, so the callback can
                        // already read 1. Autoplay follows it, with no completion callback of its
                        // own.
                        loadingProgress = 1;
                        if (OnVideoPrepared) OnVideoPrepared();
                        if (isAutoPlay) PlayPreparedVideo(nullptr, 0.94f);
                      }));
}

void VideoShowService::PlayPreparedVideo(std::function<void()> OnVideoCompleted, float videoMaxPercent) {
  ShowVideoContainer();
  if (!video_) return;
  video_->Show(kShowSeconds, nullptr);
  VideoPlayerLooperConfig config;
  config.PlayCount = 1;
  config.VideoPlaybackPercentMax = videoMaxPercent;
  // The completion callback runs while the panel is still open, and HideVideo follows at once. A
  // callback that starts another clip here would have it stopped by that hide.
  config.OnEndLoopReached = Bind(this, [this, OnVideoCompleted = std::move(OnVideoCompleted)] {
    if (OnVideoCompleted) OnVideoCompleted();
    HideVideo();
  });
  video_->Start(std::move(config));
  // HideVideo is the counterpart that starts the music again, so a new way out of playback has to
  // go through it.
  if (musicController) musicController->StopBackgroundMusic();
}

void VideoShowService::HideVideo() {
  if (video_) video_->Stop();
  HideVideoContainer();
  if (videoLoadingCoroutine)
    if (auto* scheduler = engine::Engine::Get().FindModule<engine::RoutineScheduler>())
      scheduler->Stop(videoLoadingCoroutine);
  if (musicController) musicController->PlayBackgroundMusic();
  if (OnHideVideo) OnHideVideo();
  // Reset after OnHideVideo, so that callback still sees the progress reached before the hide.
  loadingProgress = 0;
}

void VideoShowService::onCloseButtonClicked() {
  if (playSoundSignal)
    playSoundSignal->Invoke({std::string(AudioDefinitions::InterfaceSounds::DefaultClickSound)});
  HideVideo();
}

void VideoShowService::ShowVideoContainer() {
  if (container) container->SetActive(true);
}

void VideoShowService::HideVideoContainer() {
  if (container) container->SetActive(false);
}

bool VideoShowServiceInstaller::CheckDependencies() {
  constexpr std::string_view title = "VideoShowServiceInstaller";
  if (!owner) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'owner' is null!");
    return false;
  }
  if (!container) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'container' is null!");
    return false;
  }
  if (!videoPlayer) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'videoPlayer' is null!");
    return false;
  }
  if (!rawImage) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'rawImage' is null!");
    return false;
  }
  // A missing close button gives a warning and the check goes on; the viewer then hides at the end
  // of the loop or when its user calls HideVideo.
  if (!closeButton) CustomLogger::LogWarning(title, "CheckDependencies failed, cuz 'closeButton' is null!");
  rawImageRect = rawImage->rectTransform();
  if (!rawImageRect) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'rawImageRect' is null!");
    return false;
  }
  rawImageCanvasGroup = rawImage->gameObject().GetComponent<engine::CanvasGroup>();
  if (!rawImageCanvasGroup) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'rawImageCanvasGroup' is null!");
    return false;
  }
  return true;
}

void VideoShowServiceInstaller::InstallBindings(engine::Container& c) {
  auto video = std::make_unique<Video>(
      owner.Get(), std::make_unique<VideoVisibilityController>(), videoPlayer.Get(), rawImage.Get(),
      rawImageRect.Get(), rawImageCanvasGroup.Get(), std::make_unique<VideoPlayerLooper>("VideoShowService"));
  // The reference is taken before the pointer is moved into its binding below, after which `video`
  // is empty. The layer is made here by hand, so it is queued to receive its own dependencies.
  Video& layer = *video;
  c.QueueForInject(layer);
  c.Bind<engine::GameObject>().FromInstance(container.Get()).WhenInjectedInto<VideoShowService>();
  c.Bind<Video>().FromInstance(std::move(video)).WhenInjectedInto<VideoShowService>();
  c.Bind<engine::Component>().FromInstance(owner.Get()).WhenInjectedInto<VideoShowService>();
  if (closeButton)
    c.Bind<engine::Button>().FromInstance(closeButton.Get()).WhenInjectedInto<VideoShowService>();
  c.Bind<VideoShowService>().AsSingle();
  if (!videoPreparer) c.Bind<VideoPreparer>().AsSingle().IfNotBound();
}

}  // namespace tickle
