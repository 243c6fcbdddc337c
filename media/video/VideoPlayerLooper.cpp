#include "media/video/VideoPlayerLooper.h"

#include <cmath>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/base/Math.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "media/video/VideoPreparer.h"

namespace tickle {

namespace {

constexpr Log kLog{"VideoPlayer"};

std::string PlayerName(const engine::VideoPlayer* player) {
  return player ? player->gameObject().name() : std::string("(destroyed)");
}

std::string ClipName(const engine::VideoPlayer* player) {
  return player && player->clip() ? player->clip()->name() : std::string("empty");
}

// The player's current frame over its frame count; 0 while it has no frames.
float Fraction(const engine::VideoPlayer& player) {
  const std::uint64_t count = player.frameCount();
  if (count == 0) return 0.f;
  return static_cast<float>(player.frame()) / static_cast<float>(count);
}

void StopRoutineIfAny(const engine::RoutineHandle& handle) {
  if (!handle) return;
  if (auto* scheduler = engine::Engine::Get().FindModule<engine::RoutineScheduler>()) scheduler->Stop(handle);
}

}  // namespace

VideoPlayerLooper::VideoPlayerLooper(std::string videoControllerName)
    : videoControllerName(std::move(videoControllerName)) {}

VideoPlayerLooper::~VideoPlayerLooper() { StopRoutineIfAny(loopCoroutine); }

void VideoPlayerLooper::LoopVideo(VideoPlayerLooperConfig newConfig) {
  playedLoopCount = 0;
  if (config) BreakLoop();
  config = std::move(newConfig);
  const std::uint64_t runId = ++runId_;
  engine::Component* owner = config->Owner();
  if (!owner) {
    kLog.Error("LoopVideo {0} failed, cuz 'owner' is null!", videoControllerName);
    return;
  }
  // The routine keeps its own copy of the run: a callback that restarts this looper replaces
  // `config` while the old routine is still inside that callback.
  loopCoroutine = owner->StartRoutine(VideoLoopCoroutine(config->VideoPlayer(), *config, runId));
}

void VideoPlayerLooper::EndRun() {
  StopRoutineIfAny(loopCoroutine);
  loopCoroutine = {};
  config.reset();
}

void VideoPlayerLooper::StopLoop() {
  if (!config) return;
  if (auto* player = config->VideoPlayer()) player->Pause();
  EndRun();
}

void VideoPlayerLooper::BreakLoop() {
  if (!config) return;
  if (auto* player = config->VideoPlayer()) player->Stop();
  EndRun();
}

std::int64_t VideoPlayerLooper::GetRandomFrameFromVideo() const {
  const engine::VideoPlayer* player = config ? config->VideoPlayer() : nullptr;
  const float n = player && player->clip() ? static_cast<float>(player->clip()->frameCount()) : 0.f;
  const float value = engine::Engine::Get().Random().Value() * 66.f / 100.f * n;
  const std::int64_t frame = engine::Mathf::RoundToInt(value);
  engine::Debug::Log("PlayFromRandomPoint::RandomFrame " + std::to_string(frame));
  return frame;
}

engine::Routine VideoPlayerLooper::VideoLoopCoroutine(engine::Ref<engine::VideoPlayer> videoPlayer,
                                                      VideoPlayerLooperConfig run, std::uint64_t runId) {
  auto endOfLoop = [&run] {
    if (run.OnEndLoopReached) run.OnEndLoopReached();
  };
  if (!videoPlayer || !videoPlayer->clip()) {
    kLog.Warning("VideoLoopCoroutine {0} videoPlayer {1} was aborted, cuz clip is null!", videoControllerName,
                 PlayerName(videoPlayer.Get()));
    endOfLoop();
    if (IsRun(runId)) StopLoop();
    co_return;
  }

  if (run.PlayFromRandomPoint) {
    engine::Debug::Log("PlayFromRandomPoint:: frame before random set " +
                       std::to_string(videoPlayer->frame()));
    const std::int64_t target = GetRandomFrameFromVideo();
    videoPlayer->SetFrame(target);
    // A seek may land on another frame: wait for the exact one a bounded number of frames.
    for (int waited = 0; videoPlayer && videoPlayer->frame() != target && waited < kRandomStartSeekFrames;
         ++waited)
      co_await engine::NextFrame();
    if (videoPlayer && videoPlayer->frame() != target)
      engine::Debug::LogWarning("PlayFromRandomPoint:: frame " + std::to_string(target) +
                                " was not reached in " + std::to_string(kRandomStartSeekFrames) +
                                " frames, playing from frame " + std::to_string(videoPlayer->frame()));
    if (videoPlayer)
      engine::Debug::Log("PlayFromRandomPoint:: frame after random set " +
                         std::to_string(videoPlayer->frame()));
  }

  if (videoPlayer) {
    videoPlayer->Play();
    kLog.Message("VideoLoopCoroutine {0} videoPlayer {1} with clip {2} was started!", videoControllerName,
                 PlayerName(videoPlayer.Get()), ClipName(videoPlayer.Get()));
  }
  const float limit = run.VideoPlaybackPercentMax;
  float fraction = 0;
  std::int64_t lastFrame = 0;
  int repeats = 0;

  for (;;) {
    // A loop whose clip is gone ends here; its waiters still hear the end of the loop.
    if (!videoPlayer || !videoPlayer->clip()) {
      kLog.Warning("VideoLoopCoroutine CRASHED, cuz clip in {0} is null!", PlayerName(videoPlayer.Get()));
      endOfLoop();
      co_return;
    }
    fraction = Fraction(*videoPlayer);
    // The fraction tested is the one measured at the step before, so the end is noticed one frame
    // after playback crossed the limit.
    while (fraction < limit) {
      fraction = Fraction(*videoPlayer);
      if (run.IsMonitoringPlayback)
        CustomLogger::LogMessage("VideoPlayerLooper", "VideoLoopCoroutine clip {0} playback percent: {1}",
                                 ClipName(videoPlayer.Get()), std::to_string(fraction));
      co_await engine::NextFrame();
      if (!videoPlayer) break;
      if (videoPlayer->frame() == lastFrame) {
        if (++repeats > lastFrameEqualsMaxCount) {
          repeats = 0;
          break;
        }
      } else {
        repeats = 0;
      }
      lastFrame = videoPlayer->frame();
    }
    if (!videoPlayer) continue;  // reported as a crash at the loop top

    ++playedLoopCount;
    if (run.PlayCount != 0 && playedLoopCount >= static_cast<int>(run.PlayCount)) {
      kLog.Message(
          "VideoPlayerLooper {0} videoPlayer {1} with clip {2} was ended!\n"
          "CurrentFramePercent {3}\nVideoPlaybackPercentMax {4}",
          videoControllerName, PlayerName(videoPlayer.Get()), ClipName(videoPlayer.Get()),
          Fraction(*videoPlayer), limit);
      endOfLoop();
      if (IsRun(runId)) StopLoop();
      co_return;
    }
    endOfLoop();
    // The callback may have stopped or restarted this looper: the old run ends untouched.
    if (!IsRun(runId)) co_return;
    co_await VideoPreparer::Default().ReprepareVideo(videoPlayer.Get(), nullptr);
    if (!IsRun(runId)) co_return;
  }
}

}  // namespace tickle
