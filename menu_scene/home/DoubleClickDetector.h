#pragma once
// A double tap: two pointer clicks within `DoubleClickTimeGap` seconds (scaled time) invoke
// `onClick` once; a third quick click starts a new pair.

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"

namespace tickle {

class DoubleClickDetector : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Button::ButtonClickedEvent onClick;
  float DoubleClickTimeGap = 0.5f;

  void OnPointerClick(engine::PointerEventData& data) override;
  int TapCount() const { return tapCount; }

 private:
  static engine::Routine WaitForSecondTap(DoubleClickDetector* self);

  int tapCount = 0;
  engine::RoutineHandle waitRoutine_;
};

}  // namespace tickle
