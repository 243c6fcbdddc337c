#pragma once
// The pieces a snap-scroll carousel is made of: what each tile offers, the configuration, and
// the three views other components take of the controller.

#include <functional>

#include "engine/base/Math.h"

namespace tickle {

// Implemented by each tile component (a component on each direct child of the content).
class ISnapScrollElement {
 public:
  virtual ~ISnapScrollElement() = default;
  virtual void SetElementPosition(engine::Vector2 newPosition) = 0;
  virtual void SetElementSize(engine::Vector2 newSize) = 0;
  virtual void SetElementDistanceToTarget(float newDistance) = 0;
  // Shows or hides the tile's content.
  virtual void SetElementAlphaGraphicsVisibleState(bool state) = 0;
  // Sets the alpha of the tile's fading graphics.
  virtual void SetElementAlphaGraphicsAlphaColor(float newAlpha) = 0;
  virtual engine::Vector2 GetElementPosition() = 0;
  virtual engine::Vector2 GetElementSize() = 0;
  virtual float GetElementDistanceToTarget() = 0;
  // Its sibling order under the content.
  virtual int GetElementIndex() = 0;
};

enum class SnapScrollType : int { Horizontal = 0, Vertical = 1 };

struct SnapScrollConfig {
  static constexpr float inertiaLowestLimit = 500;  // fling speed at or below which snapping starts
  SnapScrollType snapScrollType = SnapScrollType::Horizontal;
  float SizeScaleModifier = 1;  // size of the tile at the pivot relative to the default size
  float LayoutElementsSpacing = 0;
  float PivotPosition = 0;
};

// Other components follow the carousel's movement through this.
class IUpdatableScroll {
 public:
  virtual ~IUpdatableScroll() = default;
  // Runs whenever the content moved by more than 0.05 units in a frame; the id removes it.
  virtual int AddOnContentPositionUpdated(std::function<void()> callback) = 0;
  virtual void RemoveOnContentPositionUpdated(int id) = 0;
};

class ISnapScrollElementsInfo {
 public:
  virtual ~ISnapScrollElementsInfo() = default;
  // The nearest tile's index, or -1 before the first update.
  virtual int GetClosestLayoutElementIndex() = 0;
};

class IScrollingPathInfo {
 public:
  virtual ~IScrollingPathInfo() = default;
  // How far along its path the content is, 0 at the first tile.
  virtual float GetContentPathProcent() = 0;
};

}  // namespace tickle
