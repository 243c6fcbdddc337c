/*
 * Runs one frame per Tick: time is advanced first, so handlers in each phase see the new values,
 * then the phases fire in enum order, with FixedUpdate repeated as scaled time demands.
 */
#include "engine/loop/FrameLoop.h"

namespace engine {

Subscription FrameLoop::AddPhaseHandler(FramePhase phase, PhaseHandler handler) {
  return phases_[static_cast<std::size_t>(phase)].Subscribe(std::move(handler));
}

void FrameLoop::RunPhase(FramePhase phase) {
  phase_ = phase;
  phases_[static_cast<std::size_t>(phase)].Fire();
}

void FrameLoop::Tick(double dt) {
  if (dt < 0) dt = 0;
  inFrame_ = true;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(dt * time_.timeScale);
  time_.unscaledTime += dt;
  time_.time += dt * time_.timeScale;

  RunPhase(FramePhase::EarlyUpdate);

  // Fixed steps catch up with scaled time; bounded so a long stall cannot spin for ever.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // The small tolerance absorbs float rounding. A frame of 0.05 with steps of 0.02 runs two and
  // carries 0.01 over.
  while (fixedAccumulator_ + 1e-5 >= time_.fixedDeltaTime && steps < 8) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunPhase(FramePhase::FixedUpdate);
    time_.inFixedStep = false;
    ++steps;
  }
  // At the limit the backlog is dropped: a one-second frame runs eight steps of 0.02 and forgets
  // the other 0.84.
  if (steps == 8) fixedAccumulator_ = 0;

  for (int p = static_cast<int>(FramePhase::Start); p < static_cast<int>(FramePhase::Count); ++p) {
    RunPhase(static_cast<FramePhase>(p));
  }
  inFrame_ = false;
}

}  // namespace engine
