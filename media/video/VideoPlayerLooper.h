#pragma once
// The looper of one video layer: plays the layer's clip and declares the end of a loop when
// playback passes a fraction of the clip's frames (95 % by default) or when the frame number
// stops advancing (61 steps in a row); then it calls back, rewinds to the start and plays on,
// endlessly or for a number of loops. The filmed clips are never played to their last frame.
//
// One run at a time: `LoopVideo` breaks a run in progress (the player stops) before it starts the
// new one. The end-of-loop callback runs inside the loop routine's step and may stop, break or
// restart this looper or another: the routine notices and ends without touching the new run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/media/VideoPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tickle {

// How one run plays; made by the caller for each start.
class VideoPlayerLooperConfig {
 public:
  // Runs at the end of every loop, the last one too.
  std::function<void()> OnEndLoopReached;
  // Fraction of the frames (0..1) at which a loop ends.
  float VideoPlaybackPercentMax = 0.95f;
  // Loops to play; 0 is endless.
  std::uint32_t PlayCount = 0;
  // Log the playback fraction at every step.
  bool IsMonitoringPlayback = false;
  // Start the first loop at a random frame in the first 66 % of the clip.
  bool PlayFromRandomPoint = false;

  // The video layer's component (media/video/Video.h): its object's deactivation ends the run.
  engine::Component* Owner() const { return owner.Get(); }
  engine::VideoPlayer* VideoPlayer() const { return videoPlayer.Get(); }
  void SetOwner(engine::Component* Owner) { owner = Owner; }
  void SetVideoPlayer(engine::VideoPlayer* VideoPlayer) { videoPlayer = VideoPlayer; }

 private:
  engine::Ref<engine::Component> owner;
  engine::Ref<engine::VideoPlayer> videoPlayer;
};

class VideoPlayerLooper {
 public:
  // Frames the random start waits for its seek to land before it plays from where it is.
  static constexpr int kRandomStartSeekFrames = 30;

  explicit VideoPlayerLooper(std::string videoControllerName);
  ~VideoPlayerLooper();
  VideoPlayerLooper(const VideoPlayerLooper&) = delete;
  VideoPlayerLooper& operator=(const VideoPlayerLooper&) = delete;

  // Starts a run on `config.Owner()` for `config.VideoPlayer()`.
  void LoopVideo(VideoPlayerLooperConfig config);
  // Pauses the player where it is and ends the run; nothing when idle.
  void StopLoop();
  // Stops the player (playback ends, position back to the start) and ends the run; nothing when
  // idle.
  void BreakLoop();
  // A frame in the first 66 % of the clip of the running config's player.
  std::int64_t GetRandomFrameFromVideo() const;

  bool IsRunning() const { return config.has_value(); }
  int PlayedLoopCount() const { return playedLoopCount; }
  const std::string& Name() const { return videoControllerName; }
  int lastFrameEqualsMaxCount = 60;

 private:
  engine::Routine VideoLoopCoroutine(engine::Ref<engine::VideoPlayer> videoPlayer,
                                     VideoPlayerLooperConfig run, std::uint64_t runId);
  bool IsRun(std::uint64_t runId) const { return config && runId_ == runId; }
  void EndRun();

  std::optional<VideoPlayerLooperConfig> config;
  engine::RoutineHandle loopCoroutine;
  std::string videoControllerName;
  int playedLoopCount = 0;
  std::uint64_t runId_ = 0;
};

}  // namespace tickle
