#pragma once
// Countdowns shown in a UI text, and the facades that give a caller one object per countdown.
// Text timers write TimeFormatter::FormatToTimer(format, remaining, 3) into their text at every
// tick (nothing once the text is destroyed).

#include <memory>
#include <string>

#include "core/timers/TimerCounters.h"
#include "engine/ui/Text.h"

namespace tickle {

class IDisplayableTimer {
 public:
  virtual ~IDisplayableTimer() = default;
  virtual float Seconds() const = 0;
  virtual engine::RoutineHandle StartTimer(const TextTimerConfig& config) = 0;
  virtual void StopTimer() = 0;
};

class TextTimer : public IDisplayableTimer {
 public:
  TextTimer(std::shared_ptr<BaseTimerCounter> timer, engine::Ref<engine::Text> displayText);

  float Seconds() const override { return timer->Seconds(); }
  engine::RoutineHandle StartTimer(const TextTimerConfig& config) override;
  void StopTimer() override { timer->StopTimerCounter(); }

 private:
  std::shared_ptr<BaseTimerCounter> timer;
  engine::Ref<engine::Text> displayText;
  std::string format;
};

class IndependentTextTimer {
 public:
  IndependentTextTimer(std::shared_ptr<IndependentTimerCounter> timer, engine::Ref<engine::Text> displayText);

  engine::RoutineHandle StartTimer(const IndependentTextTimerConfig& config);
  void StopTimer() { timer->StopTimerCounter(); }

 private:
  std::shared_ptr<IndependentTimerCounter> timer;
  engine::Ref<engine::Text> displayText;
  std::string format;
};

class TimerFacade {
 public:
  // `textTimer` may be null: the display operations then log an error and do nothing.
  TimerFacade(std::shared_ptr<BaseTimerCounter> timerCounter,
              std::shared_ptr<IDisplayableTimer> textTimer = nullptr);

  // Owner, seconds and end callback; no tick callback.
  engine::RoutineHandle StartTimerWithoutDisplay(const TimerWithoutDisplayConfig& config);
  void StopTimerWithoutDisplay();
  float GetRemainingTimeWithoutDisplay() const;
  engine::RoutineHandle StartTimerWithTextDisplay(const TextTimerConfig& config);
  void StopTimerWithTextDisplay();
  float GetRemainingTimeWithDisplay() const;

 private:
  std::shared_ptr<BaseTimerCounter> timerCounter;
  std::shared_ptr<IDisplayableTimer> textTimer;
};

class IndependentTimerFacade {
 public:
  IndependentTimerFacade(std::shared_ptr<IndependentTimerCounter> timerCounter,
                         std::shared_ptr<IndependentTextTimer> textTimer);

  engine::RoutineHandle StartTimerWithoutDisplay(const IndependentTimerCounterConfig& config);
  void StopTimerWithoutDisplay();
  engine::RoutineHandle StartTimerWithTextDisplay(const IndependentTextTimerConfig& config);
  void StopTimerWithTextDisplay();

 private:
  std::shared_ptr<IndependentTimerCounter> timerCounter;
  std::shared_ptr<IndependentTextTimer> textTimer;
};

}  // namespace tickle
