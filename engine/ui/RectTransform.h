#pragma once
// The rectangle of a UI object, and the transform every UI object has.
//
// Layout arithmetic (all in the parent's local units):
//   rect size          = parentSize * (anchorMax - anchorMin) + sizeDelta
//   rect               = (-pivot * size, size), relative to the pivot
//   anchor reference   = parentRect.min + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition.xy   = anchor reference + anchoredPosition
//   offsetMin          = anchoredPosition - sizeDelta * pivot       (lower-left corner from its anchors)
//   offsetMax          = anchoredPosition + sizeDelta * (1 - pivot) (upper-right corner from its anchors)
// anchoredPosition and sizeDelta are what is stored: when the parent resizes they stay and the
// local position follows. Changing anchors or the pivot keeps anchoredPosition and sizeDelta,
// so the rectangle moves. A rectangle without a parent rectangle measures from a zero parent.
//
// The transform is translation * rotation * scale, with Euler angles in degrees applied z, then
// x, then y. World space of screen-space canvases is screen pixels with the origin at the
// bottom-left corner (see Canvas.h).
//
// Every value is computed on demand from the stored values up the parent chain, so a read
// always reflects the last writes anywhere above.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Matrix4x4.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

// One component of a vector by axis index (0 = x, 1 = y).
inline float AxisValue(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
inline void SetAxisValue(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

class RectTransform;
class ILayoutElement;
class ILayoutController;
class ILayoutIgnorer;

// Internal: the UI components found on one object, refreshed when its components change.
struct UiComponentCache {
  std::size_t count = static_cast<std::size_t>(-1);
  std::uint64_t pass = 0;  // the UI pass it was last checked in (see UiPassScope)
  Ref<Component> graphic, group, mask, canvas, raycaster;
  std::vector<Ref<Component>> layoutElements, selfControllers, groupControllers, ignorers;
  std::vector<Ref<Component>> tracked;  // every component above, to notice destruction
  // The same components through their layout interfaces (valid while the cache is).
  std::vector<ILayoutElement*> elementPtrs;
  std::vector<ILayoutController*> selfControllerPtrs, groupControllerPtrs;
  std::vector<ILayoutIgnorer*> ignorerPtrs;
  // The components behind elementPtrs, selfControllerPtrs and groupControllerPtrs.
  std::vector<Component*> elementComponents, selfControllerComponents, groupControllerComponents;
  bool hasLayout = false;  // any layout element or controller
};

// Internal: while a layout pass or a draw-list walk runs, each object's component cache is
// checked once for the whole pass instead of at every use. Nothing may destroy UI components
// immediately (DestroyImmediate) from inside a layout controller.
class UiPassScope {
 public:
  UiPassScope();
  ~UiPassScope();
  UiPassScope(const UiPassScope&) = delete;
  UiPassScope& operator=(const UiPassScope&) = delete;
  // The running pass, or 0 outside passes.
  static std::uint64_t Current();

 private:
  std::uint64_t previous_;
};

class RectTransform : public Component {
 public:
  // ---- the rectangle
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  // Sets both anchors (a point anchor when min == max).
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin_ = min, anchorMax_ = max; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, z_}; }
  void SetAnchoredPosition3D(Vector3 v) { anchoredPosition_ = {v.x, v.y}, z_ = v.z; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  // The rectangle in local units, relative to the pivot (x, y = -pivot * size).
  Rect rect() const;
  // Makes the rect's size on one axis `size`, keeping the anchors (sizeDelta absorbs it).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // ---- the transform
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  // Local rotation as Euler angles in degrees, returned as last set (not wrapped).
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
  // World rotation as Euler angles. When no ancestor is rotated these are exactly the local
  // angles; when ancestors turn about z only and this one does too, the z angles add up;
  // otherwise they are taken from the world matrix, in (-180, 180].
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 e);
  // World position of the pivot.
  Vector3 position() const { return localToWorldMatrix().GetPosition(); }
  void SetPosition(Vector3 world);
  // World scale as the product of the local scales up the chain.
  Vector3 lossyScale() const;

  // Relative to the parent rectangle (or the world for a root).
  Matrix4x4 LocalMatrix() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

  // Corners of `rect` in local space, then in world space: bottom-left, top-left, top-right,
  // bottom-right.
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]) const;

  // The RectTransform of the parent object; null for a root or a parent without one.
  RectTransform* parent() const;

  // Internal: the same arithmetic given the parent's rectangle (used by tree walks that carry
  // the parent's values down instead of looking them up again).
  Rect RectIn(const Rect& parentRect) const;
  Matrix4x4 LocalMatrixIn(const Rect& parentRect) const;
  // Internal: the UI components of this object (see UiComponentCache).
  const UiComponentCache& UiComponents() const;

  // Filled by the layout pass once this object's layout input is calculated: its layout sizes
  // per axis (min, preferred, flexible), valid while layoutPass[axis] is the running pass.
  float layoutMin[2] = {0, 0}, layoutPreferred[2] = {0, 0}, layoutFlexible[2] = {0, 0};
  std::uint64_t layoutPass[2] = {0, 0};

 private:
  Vector2 AnchorReference(const Rect& parentRect) const;
  Rect ParentRect() const;

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
  float z_ = 0;
  Vector3 localScale_{1, 1, 1};
  Vector3 localEuler_{0, 0, 0};
  mutable Ref<GameObject> parentObject_;
  mutable Ref<RectTransform> parentRect_;
  mutable UiComponentCache cache_;
};

