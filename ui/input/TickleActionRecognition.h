#pragma once
// The gesture recogniser: turns the touches the router gives it into taps, swipes and rubs, and
// reports each through `OnTickleActionCompleted`. It claims every point, so behind the
// exclusive-areas handler every touch that does not start on an enabled touch area becomes a
// gesture.
//
// One touch: it starts as a Tap; once the finger is 20 units from where it began it is a Swipe;
// a Swipe becomes a Rub when a step of at least `rubDistance` (100) units turns by more than 90
// degrees on the circle from the previous step's direction. A Rub is reported the moment it is
// recognised; a Tap or a Swipe at the end of the first frame without the touch. At most one
// report per touch. Listeners run synchronously inside the router's calls and may read the
// gesture's direction and its start and end points (ITickleActionInformer) while they run.
//
// A touch follows one finger: touches of another finger while it is down are ignored, so the
// touch ends when its finger is no longer routed here; the other finger then starts a touch of
// its own.

#include <limits>

#include "core/definitions/SharedEnums.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "ui/input/ITouchAreaHandler.h"

namespace tickle {

class ITickleActionInformer {
 public:
  virtual ~ITickleActionInformer() = default;
  // Degrees, counter-clockwise from +x, in (-180, 180].
  virtual float GetTickleActionAngle() = 0;
  virtual engine::Vector2 GetEndTickleActionPosition() = 0;
  virtual engine::Vector2 GetStartTickleActionPosition() = 0;
};

class IActiveHandler {
 public:
  virtual ~IActiveHandler() = default;
  virtual void SetActive(bool state) = 0;
};

class TickleActionRecognition : public ITouchAreaHandler,
                                public ITickleActionInformer,
                                public IActiveHandler {
 public:
  static constexpr float swipeDistance = 20.f;
  static constexpr float defaultRubDistance = 100.f;

  bool IsTouchBelongToHandler(const engine::Vector2&) override { return true; }
  void HandleTouch(const engine::Vector2& touchPosition, int fingerID) override;
  void CheckTouch() override;

  float GetTickleActionAngle() override { return lastFingerMovingAngle; }
  engine::Vector2 GetEndTickleActionPosition() override { return currentTouchPosition; }
  engine::Vector2 GetStartTickleActionPosition() override { return startTouchPosition; }
  // While inactive no touch begins; a touch in progress ends at the frame's end.
  void SetActive(bool state) override { isActive = state; }
  // While held (a paused game) nothing is recognised: no touch begins, and the touch under way
  // ends at the frame's end without a report. Independent of SetActive.
  void Hold(bool held) { isHeld = held; }
  bool IsHeld() const { return isHeld; }

  // Shows the current touch's rub count ("x1") in `rubCountText` (the tickle and explore games).
  void SetupDebug(engine::Text* rubCountText);

  TickleAction CurrentAction() const { return currentAction; }
  float RubDistance() const { return rubDistance; }

  engine::Event<TickleAction> OnTickleActionCompleted;

 private:
  static constexpr float inf = std::numeric_limits<float>::infinity();
  static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  void SetWindow(float centre);
  bool OutsideWindow(float angle) const;

  TickleAction currentAction = TickleAction::Tap;
  engine::Vector2 startTouchPosition{inf, inf};
  engine::Vector2 currentTouchPosition{inf, inf};
  engine::Vector2 lastTouchPosition{inf, inf};
  float rubDistance = defaultRubDistance;
  float lastFingerMovingAngle = 0;
  float lastLeftAngle = nan;
  float lastRightAngle = nan;
  bool isActive = true;
  bool isHeld = false;
  bool currentFrameTouched = false;
  bool lastFrameTouched = false;
  engine::Ref<engine::Text> rubCountText;
  int rubCount = 0;
  bool isDebug = false;
  int touchFinger_ = -1;
};

}  // namespace tickle
