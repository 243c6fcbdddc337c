#pragma once
// The carousel's view over the engine's scroll view and its content rectangle.

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/snapscroll/SnapScrollTypes.h"

namespace tickle {

class SnapScrollView {
 public:
  SnapScrollView(engine::ScrollRect* scrollRect, engine::RectTransform* scrollContentRect)
      : scrollRect(scrollRect), scrollContentRect(scrollContentRect) {}

  bool HasRects() const { return scrollRect && scrollContentRect; }
  engine::Vector2 GetContentPosition() const;
  void ChangeContentRectPosition(engine::Vector2 p);
  void ChangeContentRectSize(engine::Vector2 s);
  // Switching inertia off also stops the scroll view at once.
  void ChangeActiveStateScrollRectInertia(bool state);
  // |horizontal velocity| (vertical carousels: |vertical velocity|).
  float GetScrollRectInertiaVelocity(SnapScrollType type = SnapScrollType::Horizontal) const;

  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> scrollContentRect;
};

}  // namespace tickle
