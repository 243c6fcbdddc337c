/*
 * Reduces rectangles to their world corners and compares those, either with another rectangle's
 * box or with the screen's pixel area. The results are computed afresh on each call, with nothing
 * cached.
 */
#include "ui/widgets/RendererExtensions.h"

#include <algorithm>

#include "engine/ui/Screen.h"

namespace tickle {

namespace {

engine::Rect WorldBox(const engine::RectTransform& rect) {
  engine::Vector3 c[4];
  rect.GetWorldCorners(c);
  // From the bottom-left corner to the top-right one; a mirrored rectangle gives a negative size,
  // which is normalised here.
  float x0 = c[0].x, y0 = c[0].y, x1 = c[2].x, y1 = c[2].y;
  // Corners at x = 10 and x = 4 give a left edge of 4 and a width of 6, so the comparisons can
  // rely on min being no greater than max.
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace

bool RendererExtensions::WorldSpaceOverlaps(const engine::RectTransform& overlaping,
                                            const engine::RectTransform& overlaped) {
  engine::Rect a = WorldBox(overlaping);
  engine::Rect b = WorldBox(overlaped);
  return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

int RendererExtensions::CountCornersVisibleFrom(const engine::RectTransform& rectTransform,
                                                const engine::Camera* camera) {
  engine::Rect screen(0, 0, static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height()));
  engine::Vector3 corners[4];
  rectTransform.GetWorldCorners(corners);
  // A count serves both callers: full visibility needs 4, partial visibility at least 1.
  int visible = 0;
  for (const auto& corner : corners) {
    engine::Vector3 p = camera ? camera->WorldToScreenPoint(corner) : corner;
    if (screen.Contains({p.x, p.y})) ++visible;
  }
  return visible;
}

}  // namespace tickle
