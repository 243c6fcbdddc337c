/*
 * Finds a graphic's canvas through its parents, and reduces a mask's world corners to the box that
 * its pointer test uses.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect RectMask2D::canvasRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Vector3 c[4];
  rt->GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // A turned mask gets a box larger than itself: a unit square at 45 degrees gives about 1.41 by
  // 1.41.
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::IsRaycastLocationValid(Vector2 p) const {
  if (!isActiveAndEnabled()) return true;
  Rect r = canvasRect();
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine
