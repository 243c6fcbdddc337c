#pragma once
// Automatic layout: elements that report sizes, and controllers that set rectangles from them.
//
// The layout pass (before every render, from Canvas::ForceUpdateCanvases, and for one subtree
// from LayoutRebuilder::ForceRebuildLayoutImmediate) runs over a tree of active objects in
// four steps:
//   1. horizontal input, children before parents: every enabled ILayoutElement's
//      CalculateLayoutInputHorizontal (layout groups measure their children here);
//   2. horizontal layout, parents before children: on each object first its self controllers
//      (ContentSizeFitter, AspectRatioFitter), then its layout groups' SetLayoutHorizontal;
//   3. and 4. the same for the vertical axis (so heights can depend on widths just set).
// Disabled controllers drive nothing: what they set last stays. Values read after a pass (or
// after a forced update) are final for that frame.

#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

// Something that reports layout sizes. Values below 0 mean "not set" (for flexible sizes and
// for LayoutElement). Among the enabled elements of one object, the highest layoutPriority
// with a set value wins, and among equals the largest value.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

// Something that sets rectangles in the layout pass.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Controls its own rectangle (runs before the object's layout groups).
class ILayoutSelfController : public ILayoutController {};
// Controls its children's rectangles.
class ILayoutGroup : public ILayoutController {};
// A child whose ignoreLayout is set takes no part in its parent's layout group (the flag counts
// whether or not the component is enabled).
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Inner margins in whole units.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  constexpr RectOffset() = default;
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// Base of layout groups (the horizontal and vertical ones, and custom groups of the game).
// It reports the sizes its last input calculation set, and offers the helpers that place
// children. A subclass computes in CalculateLayoutInputHorizontal/Vertical (calling the base's
// CalculateLayoutInputHorizontal first, which collects rectChildren) and places children in
// SetLayoutHorizontal/Vertical.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

  // Collects rectChildren: the active children with a RectTransform that do not ignore layout,
  // in sibling order.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

 protected:
  // Valid during a layout pass, after CalculateLayoutInputHorizontal.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  DrivenRectTransformTracker& tracker() { return tracker_; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Where content of this size starts on the axis, by padding and childAlignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1: the childAlignment on the axis (for y, 0 is the top).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child at `pos` from the top-left inner edge (anchors become (0, 1)); the sizing
  // overloads also set its size on the axis.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor);
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scaleFactor);
  // GetStartOffset for a known size of this group on the axis.
  float GetStartOffsetIn(int axis, float requiredSpaceWithoutPadding, float availableSize) const;

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  DrivenRectTransformTracker tracker_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// Lines its children up along one axis.
//   along the axis: children in order from the start edge, spacing between them; when the
//     group is larger than the children's preferred total, the surplus goes to flexible
//     children (force-expand makes every child flexible), or, with none, the row is placed
//     by childAlignment; when smaller, sizes shrink from preferred towards min
//   across the axis: each child as large as the inner size allows between its min and its
//     preferred (or all of it when flexible), placed by childAlignment
// With control child size off on an axis, a child's own size is kept and only its position
// set.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void SetChildForceExpandWidth(bool v) { forceExpand_[0] = v; }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpandHeight(bool v) { forceExpand_[1] = v; }
  bool childControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool v) { control_[0] = v; }
  bool childControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool v) { control_[1] = v; }
  bool childScaleWidth() const { return useScale_[0]; }
  void SetChildScaleWidth(bool v) { useScale_[0] = v; }
  bool childScaleHeight() const { return useScale_[1]; }
  void SetChildScaleHeight(bool v) { useScale_[1] = v; }
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v) { reverse_ = v; }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool useScale_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Sizes its own rectangle to its layout sizes (min or preferred) on each axis it fits.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode m) { fit_[0] = m; }
  FitMode verticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode m) { fit_[1] = m; }
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Keeps its rectangle at an aspect ratio (width / height).
//   WidthControlsHeight / HeightControlsWidth: one side follows the other
//   FitInParent: as large as fits inside the parent; EnvelopeParent: as small as covers it
//     (both stretch the anchors over the parent and centre the rect)
// The size is applied at once when the mode or the ratio is set (on an active, enabled
// fitter), when the fitter is enabled, and again in every layout pass.
class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  AspectMode aspectMode() const { return mode_; }
  void SetAspectMode(AspectMode m);
  float aspectRatio() const { return ratio_; }
  void SetAspectRatio(float r);
  void SetLayoutHorizontal() override { UpdateRect(); }
  void SetLayoutVertical() override { UpdateRect(); }
  void OnEnable() override { UpdateRect(); }
  // Applies the mode now (when active and enabled).
  void UpdateRect();

 private:
  AspectMode mode_ = AspectMode::None;
  float ratio_ = 1;
};

// Overrides the layout sizes of its object (priority 1; -1 leaves a value to the others), or
// takes the object out of its parent's layout group (ignoreLayout).
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
  float minWidth() const override { return min_[0]; }
  void SetMinWidth(float v) { min_[0] = v; }
  float minHeight() const override { return min_[1]; }
  void SetMinHeight(float v) { min_[1] = v; }
  float preferredWidth() const override { return preferred_[0]; }
  void SetPreferredWidth(float v) { preferred_[0] = v; }
  float preferredHeight() const override { return preferred_[1]; }
  void SetPreferredHeight(float v) { preferred_[1] = v; }
  float flexibleWidth() const override { return flexible_[0]; }
  void SetFlexibleWidth(float v) { flexible_[0] = v; }
  float flexibleHeight() const override { return flexible_[1]; }
  void SetFlexibleHeight(float v) { flexible_[1] = v; }
  int layoutPriority() const override { return priority_; }
  void SetLayoutPriority(int p) { priority_ = p; }

 private:
  bool ignoreLayout_ = false;
  float min_[2] = {-1, -1}, preferred_[2] = {-1, -1}, flexible_[2] = {-1, -1};
  int priority_ = 1;
};

// The combined layout sizes of an object's enabled layout elements (0 when none is set; the
// preferred size is at least the min size).
namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
inline float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
inline float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
inline float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
inline float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
inline float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
inline float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
// All three at once (what the layout pass caches per object).
void GetLayoutSizes(const RectTransform& rect, int axis, float& min, float& preferred, float& flexible);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Runs the layout pass on `rect` and everything below it, now.
void ForceRebuildLayoutImmediate(RectTransform& rect);
// Asks for a rebuild: every frame's pass rebuilds all trees, so this has nothing left to do;
// it exists for callers written against a dirty-marking layout.
inline void MarkLayoutForRebuild(RectTransform&) {}
}  // namespace LayoutRebuilder

}  // namespace engine