// A new child of `parent` carrying a RectTransform: the factory for UI objects.
RectTransform& CreateUIObject(GameObject& parent, std::string name);
// A new root object of the active scene carrying a RectTransform.
RectTransform& CreateUIRoot(std::string name);

// Base of the UI components: an engine component that finds its object's RectTransform.
class UIBehaviour : public Component {
 public:
  // This object's RectTransform; null when it has none.
  RectTransform* rectTransform() const;
  // Active in the hierarchy and enabled.
  bool IsActive() const { return isActiveAndEnabled(); }

 private:
  mutable Ref<RectTransform> rect_;
};

// What a layout controller drives on a rectangle. Kept for inspection: nothing in the engine
// stops other code from writing driven values, the next layout pass simply overwrites them.
enum DrivenTransformProperties : unsigned {
  DrivenNone = 0,
  DrivenAnchoredPositionX = 1 << 1,
  DrivenAnchoredPositionY = 1 << 2,
  DrivenRotation = 1 << 4,
  DrivenScaleX = 1 << 5,
  DrivenScaleY = 1 << 6,
  DrivenAnchorMinX = 1 << 8,
  DrivenAnchorMinY = 1 << 9,
  DrivenAnchorMaxX = 1 << 10,
  DrivenAnchorMaxY = 1 << 11,
  DrivenSizeDeltaX = 1 << 12,
  DrivenSizeDeltaY = 1 << 13,
  DrivenPivotX = 1 << 14,
  DrivenPivotY = 1 << 15,
  DrivenAnchoredPosition = DrivenAnchoredPositionX | DrivenAnchoredPositionY,
  DrivenAnchors = DrivenAnchorMinX | DrivenAnchorMinY | DrivenAnchorMaxX | DrivenAnchorMaxY,
  DrivenSizeDelta = DrivenSizeDeltaX | DrivenSizeDeltaY,
  DrivenPivot = DrivenPivotX | DrivenPivotY,
};

// The record of which rectangles a layout controller drives (one entry per Add, until Clear).
class DrivenRectTransformTracker {
 public:
  struct Entry {
    Ref<Component> driver;
    Ref<RectTransform> rect;
    unsigned properties;
  };
  void Add(Component* driver, RectTransform* rect, unsigned properties);
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class Camera;

// Conversions between screen points and rectangles. A null camera means a screen-space
// overlay canvas, whose world space is screen pixels.
namespace RectTransformUtility {
// True when the screen point falls inside the rectangle (edges included).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                  const Camera* cam = nullptr);
// The screen point in the rectangle's local space (relative to its pivot); false when the
// point cannot be projected onto the rectangle's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
}  // namespace RectTransformUtility

}  // namespace engine
