/*
 * Runs each countdown as a coroutine on its owner, with the remaining time kept in the counter
 * rather than in the coroutine. A start first stops the old run, then stores the new configuration
 * and launches the routine. Every start and stop changes `runId`; the routine remembers its own
 * number and compares it after each tick callback, which is how it notices that it has been
 * replaced.
 */
#include "core/timers/TimerCounters.h"

#include <chrono>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"

namespace tickle {
namespace {

// A start on a missing owner is a wiring error: it is logged and nothing runs.
engine::Object* UsableOwner(const engine::Ref<engine::Object>& owner, const char* title) {
  engine::Object* o = owner.Get();
  if (!o) CustomLogger::LogError(title, "StartTimer failed, cuz 'Owner' is null!");
  return o;
}

}  // namespace

double IndependentTimerCounterConfig::SecondsDifference() const {
  return std::chrono::duration<double>(EndDateTime - StartDateTime).count();
}

// ---- per frame and per second ----

BaseTimerCounter::~BaseTimerCounter() { StopTimerCounter(); }

engine::RoutineHandle BaseTimerCounter::StartTimer(const TimerCounterConfig& newConfig) {
  StopTimerCounter();
  ++runId;
  // Assigned only after the stop, which needs the old configuration to find the owner of the old
  // routine.
  config = newConfig;
  engine::Object* owner = UsableOwner(config.Owner, "BaseTimerCounter");
  if (!owner) return {};
  timerCoroutine = owner->StartRoutine(TimerCoroutine());
  return timerCoroutine;
}

void BaseTimerCounter::StopTimerCounter() {
  ++runId;  // a step in progress (a callback that stops or restarts the counter) goes no further
  if (!timerCoroutine.Running()) return;
  // The routine works on this counter's members, so the destructor relies on this call to end it
  // first.
  if (auto* owner = config.Owner.Get()) owner->StopRoutine(timerCoroutine);
  timerCoroutine = {};
}

void BaseTimerCounter::HandleSeconds(float remaining) {
  // A copy: the callback may start this counter again, which replaces the configuration.
  if (auto tick = config.OnTickEvent) tick(remaining);
}

void BaseTimerCounter::End() {
  if (auto end = config.OnTimeEndEvent) end();
}

engine::Routine BaseTimerCounter::TimerCoroutine() {
  const int id = runId;
  seconds = config.Seconds;
  for (;;) {
    // The negated test also ends the countdown for NaN, which `seconds <= 0` would let run on.
    // With 0.05 s and frames of 0.02 s the ticks are 0.05, 0.03 and 0.01, and the next step ends.
    if (!(seconds > 0)) {
      End();
      co_return;
    }
    HandleSeconds(seconds);
    // Leaving before the subtraction keeps a run started by the callback from losing a frame of
    // its time.
    if (id != runId) co_return;
    seconds -= engine::DeltaTime();
    co_await engine::NextFrame();
  }
}

engine::Routine IntegerTimerCounter::TimerCoroutine() {
  const int id = runId;
  seconds = config.Seconds;
  for (;;) {
    if (!(seconds > 0)) {
      End();
      co_return;
    }
    HandleSeconds(seconds);
    if (id != runId) co_return;
    // The count drops by 1 however late the wait returns, so ticks show no fractions unless the
    // start value has one.
    seconds -= 1;
    co_await engine::WaitForSeconds(1);
  }
}

void IntegerTimerCounter::HandleSeconds(float remaining) { BaseTimerCounter::HandleSeconds(remaining); }

// ---- wall clock ----

IndependentTimerCounter::~IndependentTimerCounter() { StopTimerCounter(); }

engine::RoutineHandle IndependentTimerCounter::StartTimer(const IndependentTimerCounterConfig& newConfig) {
  StopTimerCounter();
  ++runId;
  config = newConfig;
  engine::Object* owner = UsableOwner(config.Owner, "IndependentTimerCounter");
  if (!owner) return {};
  timerCoroutine = owner->StartRoutine(TimerCoroutine());
  return timerCoroutine;
}

void IndependentTimerCounter::StopTimerCounter() {
  ++runId;
  if (!timerCoroutine.Running()) return;
  if (auto* owner = config.Owner.Get()) owner->StopRoutine(timerCoroutine);
  timerCoroutine = {};
}

void IndependentTimerCounter::HandleSeconds() {
  const int id = runId;
  if (auto tick = config.OnTickEvent) tick(static_cast<float>(config.SecondsDifference()));
  // Moving the start to now makes the next difference the time still left until the end. After a
  // restart in the callback the new start time must stay, hence the check.
  if (id == runId) config.StartDateTime = engine::Engine::Get().Clock().Now();
}

engine::Routine IndependentTimerCounter::TimerCoroutine() {
  const int id = runId;
  for (;;) {
    if (!(config.SecondsDifference() > 0)) {
      // Copied before the call, because the callback may start the counter again and so replace
      // the function being run.
      if (auto end = config.OnTimeEndEvent) end();
      co_return;
    }
    HandleSeconds();
    if (id != runId) co_return;
    co_await engine::NextFrame();
  }
}

}  // namespace tickle
