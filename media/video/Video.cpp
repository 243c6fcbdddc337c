/*
 * Runs one video layer: gets its clip ready, fades it in and out, and starts or stops its looped
 * playback. PrepareVideo and ChangeVideo run a preparing routine on the owner, then let the
 * subtitles load, and only then mark the layer ready. A Start that comes too early is kept in
 * pendingStart_ and replayed at that moment. A clip change takes a new generation number, and a
 * result that carries an older number is ignored, so a late ending cannot touch the current clip.
 */
#include "media/video/Video.h"

#include <algorithm>
#include "core/logging/Log.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/base/Math.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"

namespace tickle {

namespace {

constexpr Log kLog{"VideoPlayer"};

void StopRoutineIfAny(const engine::RoutineHandle& handle) {
  if (!handle) return;
  if (auto* scheduler = engine::Engine::Get().FindModule<engine::RoutineScheduler>()) scheduler->Stop(handle);
}

// Tells whether a routine can be started on the owner. The order matters: null and destroyed are
// ruled out before its game object is touched.
bool Usable(engine::Component* owner) {
  return owner && !owner->destroyed() && owner->gameObject().activeInHierarchy();
}

// Moves alpha in a straight line from its present value. From 0 to 1 over 0.5, the first step
// writes 0, the step at 0.25 writes 0.5, and once 0.5 has passed it writes 1. The target is tested
// at the top of the loop, so the callback comes one frame after the final write, or without any
// wait if alpha is already there.
engine::Routine FadeRoutine(engine::Ref<engine::CanvasGroup> group, float end, float time,
                            std::function<void()> OnShowReached) {
  if (!group) co_return;
  const float start = group->alpha();
  float elapsed = 0;
  for (;;) {
    if (!group) co_return;
    if (engine::Mathf::Approximately(group->alpha(), end)) {
      if (OnShowReached) OnShowReached();
      co_return;
    }
    // A time of zero or less jumps to the target in the first step and avoids the division.
    const float f = time <= 0 ? 1.f : std::clamp(elapsed / time, 0.f, 1.f);
    group->SetAlpha(start + (end - start) * f);
    elapsed += engine::DeltaTime();
    co_await engine::NextFrame();
  }
}

}  // namespace

// ---- VideoVisibilityController

VideoVisibilityController::~VideoVisibilityController() { StopRoutineIfAny(visibilityChangeCoroutine); }

void VideoVisibilityController::SetVideoVisibility(VideoVisibilityData data,
                                                   std::function<void()> OnShowReached) {
  // The running fade is stopped first, or two routines would write the same alpha in turn. A fade
  // replaced this way does not call its callback.
  StopRoutineIfAny(visibilityChangeCoroutine);
  visibilityChangeCoroutine = {};
  if (!data.CanvasGroup) {
    kLog.Error("SetVideoVisibility failed, cuz 'CanvasGroup' is null!");
    if (OnShowReached) OnShowReached();
    return;
  }
  if (!Usable(data.Owner)) {
    // Without an owner to run it the fade cannot take time: the target is set at once.
    kLog.Error("SetVideoVisibility failed, cuz 'Owner' is null or inactive!");
    data.CanvasGroup->SetAlpha(data.EndVisibility);
    if (OnShowReached) OnShowReached();
    return;
  }
  visibilityChangeCoroutine = data.Owner->StartRoutine(
      FadeRoutine(data.CanvasGroup, data.EndVisibility, data.Time, std::move(OnShowReached)));
}

// ---- Video

Video::Video(engine::Component* owner, std::unique_ptr<VideoVisibilityController> fader,
             engine::VideoPlayer* videoPlayer, engine::RawImage* rawImage,
             engine::RectTransform* rawImageRect, engine::CanvasGroup* canvasGroup,
             std::unique_ptr<VideoPlayerLooper> videoPlayerLooper)
    : owner_(owner),
      videoPlayer_(videoPlayer),
      rawImage_(rawImage),
      rawImageRect_(rawImageRect),
      canvasGroup_(canvasGroup),
      videoVisibilityController(std::move(fader)),
      looper_(std::move(videoPlayerLooper)) {
  // Both helpers get a default here, so the methods below use them without a null test.
  if (!videoVisibilityController) videoVisibilityController = std::make_unique<VideoVisibilityController>();
  if (!looper_) looper_ = std::make_unique<VideoPlayerLooper>("VideoPlayer");
  if (videoPlayer) {
    errorSubscription_ =
        videoPlayer->errorReceived.Subscribe([this](engine::VideoPlayer& source, const std::string& message) {
          VideoErrorReceived(source, message);
        });
    if (videoPlayer->clip()) PrepareVideo();
  }
}

Video::~Video() { StopRoutineIfAny(currentPreparingCoroutine); }

void Video::Inject(const engine::Resolver& resolver) {
  // Subtitles are optional, hence TryResolve, and the pointer is tested before each use.
  subtitlesController = resolver.TryResolve<VideoSubtitlesController>();
  videoSoundController = resolver.Resolve<VideoSoundController>();
  videoPreparer = resolver.Resolve<VideoPreparer>();
}

void Video::EnablePlayer() {
  if (videoPlayer_ && !videoPlayer_->enabled()) videoPlayer_->SetEnabled(true);
}

void Video::PrepareVideo() {
  kLog.Message("Video::PrepareVideo videoPlayer {0}",
               videoPlayer_ ? videoPlayer_->gameObject().name() : std::string("null"));
  EnablePlayer();
  isVideoPrepared = false;
  preparationFailed_ = false;
  preparing_ = true;
  // The number is read but not raised, so a ChangeVideo that comes later makes this preparation's
  // result stale.
  const std::uint64_t generation = preparingGeneration_;
  auto ended = Bind(this, [this, generation](bool prepared) {
    if (generation != preparingGeneration_) return;
    // Only a player that has a clip can fail; preparing an empty one is not recorded as a failure.
    preparationFailed_ = !prepared && videoPlayer_ && videoPlayer_->clip();
    AfterPreparation(Bind(this, [this, generation] {
      if (generation != preparingGeneration_) return;
      isVideoPrepared = true;
      preparing_ = false;
      StartPending();
    }));
  });
  if (!Usable(owner_.Get())) {
    kLog.Error("Video::PrepareVideo failed, cuz 'owner' is null or inactive!");
    // Ending as not prepared, rather than just returning, clears preparing_ and lets a waiting
    // Start be answered.
    ended(false);
    return;
  }
  owner_->StartRoutine(Preparer().PrepareVideo(videoPlayer_.Get(), rawImage_.Get(), std::move(ended)));
}

void Video::AfterPreparation(std::function<void()> then) {
  // A failed or missing clip skips the subtitles, but the continuation runs all the same, since
  // readiness is set inside it.
  if (subtitlesController && videoPlayer_ && videoPlayer_->clip() && !preparationFailed_) {
    subtitlesController->PrepareVideoSubtitles(videoPlayer_->clip()->name(), std::move(then));
    return;
  }
  then();
}

void Video::ChangeVideo(std::shared_ptr<engine::VideoClip> newClip, std::function<void()> OnVideoPrepared) {
  const std::string playerName = videoPlayer_ ? videoPlayer_->gameObject().name() : std::string("null");
  // A null clip leaves the current clip and any running preparation untouched; the callback still
  // runs, so the caller can go on.
  if (!newClip) {
    kLog.Message("ChangeVideo videoPlayer failed, cuz videoClip {0} is null!", playerName);
    if (OnVideoPrepared) OnVideoPrepared();
    return;
  }
  kLog.Message("ChangeVideo videoPlayer {0}", playerName);
  // A change still running on this player would otherwise pause or unmute it later, or report
  // its replaced clip ready: it ends here as a drop ends it.
  if (currentPreparingCoroutine) EndClipChange();
  EnablePlayer();
  isVideoPrepared = false;
  preparationFailed_ = false;
  preparing_ = true;
  // Raised even when no change was running: PrepareVideo keeps no handle to its routine, so the
  // number is what makes its result void. Gaps do not matter, because numbers are only compared
  // for equality.
  const std::uint64_t generation = ++preparingGeneration_;
  if (!Usable(owner_.Get()) || !videoPlayer_) {
    kLog.Error("ChangeVideo failed, cuz 'owner' or 'videoPlayer' is null or inactive!");
    OnPreparationEnded(generation, false, std::move(OnVideoPrepared));
    return;
  }
  // The pointers are compared, so this means the very same clip object, already prepared; it is
  // only made ready again and not set anew.
  if (videoPlayer_->clip() == newClip && videoPlayer_->isPrepared()) {
    // ReprepareCurrentVideoClip
    preparingNewClip_ = false;
    currentPreparingCoroutine = owner_->StartRoutine(Preparer().ReprepareVideo(
        videoPlayer_.Get(), Bind(this, [this, generation, cb = std::move(OnVideoPrepared)]() mutable {
          OnPreparationEnded(generation, true, std::move(cb));
        })));
  } else {
    // PrepareNewVideoClip
    videoPlayer_->SetClip(std::move(newClip));
    preparingNewClip_ = true;
    currentPreparingCoroutine = owner_->StartRoutine(Preparer().PrepareVideo(
        videoPlayer_.Get(), rawImage_.Get(),
        Bind(this, [this, generation, cb = std::move(OnVideoPrepared)](bool ok) mutable {
          OnPreparationEnded(generation, ok, std::move(cb));
        })));
  }
}

void Video::OnPreparationEnded(std::uint64_t generation, bool prepared,
                               std::function<void()> OnVideoPrepared) {
  if (generation != preparingGeneration_) {
    // A dropped or replaced clip change reports nothing: its clip is no longer the one to start.
    kLog.Message("ChangeVideo preparation {0} ended after it was dropped or replaced", generation);
    return;
  }
  preparationFailed_ = !prepared && videoPlayer_ && videoPlayer_->clip();
  AfterPreparation(Bind(this, [this, generation, cb = std::move(OnVideoPrepared)] {
    // Dropped or replaced while its subtitles loaded.
    if (generation != preparingGeneration_) return;
    // State is settled before the callback, which may itself call Start or ChangeVideo. If it
    // calls Start, that start replaces the waiting one. If it calls ChangeVideo with a new clip
    // still preparing, StartPending hands the waiting start to Start, which stores it again for
    // the new clip.
    currentPreparingCoroutine = {};
    isVideoPrepared = true;
    preparing_ = false;
    if (cb) cb();
    StartPending();
  }));
}

void Video::StartPending() {
  if (!pendingStart_) return;
  // Taken out before Start runs, because Start may store a pending start of its own, and clearing
  // the field afterwards would lose it.
  VideoPlayerLooperConfig config = std::move(*pendingStart_);
  pendingStart_.reset();
  Start(std::move(config));
}

void Video::EndClipChange() {
  StopRoutineIfAny(currentPreparingCoroutine);
  currentPreparingCoroutine = {};
  // Stopping the routine is not enough: a change already waiting for its subtitles still has a
  // callback to come, and the new number makes that one do nothing.
  ++preparingGeneration_;
  // A new clip's preparation may be cut off halfway, so the player is paused and its mute state
  // set back to the sound controller's, or to unmuted without one.
  if (preparingNewClip_ && videoPlayer_) {
    if (videoPlayer_->isPlaying()) videoPlayer_->Pause();
    videoPlayer_->SetDirectAudioMute(0, videoSoundController ? videoSoundController->GetMuteState() : false);
  }
}

void Video::DropCurrentPreparing() {
  if (!currentPreparingCoroutine) {
    kLog.Error("DropCurrentPreparing failed, cuz 'currentPreparingCoroutine' is null!");
    return;
  }
  EndClipChange();
  // Counts as prepared although the clip was not finished, so a later Start goes ahead instead of
  // waiting for a preparation that no longer runs.
  isVideoPrepared = true;
  preparing_ = false;
  // Its clip was not made ready: nothing waiting starts on it.
  pendingStart_.reset();
}

void Video::Show(float speed, std::function<void()> OnShowReached) {
  EnablePlayer();
  if (rawImage_ && !rawImage_->enabled()) rawImage_->SetEnabled(true);
  // The speed argument is used as the fade's duration, so a larger value fades more slowly and 0
  // shows the layer without a gradual fade.
  videoVisibilityController->SetVideoVisibility({owner_.Get(), canvasGroup_.Get(), 1.f, speed},
                                                std::move(OnShowReached));
}

// Only alpha changes: the player and the image stay enabled, and playback goes on until Stop or
// Break.
void Video::Hide(float speed, std::function<void()> OnHideReached) {
  videoVisibilityController->SetVideoVisibility({owner_.Get(), canvasGroup_.Get(), 0.f, speed},
                                                std::move(OnHideReached));
}

void Video::Start(VideoPlayerLooperConfig config) {
  // An endless loop nobody waits on (an idle loop) also waits for a clip not given yet.
  const bool nobodyWaits = config.PlayCount == 0 && !config.OnEndLoopReached;
  // A start with a finite count, or with someone waiting for its end, is not kept when nothing is
  // being prepared; it falls through and is answered below.
  if (!isVideoPrepared && (preparing_ || nobodyWaits)) {
    CustomLogger::LogWarning("Video", "Start waits, cuz Video is not ready yet...");
    pendingStart_ = std::move(config);
    return;
  }
  pendingStart_.reset();
  if (!isVideoPrepared || preparationFailed_) {
    CustomLogger::LogWarning("Video", preparationFailed_ ? "Start cannot, cuz Video clip failed to prepare..."
                                                         : "Start cannot, cuz Video is not ready yet...");
    // Reported as if the loop had ended, so a sequence waiting on this clip moves on.
    if (config.OnEndLoopReached) config.OnEndLoopReached();
    return;
  }
  EnablePlayer();
  if (rawImage_) {
    if (!rawImage_->enabled()) rawImage_->SetEnabled(true);
    // Read again at each start, because the player's texture can differ after a clip change.
    if (videoPlayer_) rawImage_->SetTexture(videoPlayer_->texture());
  }
  config.SetOwner(owner_.Get());
  config.SetVideoPlayer(videoPlayer_.Get());
  if (videoPlayer_) {
    videoPlayer_->SetDirectAudioVolume(0, 1.f);
    videoPlayer_->SetDirectAudioMute(0, videoSoundController ? videoSoundController->GetMuteState() : false);
  }
  // The loop starts before the subtitle watch, since the watch ends at once if it finds the player
  // not playing.
  looper_->LoopVideo(std::move(config));
  if (subtitlesController && videoPlayer_ && videoPlayer_->clip())
    subtitlesController->StartMonitoringVideoPlayer(videoPlayer_.Get(), rawImageRect_.Get());
}

void Video::Stop() {
  // Without this, a preparation that ends later would start the video after it was stopped.
  pendingStart_.reset();
  looper_->StopLoop();
}

void Video::Break() {
  pendingStart_.reset();
  // The loop ends before the clip is taken away, so it is not left driving a player without one.
  // Show or Start enables the player and the image again.
  looper_->BreakLoop();
  if (videoPlayer_) {
    videoPlayer_->SetEnabled(false);
    videoPlayer_->SetClip(nullptr);
  }
  if (rawImage_) rawImage_->SetEnabled(false);
}

void Video::VideoErrorReceived(engine::VideoPlayer& source, const std::string& message) {
  // The player's message is text from outside: appended, never used as a format.
  kLog.Error("VideoErrorReceived on videoPlayer {0} with clip {1} with error: {2}",
             source.gameObject().name(), source.clip() ? source.clip()->name() : std::string("empty"),
             message);
  // Leaves a mark in the stored preferences, which outlive the session; nothing in this class
  // clears it.
  engine::PlayerPrefs::SetInt(CommonDefinitions::PlayerPrefsKeys::MemoryCrushKey, 1);
}

}  // namespace tickle
