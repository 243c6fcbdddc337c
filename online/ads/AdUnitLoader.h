#pragma once
// The loading side that every ad format shares: the first load waits until the service is
// initialised, and a failed load is tried again after a delay that doubles from
// `kFirstReloadDelaySeconds` up to `kMaxReloadDelaySeconds` (unscaled time) and goes back to the
// first delay after a successful load. Owned by its controller; `load` and `onStarted` run on
// the frame loop and never after the loader is gone.
//
// AdDisplayTimeout ends a show that the service accepted but never displayed, so that whoever
// waits for the show's end is answered.

#include <functional>
#include <optional>

#include "engine/base/Event.h"
#include "services/ads/AdService.h"

namespace tickle {

class AdUnitLoader {
 public:
  static constexpr double kFirstReloadDelaySeconds = 2;
  static constexpr double kMaxReloadDelaySeconds = 64;

  // `load` asks the service for the unit.
  explicit AdUnitLoader(std::function<void()> load) : load_(std::move(load)) {}
  AdUnitLoader(const AdUnitLoader&) = delete;
  AdUnitLoader& operator=(const AdUnitLoader&) = delete;

  // Runs `onStarted` once: at once when `service` is initialised, else on its initialised event.
  void StartWhenInitialized(services::ads::AdService& service, std::function<void()> onStarted);
  // Marks the loader started now and runs `onStarted`, unless it has started already.
  void StartNow(std::function<void()> onStarted);
  bool Started() const { return started_; }

  // Loads now and forgets a pending reload; nothing happens before the start.
  void Load();
  void OnLoaded() { reloadDelay_ = kFirstReloadDelaySeconds; }
  // Loads again after the current delay and doubles the delay for the next failure.
  void ScheduleReload();
  // The delay of the next reload after a failure, in seconds.
  double NextReloadDelay() const { return reloadDelay_; }

 private:
  std::function<void()> load_;
  std::function<void()> onStarted_;
  bool started_ = false;
  double reloadDelay_ = kFirstReloadDelaySeconds;
  std::optional<double> reloadAt_;  // unscaled time of the pending reload
  engine::Subscription initialized_;
  engine::Subscription reloadTick_;
};

class AdDisplayTimeout {
 public:
  static constexpr double kDisplayTimeoutSeconds = 10;

  // `onTimeout` runs once, `kDisplayTimeoutSeconds` of unscaled time from now, unless Disarm
  // (or another Arm) comes first.
  void Arm(std::function<void()> onTimeout);
  void Disarm();

 private:
  std::function<void()> onTimeout_;
  double deadline_ = 0;
  engine::Subscription tick_;
};

}  // namespace tickle
