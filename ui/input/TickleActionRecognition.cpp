/*
 * Follows one finger and classifies its path by step length and direction. HandleTouch advances
 * the action and marks the frame as touched; CheckTouch compares that mark with the previous
 * frame's to detect the lift, reports a gesture not yet reported and resets the state. CheckTouch
 * has to close each frame after its touches, because a new touch starts only when the previous
 * frame was untouched.
 */
#include "ui/input/TickleActionRecognition.h"

#include <cmath>
#include <string>

#include "core/utilities/Raycaster.h"
#include "engine/base/Math.h"

namespace tickle {

void TickleActionRecognition::SetupDebug(engine::Text* text) {
  rubCountText = text;
  isDebug = true;
}

void TickleActionRecognition::SetWindow(float centre) {
  lastLeftAngle = centre + 90.f;
  lastRightAngle = centre - 90.f;
}

bool TickleActionRecognition::OutsideWindow(float angle) const {
  // Compared on the circle: a step just across +-180 from the previous one is close to it.
  const float centre = lastLeftAngle - 90.f;
  // With a previous step at 170 degrees and a new one at -170, the difference is 20 rather than
  // 340, so the step stays inside the window.
  return std::fabs(engine::Mathf::DeltaAngle(centre, angle)) > 90.f;
}

void TickleActionRecognition::HandleTouch(const engine::Vector2& point, int fingerID) {
  if (!isActive || isHeld) return;
  if (!lastFrameTouched) {
    currentAction = TickleAction::Tap;
    startTouchPosition = lastTouchPosition = point;
    // A touch seen in one frame only still reports a real end point.
    currentTouchPosition = point;
    touchFinger_ = fingerID;
    if (isDebug) {
      rubCount = 0;
      if (auto* t = rubCountText.Get()) t->SetText("");
    }
  } else {
    if (fingerID != touchFinger_) return;
    currentTouchPosition = point;
    lastFingerMovingAngle = Raycaster::GetAngle2D(lastTouchPosition, point);
    const float d = engine::Vector2::Distance(lastTouchPosition, point);
    if (currentAction == TickleAction::Tap) {
      if (d >= swipeDistance) {
        lastTouchPosition = point;
        currentAction = TickleAction::Swipe;
        SetWindow(lastFingerMovingAngle);
      }
    } else if (d >= rubDistance) {
      if (currentAction != TickleAction::Rub && OutsideWindow(lastFingerMovingAngle)) {
        currentAction = TickleAction::Rub;
        if (isDebug) {
          ++rubCount;
          if (auto* t = rubCountText.Get()) t->SetText("x" + std::to_string(rubCount));
        }
        OnTickleActionCompleted.Fire(TickleAction::Rub);
      }
      // The baseline moves only on steps of at least `rubDistance`, so slow movement adds up: four
      // frames of 30 units in a straight line reach 120 and count as one step.
      lastTouchPosition = point;
      SetWindow(lastFingerMovingAngle);
    }
  }
  currentFrameTouched = true;
}

void TickleActionRecognition::CheckTouch() {
  if (lastFrameTouched && !currentFrameTouched) {
    // Fired before the resets below, so listeners can still read the end point.
    if (currentAction != TickleAction::Rub && !isHeld) OnTickleActionCompleted.Fire(currentAction);
    currentTouchPosition = {inf, inf};
    lastLeftAngle = lastRightAngle = nan;
    touchFinger_ = -1;
  }
  lastFrameTouched = currentFrameTouched;
  currentFrameTouched = false;
}

}  // namespace tickle
