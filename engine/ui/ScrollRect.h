#pragma once
// A scroll view: dragging moves its content inside the viewport; after the drag the content
// coasts with its velocity, decelerating, and with Elastic movement springs back inside the
// bounds (Clamped never lets it out).
//
// Per frame (in LateUpdate, with unscaled time dt), when not dragged:
//   outside the bounds with Elastic: each axis springs back over `elasticity` seconds
//     (critically damped), the spring's speed becoming the velocity;
//   otherwise with inertia: velocity *= decelerationRate ^ dt, a speed below 1 unit/s stops,
//     content += velocity * dt;
//   without inertia: velocity = 0.
// While dragged with inertia, the velocity follows the content's speed (blended by dt * 10).
// Bounds: the content's rectangle must cover the viewport; a content smaller than the
// viewport is compared as if it were the viewport's size, placed by its pivot.
// The first LateUpdate after the scroll view is enabled updates the canvases first, so that a
// content sized by layout is not measured before its first layout pass.
// Velocity is in content units per second. With inertia off the next LateUpdate clears the
// velocity (set it to zero yourself to stop at once); a fresh press on the view clears it too.

#include "engine/base/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // The visible area; null means the scroll view's own rectangle.
  RectTransform* viewport() const { return viewport_.Get(); }
  void SetViewport(RectTransform* v) { viewport_ = v; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType m) { movementType_ = m; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r) { decelerationRate_ = r; }
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  void StopMovement() { velocity_ = {}; }
  // 0..1 per axis: where the content stands between its two ends (0 = left / bottom).
  Vector2 normalizedPosition() const;

  // The content moved (normalized position).
  Event<Vector2> onValueChanged;
  // A drag on the view began / ended (after the scroll view handled it).
  Event<PointerEventData&> onBeginDrag;
  Event<PointerEventData&> onEndDrag;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void LateUpdate() override;
  void OnEnable() override { hasRebuiltLayout_ = false; }
  void OnDisable() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds& o) const { return min == o.min && max == o.max; }
  };
  RectTransform* viewRect() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);

  Ref<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocal_, contentStartPosition_;
  Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  bool havePrev_ = false;
  bool hasRebuiltLayout_ = false;
};

}  // namespace engine
