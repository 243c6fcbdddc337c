#pragma once
// The frame loop. `Tick(dt)` advances time by one frame and runs the registered phases in a
// fixed order. Nothing here reads the real clock: the caller decides how long a frame was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Event.h"

namespace engine {

// Phases of one frame, in the order they run.
enum class FramePhase {
  EarlyUpdate = 0,  // input polling, platform events
  FixedUpdate,      // zero or more fixed steps, before Update
  Start,            // Start of components enabled since the last frame
  Update,           // per-component Update
  Routines,         // routines waiting for a frame, seconds or a condition
  Tweens,           // the tweening library
  LateUpdate,       // "once per frame after the others"
  Layout,           // UI layout pass
  Render,           // drawing
  EndOfFrame,       // routines waiting for the end of the frame
  Cleanup,          // deferred destruction, scene activation
  Count
};

struct FrameTime {
  float deltaTime = 0;           // scaled seconds of the current frame
  float unscaledDeltaTime = 0;   // seconds of the current frame
  double time = 0;               // scaled seconds since start, this frame's delta included
  double unscaledTime = 0;       // seconds since start, this frame's delta included
  float timeScale = 1;           // multiplier from unscaled to scaled time; 0 pauses
  float fixedDeltaTime = 0.02f;  // length of a fixed step in scaled seconds
  double fixedTime = 0;          // scaled time of the fixed step being run
  std::int64_t frameCount = 0;   // frames started so far (the first frame is 1)
  bool inFixedStep = false;
};

class FrameLoop {
 public:
  using PhaseHandler = std::function<void()>;

  // Registers a handler for a phase; handlers of one phase run in registration order.
  [[nodiscard]] Subscription AddPhaseHandler(FramePhase phase, PhaseHandler handler);

  // Advances one frame of `dt` unscaled seconds (negative values count as 0).
  void Tick(double dt);

  const FrameTime& Time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  void SetFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt > 0 ? dt : time_.fixedDeltaTime; }

  // True while a Tick is running.
  bool InFrame() const { return inFrame_; }
  FramePhase CurrentPhase() const { return phase_; }

 private:
  void RunPhase(FramePhase phase);

  std::vector<Event<>> phases_ = std::vector<Event<>>(static_cast<std::size_t>(FramePhase::Count));
  FrameTime time_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  FramePhase phase_ = FramePhase::Cleanup;
};

}  // namespace engine
