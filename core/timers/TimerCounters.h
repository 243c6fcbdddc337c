#pragma once
// Countdowns that run as routines on an owner (a service, or a component whose deactivation
// ends them).
//
// - BaseTimerCounter / FloatTimerCounter: per frame, lowered by the scaled frame time (a paused
//   game stops it). The first tick comes inside StartTimer with the full value; the end callback
//   comes in the first step that finds the time used up, one frame after the last tick.
// - IntegerTimerCounter: once a second of scaled time, lowered by exactly 1 (3 ticks 3, 2, 1 at
//   0, 1 and 2 s and ends at 3 s).
// - IndependentTimerCounter: per frame by the wall clock, from StartDateTime to EndDateTime;
//   it does not stop while the game is paused and catches up after the app was away.
// StartTimer replaces a running countdown of the same counter; StopTimerCounter ends it without
// the end callback. A start value of 0 or less ends inside StartTimer, without a tick. Callbacks
// run inside the owner's routine step. A counter stops its countdown when it is destroyed, and a
// countdown ends silently with its owner.

#include <functional>

#include "engine/loop/Clock.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tickle {

struct TimerCounterConfig {
  engine::Ref<engine::Object> Owner;
  float Seconds = 0;
  std::function<void(float)> OnTickEvent;  // remaining seconds; may be empty
  std::function<void()> OnTimeEndEvent;    // may be empty
};

struct TimerWithoutDisplayConfig {
  engine::Ref<engine::Object> MasterMonoBehaviour;
  float Seconds = 0;
  std::function<void()> OnTimerEndEvent = [] {};
};

struct TextTimerConfig {
  engine::Ref<engine::Object> MasterMonoBehaviour;
  float Seconds = 0;
  std::string Format;
  std::function<void()> OnTimerEndEvent;
};

struct IndependentTimerCounterConfig {
  engine::Ref<engine::Object> Owner;
  std::function<void(float)> OnTickEvent;
  std::function<void()> OnTimeEndEvent;
  engine::WallTime StartDateTime;
  engine::WallTime EndDateTime;
  // (EndDateTime - StartDateTime) in seconds, fractional.
  double SecondsDifference() const;
};

struct IndependentTextTimerConfig {
  engine::Ref<engine::Object> Owner;
  engine::WallTime StartDateTime;
  engine::WallTime EndDateTime;
  std::string Format;
  std::function<void()> OnTimerEndEvent;
};

class BaseTimerCounter {
 public:
  BaseTimerCounter() = default;
  BaseTimerCounter(const BaseTimerCounter&) = delete;
  BaseTimerCounter& operator=(const BaseTimerCounter&) = delete;
  virtual ~BaseTimerCounter();

  // Returns the countdown's routine (not running once it has ended).
  virtual engine::RoutineHandle StartTimer(const TimerCounterConfig& config);
  void StopTimerCounter();

  // The remaining time; kept after a stop or an end.
  float Seconds() const { return seconds; }
  void SetSeconds(float value) { seconds = value; }

 protected:
  virtual engine::Routine TimerCoroutine();
  // One tick: hands the remaining time to the tick callback.
  virtual void HandleSeconds(float remaining);
  void End();

  engine::RoutineHandle timerCoroutine;
  TimerCounterConfig config;
  float seconds = 0;
  int runId = 0;  // changes with every start and stop
};

class FloatTimerCounter : public BaseTimerCounter {};

class IntegerTimerCounter : public BaseTimerCounter {
 protected:
  engine::Routine TimerCoroutine() override;
  void HandleSeconds(float remaining) override;
};

class IndependentTimerCounter {
 public:
  IndependentTimerCounter() = default;
  IndependentTimerCounter(const IndependentTimerCounter&) = delete;
  IndependentTimerCounter& operator=(const IndependentTimerCounter&) = delete;
  virtual ~IndependentTimerCounter();

  virtual engine::RoutineHandle StartTimer(const IndependentTimerCounterConfig& config);
  void StopTimerCounter();
  // The configuration in use; its StartDateTime moves on with every step.
  const IndependentTimerCounterConfig& Config() const { return config; }

 protected:
  virtual engine::Routine TimerCoroutine();
  virtual void HandleSeconds();

  engine::RoutineHandle timerCoroutine;
  IndependentTimerCounterConfig config;
  int runId = 0;
};

}  // namespace tickle
