#pragma once
// Rectangle overlap and camera visibility tests in world space.

#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class RendererExtensions {
 public:
  // Whether the axis-aligned boxes of the two rectangles' world corners (bottom-left to top-right,
  // x and y only) overlap with positive area; edges that only touch do not overlap. Boxes of
  // negative size (mirrored rectangles) are taken as their normalised form.
  static bool WorldSpaceOverlaps(const engine::RectTransform& overlaping,
                                 const engine::RectTransform& overlaped);

  // How many of the rectangle's four world corners land on the screen through `camera`
  // (0 to 4; lower edges of the screen included, upper edges excluded). A null camera stands for a
  // screen-space overlay canvas, whose world space is already screen pixels.
  static int CountCornersVisibleFrom(const engine::RectTransform& rectTransform,
                                     const engine::Camera* camera);
  static bool IsFullyVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) == 4;
  }
  static bool IsVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) > 0;
  }
};

}  // namespace tickle
