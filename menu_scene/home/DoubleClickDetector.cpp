/*
 * The first click starts a timer routine that forgets it, and a second click in time cancels that
 * timer and fires the event.
 */
#include "menu_scene/home/DoubleClickDetector.h"

#include "engine/Engine.h"

namespace tickle {

void DoubleClickDetector::OnPointerClick(engine::PointerEventData&) {
  ++tapCount;
  if (tapCount == 1) {
    waitRoutine_ = StartRoutine(WaitForSecondTap(this));
    return;
  }
  tapCount = 0;
  // Left running, the old timer would clear the next pair's first tap.
  StopRoutine(waitRoutine_);
  onClick.Invoke();
}

engine::Routine DoubleClickDetector::WaitForSecondTap(DoubleClickDetector* self) {
  float left = self->DoubleClickTimeGap;
  while (left > 0) {
    co_await engine::NextFrame();
    left -= engine::DeltaTime();
  }
  self->tapCount = 0;
}

}  // namespace tickle
