/*
 * Moves, resizes, fades and hides tiles from the distances and nearest tile that the controller
 * has just stored in the model. Most work is a small step per call, scaled by frame time, so
 * motion comes from being called again each frame. The tap glide differs: it runs as a routine on
 * the owner component and shares its state with the controller through isManualMoving.
 */
#include "ui/snapscroll/SnapScrollModules.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tickle {

namespace {
// Steps in a straight line without overshooting: from (0, 0) to (30, 40) with a step of 10, the
// length is 50 and the result (6, 8). The zero test keeps the division from meeting a zero length.
engine::Vector2 MoveTowards(engine::Vector2 current, engine::Vector2 target, float maxDelta) {
  const engine::Vector2 d = target - current;
  const float m = d.magnitude();
  if (m <= maxDelta || m == 0) return target;
  return current + d / m * maxDelta;
}
}  // namespace

void SnapScrollMagnetizeModule::MagnetizeClosestLayoutElement() {
  ISnapScrollElement* closest = model->ClosestSnapScrollElement;
  if (!closest) return;
  const engine::Vector2 goal{-closest->GetElementPosition().x, 0};
  model->SetContentPosition(
      MoveTowards(model->ContentPosition(), goal, engine::DeltaTime() * magnitizeSpeed));
}

void SnapScrollResizeModule::ResizeLayoutElementsByDistance() {
  const engine::Vector2 base = model->DefaultLayoutElementSize();
  const engine::Vector2 difference = model->ResizeDifference();
  for (const auto& entry : model->SnapScrollElements()) {
    ISnapScrollElement* e = entry.Get();
    if (!e) continue;
    const float percent = model->GetLayoutElementDistanceInProcent(e);
    // With a base width of 200, a difference of 100 and closeness 0.75, the tile heads for 275.
    const engine::Vector2 target = base + difference * percent;
    // The new size reaches the layout on the next frame, because the controller places tiles
    // before it runs this.
    e->SetElementSize(MoveTowards(e->GetElementSize(), target, engine::DeltaTime() * upsizeSpeed));
  }
}

SnapScrollManualMovingModule::~SnapScrollManualMovingModule() {
  // The glide points at the model: it must not outlive the module that started it.
  if (auto* owner = model->owner()) owner->StopRoutine(glide_);
}

void SnapScrollManualMovingModule::ManualMovingToLayoutElement(int index) {
  // A tap during a glide is ignored and does not change its target.
  if (model->isManualMoving) return;
  engine::Component* owner = model->owner();
  if (!owner || !model->config()) return;
  // Set before the routine starts, since its loop ends at once if the flag is false.
  model->isManualMoving = true;
  // Uses the unscaled width: index 2 with spacing 10 and width 200 gives 420.
  const float target = static_cast<float>(index) *
                       (model->config()->LayoutElementsSpacing + model->DefaultLayoutElementSize().x);
  glide_ = owner->StartRoutine(MoveToTarget(model, target));
  // If an inactive owner keeps the routine from running, the flag must be dropped here, or
  // snapping and later taps would stay blocked.
  if (!glide_.Running() && !owner->gameObject().activeInHierarchy()) model->isManualMoving = false;
}

// Static, with the model passed in, so the routine never touches the module object itself.
engine::Routine SnapScrollManualMovingModule::MoveToTarget(SnapScrollModel* model, float target) {
  const engine::Vector2 goal{-target, 0};
  // Leaves on arrival within 1 unit or when a drag clears the flag.
  while (model->isManualMoving && std::fabs(model->ContentPosition().x - -target) > 1) {
    model->SetContentPosition(
        MoveTowards(model->ContentPosition(), goal, engine::DeltaTime() * manualMovingSpeed));
    co_await engine::NextFrame();
  }
  model->isManualMoving = false;
}

void SnapScrollAlphaChangerModule::ChangeLayoutElementsAlphaByDistance() {
  for (const auto& entry : model->SnapScrollElements())
    if (ISnapScrollElement* e = entry.Get())
      e->SetElementAlphaGraphicsAlphaColor(model->GetLayoutElementDistanceInProcent(e));
}

void SnapScrollGraphicsDisablerModule::DisableNonVisibleGraphicsInLayoutElements() {
  // With no nearest tile, every tile is hidden.
  for (const auto& entry : model->SnapScrollElements())
    if (ISnapScrollElement* e = entry.Get())
      e->SetElementAlphaGraphicsVisibleState(e == model->ClosestSnapScrollElement);
}

void SnapScrollDisablerModule::DisableFarDistanceLayoutElements() {
  auto* window = scrollRectTransform.Get();
  if (!window || !model->config()) return;
  const bool horizontal = model->config()->snapScrollType == SnapScrollType::Horizontal;
  const float windowStart = horizontal ? window->anchoredPosition().x : window->anchoredPosition().y;
  const float windowEnd = horizontal ? window->rect().width : window->rect().height;
  const engine::Vector2 content = model->ContentPosition();
  for (const auto& entry : model->SnapScrollElements()) {
    ISnapScrollElement* e = entry.Get();
    if (!e) continue;
    const engine::Vector2 pos = e->GetElementPosition(), size = e->GetElementSize();
    // Places the tile in window terms. In a column, y -300 with content y 200 gives 300 - 200 =
    // 100 below the top.
    const float start = horizontal ? content.x + pos.x : -pos.y - content.y;
    const float end = start + (horizontal ? size.x : size.y);
    // Any overlap is enough. For a window from 0 to 500 and content x -230, a tile at 0 of width
    // 100 ends at -130 and is hidden; one at 110 of width 150 ends at 30 and is shown.
    e->SetElementAlphaGraphicsVisibleState(start < windowEnd && (start >= windowStart || end >= windowStart));
  }
}

}  // namespace tickle
