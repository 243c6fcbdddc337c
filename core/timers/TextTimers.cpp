/*
 * Connects countdown counters to UI texts and puts plain and displayed countdowns behind facades.
 * A start translates the caller's configuration into the counter's own, adding a tick callback
 * that writes the text, and hands back the routine handle the counter returns. Stops and
 * remaining-time queries go straight to the counter, which holds the running state.
 */
#include "core/timers/TextTimers.h"

#include "core/logging/CustomLogger.h"
#include "core/timers/TimeFormatter.h"

namespace tickle {
namespace {
constexpr int kPrecise = 3;

void Show(const engine::Ref<engine::Text>& text, const std::string& format, float seconds) {
  // The reference is resolved at every tick, so a text destroyed during the countdown ends the
  // display but not the countdown.
  if (auto* t = text.Get()) t->SetText(TimeFormatter::FormatToTimer(format, seconds, kPrecise));
}
}  // namespace

TextTimer::TextTimer(std::shared_ptr<BaseTimerCounter> timer, engine::Ref<engine::Text> displayText)
    : timer(std::move(timer)), displayText(std::move(displayText)) {}

engine::RoutineHandle TextTimer::StartTimer(const TextTimerConfig& config) {
  format = config.Format;
  TimerCounterConfig counter;
  counter.Owner = config.MasterMonoBehaviour;
  counter.Seconds = config.Seconds;
  counter.OnTimeEndEvent = config.OnTimerEndEvent;
  // Text and format are captured by value: the callback needs nothing from this object, whose
  // counter is shared and may outlive it.
  counter.OnTickEvent = [text = displayText, format = format](float s) { Show(text, format, s); };
  return timer->StartTimer(counter);
}

IndependentTextTimer::IndependentTextTimer(std::shared_ptr<IndependentTimerCounter> timer,
                                           engine::Ref<engine::Text> displayText)
    : timer(std::move(timer)), displayText(std::move(displayText)) {}

engine::RoutineHandle IndependentTextTimer::StartTimer(const IndependentTextTimerConfig& config) {
  format = config.Format;
  IndependentTimerCounterConfig counter;
  counter.Owner = config.Owner;
  counter.StartDateTime = config.StartDateTime;
  counter.EndDateTime = config.EndDateTime;
  counter.OnTimeEndEvent = config.OnTimerEndEvent;
  // The tick receives whole remaining seconds as a float, just as in TextTimer, so both share
  // Show.
  counter.OnTickEvent = [text = displayText, format = format](float s) { Show(text, format, s); };
  return timer->StartTimer(counter);
}

TimerFacade::TimerFacade(std::shared_ptr<BaseTimerCounter> timerCounter,
                         std::shared_ptr<IDisplayableTimer> textTimer)
    : timerCounter(std::move(timerCounter)), textTimer(std::move(textTimer)) {}

engine::RoutineHandle TimerFacade::StartTimerWithoutDisplay(const TimerWithoutDisplayConfig& config) {
  TimerCounterConfig counter;
  counter.Owner = config.MasterMonoBehaviour;
  counter.Seconds = config.Seconds;
  counter.OnTimeEndEvent = config.OnTimerEndEvent;
  // A counter runs one countdown at a time. If the text timer was built on this same counter,
  // starting either kind replaces the other.
  return timerCounter->StartTimer(counter);
}

void TimerFacade::StopTimerWithoutDisplay() { timerCounter->StopTimerCounter(); }

// After a stop this stays at the last value. After an end it can lie below zero: 0.01 s left minus
// a frame of 0.016 s gives -0.006.
float TimerFacade::GetRemainingTimeWithoutDisplay() const { return timerCounter->Seconds(); }

engine::RoutineHandle TimerFacade::StartTimerWithTextDisplay(const TextTimerConfig& config) {
  if (!textTimer) {
    CustomLogger::LogError("TimerFacade", "StartTimerWithTextDisplay failed, cuz 'textTimer' is null!");
    // An empty handle is also what a counter returns for a missing owner, so callers meet one form
    // of failed start.
    return {};
  }
  return textTimer->StartTimer(config);
}

void TimerFacade::StopTimerWithTextDisplay() {
  if (textTimer) textTimer->StopTimer();
}

float TimerFacade::GetRemainingTimeWithDisplay() const { return textTimer ? textTimer->Seconds() : 0.f; }

IndependentTimerFacade::IndependentTimerFacade(std::shared_ptr<IndependentTimerCounter> timerCounter,
                                               std::shared_ptr<IndependentTextTimer> textTimer)
    : timerCounter(std::move(timerCounter)), textTimer(std::move(textTimer)) {}

engine::RoutineHandle IndependentTimerFacade::StartTimerWithoutDisplay(
    const IndependentTimerCounterConfig& config) {
  // The configuration passes through unchanged, so a tick callback set by the caller does run
  // here, unlike in TimerFacade.
  return timerCounter->StartTimer(config);
}

void IndependentTimerFacade::StopTimerWithoutDisplay() { timerCounter->StopTimerCounter(); }

engine::RoutineHandle IndependentTimerFacade::StartTimerWithTextDisplay(
    const IndependentTextTimerConfig& config) {
  if (!textTimer) {
    CustomLogger::LogError("IndependentTimerFacade",
                           "StartTimerWithTextDisplay failed, cuz 'textTimer' is null!");
    return {};
  }
  return textTimer->StartTimer(config);
}

void IndependentTimerFacade::StopTimerWithTextDisplay() {
  // Stopping without a text timer is silent; only the start logs an error.
  if (textTimer) textTimer->StopTimer();
}

}  // namespace tickle
