/*
 * Turns pointer drags and leftover speed into positions of the content. UpdateBounds measures view
 * and content in the view's local space, CalculateOffset finds the gap a planned move would leave
 * at an edge, and SetContentAnchoredPosition applies the result and measures again. The drag
 * handlers do this while dragging_ is set, LateUpdate at other times. CalculateOffset reads the
 * stored bounds, so UpdateBounds has to come first.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// How far a drag past the edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result nears viewSize but never reaches it: 100 units past the edge of a 400-unit view
  // show as about 48.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         Mathf::Sign(overStretching);
}

// A critically damped spring step towards `target` (the velocity is updated in place).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for large steps, so a long frame can't make the
  // spring blow up.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return rectTransform();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  RectTransform* content = content_.Get();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  if (!content) {
    contentBounds_ = {};
    return;
  }
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  Matrix4x4 toView = view->worldToLocalMatrix();
  Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (auto& c : corners) {
    Vector3 p = toView.MultiplyPoint(c);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // A content smaller than the view counts as the view's size, placed by its pivot.
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f, pivot = content->pivot();
  Vector2 excess = viewBounds_.size() - size;
  if (excess.x > 0) {
    // A 300-wide content at 0..300 in a view of 0..400 has an excess of 100; with pivot 0 its
    // centre moves from 150 to 200, giving bounds 0..400 and no offset to correct.
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add to a move of `delta`; zero where no gap would show.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal_) {
    mn.x += delta.x, mx.x += delta.x;
    float maxOffset = viewBounds_.max.x - mx.x, minOffset = viewBounds_.min.x - mn.x;
    // With the view at 0..400 and the content at 30..630 after the move, minOffset is -30 and
    // pulls it back. The content bounds are at least as large as the view, so only one edge can
    // show a gap.
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y, mx.y += delta.y;
    float maxOffset = viewBounds_.max.y - mx.y, minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.Get();
  if (!content) return;
  Vector2 cur = content->anchoredPosition();
  if (!horizontal_) position.x = cur.x;
  if (!vertical_) position.y = cur.y;
  if (position.x != cur.x || position.y != cur.y) {
    content->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  ScrollRect& self = const_cast<ScrollRect&>(*this);
  self.UpdateBounds();
  auto axis = [&](float vmin, float cmin, float vsize, float csize) {
    // Bounds of equal size leave nothing to scroll and would divide by zero.
    if (csize <= vsize) return vmin > cmin ? 1.f : 0.f;
    // A 1000-unit content starting 150 left of a 400-unit view gives 150 / 600 = 0.25; an
    // overstretched content falls outside 0..1.
    return (vmin - cmin) / (csize - vsize);
  };
  return {axis(viewBounds_.min.x, contentBounds_.min.x, viewBounds_.size().x, contentBounds_.size().x),
          axis(viewBounds_.min.y, contentBounds_.min.y, viewBounds_.size().y, contentBounds_.size().y)};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActive() || !content_) return;
  UpdateBounds();
  pointerStartLocal_ = {};
  if (RectTransform* view = viewRect())
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, nullptr,
                                                             pointerStartLocal_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
  onBeginDrag.Fire(data);
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !IsActive() || !content_) return;
  RectTransform* view = viewRect();
  Vector2 local;
  if (!view ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, nullptr, local))
    return;
  UpdateBounds();
  // Measured from where the drag began, not step by step, so errors don't add up and the content
  // returns with the pointer.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // The full offset has put the content back at the edge; this lets a damped part of the
    // overshoot show again.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  // OnDisable also clears the flag, so a drag cut short that way fires no end event.
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Fire(data);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.Get();
  if (!content) return;
  if (!hasRebuiltLayout_) {
    hasRebuiltLayout_ = true;
    Canvas::ForceUpdateCanvases();
  }
  UpdateBounds();
  const float dt = UnscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float off = AxisValue(offset, axis);
      float v = AxisValue(velocity_, axis);
      float p = AxisValue(position, axis);
      if (movementType_ == MovementType::Elastic && off != 0) {
        float speed = v;
        p = SmoothDamp(p, p + off, speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        v = speed;
      } else if (inertia_) {
        // The rate is per second whatever the frame rate: at 0.135, a speed of 1000 falls to 135
        // after one second.
        v *= std::pow(decelerationRate_, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
      SetAxisValue(velocity_, axis, v);
      SetAxisValue(position, axis, p);
    }
    if (movementType_ == MovementType::Clamped) {
      // The bounds still describe the content before this step, so the planned move is passed as
      // the delta.
      Vector2 o = CalculateOffset(position - content->anchoredPosition());
      position += o;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0 && havePrev_) {
    Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  if (!havePrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      content->anchoredPosition() != prevPosition_) {
    bool first = !havePrev_;
    // Saved before the event fires, so a handler that moves the content is noticed at the next
    // LateUpdate. The first pass only records, having nothing to compare with.
    prevPosition_ = content->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    havePrev_ = true;
    if (!first) onValueChanged.Fire(normalizedPosition());
  }
}

}  // namespace engine
