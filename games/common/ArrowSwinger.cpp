/*
 * Moves the arrow with an endless coroutine. The controller's Swing computes the two end points
 * and MoveTo steps between them, writing each position to the model; the model drops unchanged
 * values and passes the rest to the view through callbacks. Initialize connects those callbacks,
 * so it must run before the first start, and after Inject, which supplies the signal that ends the
 * swinging.
 */
#include "games/common/ArrowSwinger.h"

#include <cmath>

#include "core/logging/Log.h"
#include "core/utilities/Raycaster.h"
#include "engine/Engine.h"

namespace tickle {
namespace {
constexpr Log kLog{"ArrowSwingerController"};
// Distance at which a move counts as finished; a swing height no larger than this produces no
// travel.
constexpr float kArrived = 0.01f;
}  // namespace

void ArrowSwingerView::AngleChangeHandler(float a) {
  auto e = arrowRectTransform->localEulerAngles();
  arrowRectTransform->SetLocalEulerAngles({e.x, e.y, a});
}

void ArrowSwingerModel::SetArrowAnchoredPosition(engine::Vector2 p) {
  if (p == _arrowAnchoredPosition) return;
  _arrowAnchoredPosition = p;
  if (OnArrowPositionChanged) OnArrowPositionChanged(p);
}

void ArrowSwingerModel::SetArrowAngle(float a) {
  // The stored angle starts as NaN, which equals nothing, so the first call gets through even with
  // 0.
  if (a == _arrowAngle) return;
  _arrowAngle = a;
  if (OnArrowAngleChanged) OnArrowAngleChanged(a);
}

// Edits the same arrowTempPosition that MoveTo steps from, so a running swing carries on from the
// changed place.
void ArrowSwingerModel::ChangeArrowHorizontalPosition(float x) {
  arrowTempPosition = {x, arrowTempPosition.y};
  SetArrowAnchoredPosition(arrowTempPosition);
}

void ArrowSwingerModel::ChangeArrowVerticalPosition(float y) {
  arrowTempPosition = {arrowTempPosition.x, y};
  SetArrowAnchoredPosition(arrowTempPosition);
}

void ArrowSwingerController::Inject(const engine::Resolver& r) {
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");  // bound by the game's installer
}

void ArrowSwingerController::Initialize() {
  // The callbacks copy the raw view pointer, so the view must outlive the model's last
  // notification.
  model->OnArrowPositionChanged = [v = view](engine::Vector2 p) { v->AnchoredPositionChangeHandler(p); };
  model->OnArrowHeightChanged = [v = view](float h) { v->HeightChangeHandler(h); };
  model->OnArrowAngleChanged = [v = view](float a) { v->AngleChangeHandler(a); };
  model->OnArrowImageEnabledChanged = [v = view](bool b) { v->ArrowEnabledChangeHandler(b); };
  // Without the signal, the swing runs until StopSwiningArrow is called directly.
  if (!OnGameEnded) return;
  ended_ =
      OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { StopSwiningArrow(); }));
}

void ArrowSwingerController::StartSwiningArrow(engine::Vector2 target, float swingHeight,
                                               float directionAngle, float swiningSpeed,
                                               float intermediateTimer) {
  if (isArrowStarted || swingingArrowCoroutine.Running()) {
    kLog.Message("StartSwiningArrow arrow was started!");
    return;
  }
  view->SetArrowOverall();
  isArrowStarted = true;
  model->SetArrowImageEnabled(true);
  swingingArrowCoroutine =
      StartRoutine(Swing(target, directionAngle, swingHeight, swiningSpeed, intermediateTimer));
  // A direction of -90 (down) gives rotation 0, and 0 (right) gives 90.
  model->SetArrowAngle(directionAngle + 90);
}

// May be called when nothing is swinging. The arrow is hidden where it stands; the next Swing puts
// it back on its target.
void ArrowSwingerController::StopSwiningArrow() {
  isArrowStarted = false;
  model->SetArrowImageEnabled(false);
  if (swingingArrowCoroutine.Running()) StopRoutine(swingingArrowCoroutine);
  swingingArrowCoroutine = {};
}

// Returns without yielding if already there. With a speed of 0 or less it never arrives and keeps
// yielding until stopped.
engine::Routine ArrowSwingerController::MoveTo(engine::Vector2 to, float speed) {
  while (engine::Vector2::Distance(model->arrowTempPosition, to) > kArrived) {
    const engine::Vector2 p = model->arrowTempPosition;
    const engine::Vector2 d = to - p;
    const float step = speed * engine::DeltaTime();
    // Lands exactly on the goal when the step would reach or pass it: with 3 units left and a step
    // of 5 it takes `to`, where a full step would overshoot and swing back.
    model->arrowTempPosition = d.magnitude() <= step ? to : p + d.normalized() * step;
    model->SetArrowAnchoredPosition(model->arrowTempPosition);
    co_await engine::NextFrame();
  }
}

engine::Routine ArrowSwingerController::Swing(engine::Vector2 target, float direction, float height,
                                              float speed, float rest) {
  // The far end lies opposite to the pointing direction: an arrow pointing down (-90) is placed at
  // 90, above its target.
  model->arrowUpPosition = Raycaster::FindCoord2D(target, direction + 180.f, height);
  model->arrowDownPosition = target;
  model->arrowTempPosition = target;
  model->SetArrowAnchoredPosition(target);
  for (;;) {
    const auto frameBefore = engine::FrameCount();
    co_await MoveTo(model->arrowUpPosition, speed);
    // Rests at the far end alone; at the target it turns round at once. A rest of 0 or less skips
    // the loop.
    for (float timer = rest; timer > 0; timer -= engine::DeltaTime()) co_await engine::NextFrame();
    co_await MoveTo(model->arrowDownPosition, speed);
    // A cycle with nothing to travel and no rest still yields, so the frame loop goes on.
    if (engine::FrameCount() == frameBefore) co_await engine::NextFrame();
  }
}

}  // namespace tickle
