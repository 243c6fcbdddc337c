/*
 * Times ad loading and show time-outs with per-frame handlers on unscaled time, so a changed time
 * scale does not stretch the waits.
 */
#include "online/ads/AdUnitLoader.h"

#include <algorithm>

#include "engine/Engine.h"

namespace tickle {

namespace {
double Now() { return engine::Engine::Get().Time().unscaledTime; }
}  // namespace

void AdUnitLoader::StartWhenInitialized(services::ads::AdService& service, std::function<void()> onStarted) {
  if (service.IsInitialized()) {
    StartNow(std::move(onStarted));
    return;
  }
  // Kept here, not in the handler: the handler is dropped while it runs.
  onStarted_ = std::move(onStarted);
  initialized_ = service.OnSdkInitialized.Subscribe([this] { StartNow(std::move(onStarted_)); });
}

void AdUnitLoader::StartNow(std::function<void()> onStarted) {
  if (started_) return;
  // Set before the callback, because a Load made from it is ignored until the loader counts as
  // started.
  started_ = true;
  initialized_.Disconnect();
  if (onStarted) onStarted();
}

void AdUnitLoader::Load() {
  if (!started_) return;
  reloadAt_.reset();
  reloadTick_.Disconnect();
  if (load_) load_();
}

void AdUnitLoader::ScheduleReload() {
  // Successive failures wait 2, 4, 8, 16, 32 and then 64 seconds, until OnLoaded resets the delay.
  reloadAt_ = Now() + reloadDelay_;
  reloadDelay_ = std::min(reloadDelay_ * 2, kMaxReloadDelaySeconds);
  reloadTick_ = engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::Update, [this] {
    if (reloadAt_ && Now() >= *reloadAt_) Load();
  });
}

void AdDisplayTimeout::Arm(std::function<void()> onTimeout) {
  onTimeout_ = std::move(onTimeout);
  deadline_ = Now() + kDisplayTimeoutSeconds;
  tick_ = engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::Update, [this] {
    if (Now() < deadline_) return;
    // Moved out first, since Disarm clears the member; the callback may then arm a new time-out.
    std::function<void()> expired = std::move(onTimeout_);
    Disarm();
    if (expired) expired();
  });
}

void AdDisplayTimeout::Disarm() {
  onTimeout_ = nullptr;
  tick_.Disconnect();
}

}  // namespace tickle
