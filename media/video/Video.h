#pragma once
// A video layer: one engine video player rendering into a raw image on the canvas, a canvas group
// whose alpha fades the layer in and out, the layer's own fader and its own looper.
//
// The owner component, the player, the image and the canvas group belong to the scene and
// outlive the layer (they are held by checkable handles); the layer owns its fader and looper.
// The layer's routines (preparation, fades, loops) run on the owner and end silently with it.
// The owner is a component on purpose: deactivating its object ends them, and an inactive one
// starts none.
//
// `isVideoPrepared` is false while a preparation runs and true once it has ended (also after a
// preparation that had no clip, failed or timed out, or was dropped). A start asked for while a
// preparation runs, or an endless loop that nobody waits on asked for before the layer has been
// prepared at all, waits for the preparation and starts then (a layer shown meanwhile would
// show no picture for good otherwise). A layer whose last preparation failed does not start: like a layer that
// was never prepared, it warns and calls the end-of-loop callback at once, so a caller waiting
// for the end of the clip moves on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/media/VideoPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "media/video/VideoPlayerLooper.h"
#include "media/video/VideoPreparer.h"

namespace tickle {

class VideoSubtitlesController;
class VideoSoundController;

// One fade of a canvas group.
struct VideoVisibilityData {
  engine::Component* Owner = nullptr;  // runs the fade
  engine::CanvasGroup* CanvasGroup = nullptr;
  float EndVisibility = 1;  // target alpha
  float Time = 1;           // seconds
};

// The fader of one layer: one fade at a time.
class VideoVisibilityController {
 public:
  VideoVisibilityController() = default;
  virtual ~VideoVisibilityController();
  VideoVisibilityController(const VideoVisibilityController&) = delete;
  VideoVisibilityController& operator=(const VideoVisibilityController&) = delete;

  // Cancels the fade in progress (its callback never runs) and starts a new one on `data.Owner`.
  // The fade tests the alpha before changing it: a group already at the target completes inside
  // this call; otherwise `OnShowReached` runs on the frame after the alpha reached the target
  // (a duration of 0 sets it at once and calls back on the next frame).
  virtual void SetVideoVisibility(VideoVisibilityData data, std::function<void()> OnShowReached);

 private:
  engine::RoutineHandle visibilityChangeCoroutine;
};

class Video : public engine::Object, public engine::IInjectable {
 public:
  // Prepares the player's clip at once when it holds one.
  Video(engine::Component* owner, std::unique_ptr<VideoVisibilityController> videoVisibilityController,
        engine::VideoPlayer* videoPlayer, engine::RawImage* rawImage, engine::RectTransform* rawImageRect,
        engine::CanvasGroup* canvasGroup, std::unique_ptr<VideoPlayerLooper> videoPlayerLooper);
  virtual ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // The subtitles controller (when the scene has subtitles), the video-sound switch and the
  // scene's preparer.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoSubtitlesController* subtitles, VideoSoundController* sound,
             const VideoPreparer* preparer) {
    subtitlesController = subtitles;
    videoSoundController = sound;
    videoPreparer = preparer;
  }

  // Prepares the clip the player holds (the start-up preparation; it records no routine).
  void PrepareVideo();
  // Gives the layer another clip; `OnVideoPrepared` runs once it is ready (at once for none). The
  // clip the player already holds and has prepared is rewound instead of prepared again. A clip
  // change still running is ended first as `DropCurrentPreparing` ends it: its callback never runs.
  void ChangeVideo(std::shared_ptr<engine::VideoClip> newClip, std::function<void()> OnVideoPrepared);
  // Ends the clip change in progress and counts the layer as prepared. Its routine stops here and
  // its `OnVideoPrepared` never runs; a warm-up it had begun is ended as a finished one would end
  // it (the player paused, track 0 back to the video-sound setting), and nothing of it touches the
  // player afterwards.
  void DropCurrentPreparing();
  bool GetIsVideoPrepared() const { return isVideoPrepared; }
  // True when the last preparation gave up on its clip (error or time-out).
  bool PreparationFailed() const { return preparationFailed_; }

  virtual void Show(float speed, std::function<void()> OnShowReached);
  virtual void Hide(float speed, std::function<void()> OnHideReached);
  // At once, or when the preparation under way ends (a later start or stop replaces it).
  virtual void Start(VideoPlayerLooperConfig config);
  // Pauses where it is; the clip stays. A start waiting for its preparation is dropped.
  virtual void Stop();
  // Stops the player, removes its clip, disables the player and the image.
  virtual void Break();

  // The player's error event: logged, and "MemoryCrush" = 1 stored for the bundle quality.
  void VideoErrorReceived(engine::VideoPlayer& source, const std::string& message);

  engine::VideoPlayer* videoPlayer() const { return videoPlayer_.Get(); }
  engine::RawImage* rawImage() const { return rawImage_.Get(); }
  engine::RectTransform* rawImageRect() const { return rawImageRect_.Get(); }
  engine::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }
  engine::Component* owner() const { return owner_.Get(); }
  VideoPlayerLooper& looper() { return *looper_; }
  bool HasRunningClipChange() const { return static_cast<bool>(currentPreparingCoroutine); }

 private:
  const VideoPreparer& Preparer() const { return videoPreparer ? *videoPreparer : VideoPreparer::Default(); }
  void EnablePlayer();
  // The end of a preparation: subtitles first when the scene has them, then `then`.
  void AfterPreparation(std::function<void()> then);
  void OnPreparationEnded(std::uint64_t generation, bool prepared, std::function<void()> OnVideoPrepared);
  // Stops the recorded clip change and ends a warm-up it had begun; its callback never runs.
  void EndClipChange();

  engine::Ref<engine::Component> owner_;
  engine::Ref<engine::VideoPlayer> videoPlayer_;
  engine::Ref<engine::RawImage> rawImage_;
  engine::Ref<engine::RectTransform> rawImageRect_;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  std::unique_ptr<VideoVisibilityController> videoVisibilityController;
  std::unique_ptr<VideoPlayerLooper> looper_;
  engine::RoutineHandle currentPreparingCoroutine;
  // The recorded clip change prepares a new clip (it may be in its muted warm-up), not a rewind.
  bool preparingNewClip_ = false;
  bool isVideoPrepared = false;
  bool preparationFailed_ = false;
  // A preparation runs (the start-up one or a clip change), and the start waiting for it.
  bool preparing_ = false;
  std::optional<VideoPlayerLooperConfig> pendingStart_;
  // The preparation has ended: a start waiting for it runs.
  void StartPending();
  // Counts clip changes; a preparation that ends after a newer change leaves the layer alone.
  std::uint64_t preparingGeneration_ = 0;
  VideoSubtitlesController* subtitlesController = nullptr;
  VideoSoundController* videoSoundController = nullptr;
  const VideoPreparer* videoPreparer = nullptr;
  engine::Subscription errorSubscription_;
};

}  // namespace tickle
