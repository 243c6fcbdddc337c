#pragma once
// A layout group that places its children on a circle around its pivot (the girl scene's circle
// of items). The group's own size becomes a square of twice the radius.
//
// With n placed children the arc spans 360 / n * (n - 1) degrees; `minAngle` shifts the first
// child (at most the whole span), 360 - `maxAngle` is left free at the end, and the children are
// spread evenly between, counter-clockwise from the +x axis (clockwise when `clockwise`), the
// first one at `minAngle` + `startAngle`. Children may also be turned (`rotateElements`,
// `startElementAngle`) and sized by the angle they get (`expandChildWidth`, `expandChildHeight`).
//
// The children are placed when the component is enabled, in each layout pass, and at once by
// property setters while `customRebuild` is set.

#include <vector>

#include "engine/ui/Layout.h"

namespace tickle {

class RadialLayoutGroup : public engine::LayoutGroup {
 public:
  float Radius() const { return radius; }
  void SetRadius(float v) { Set(radius, v); }
  bool Clockwise() const { return clockwise; }
  void SetClockwise(bool v) { Set(clockwise, v); }
  float MinAngle() const { return minAngle; }
  void SetMinAngle(float v) { Set(minAngle, v); }
  float MaxAngle() const { return maxAngle; }
  void SetMaxAngle(float v) { Set(maxAngle, v); }
  float StartAngle() const { return startAngle; }
  void SetStartAngle(float v) { Set(startAngle, v); }
  // Setting it to a new value stores it and, when true, places the children at once.
  bool CustomRebuild() const { return customRebuild; }
  void SetCustomRebuild(bool v);
  float StartElementAngle() const { return startElementAngle; }
  void SetStartElementAngle(float v) { Set(startElementAngle, v); }
  bool RotateElements() const { return rotateElements; }
  void SetRotateElements(bool v) { Set(rotateElements, v); }
  bool ExpandChildWidth() const { return expandChildWidth; }
  void SetExpandChildWidth(bool v) { Set(expandChildWidth, v); }
  float ChildWidthFactor() const { return childWidthFactor; }
  void SetChildWidthFactor(float v) { Set(childWidthFactor, v); }
  float MaxWidthFactor() const { return maxWidthFactor; }
  void SetMaxWidthFactor(float v) { Set(maxWidthFactor, v); }
  bool ChildWidthFromRadius() const { return childWidthFromRadius; }
  void SetChildWidthFromRadius(bool v) { Set(childWidthFromRadius, v); }
  float ChildWidthRadiusFactor() const { return childWidthRadiusFactor; }
  void SetChildWidthRadiusFactor(float v) { Set(childWidthRadiusFactor, v); }
  bool ExpandChildHeight() const { return expandChildHeight; }
  void SetExpandChildHeight(bool v) { Set(expandChildHeight, v); }
  float ChildHeight() const { return childHeight; }
  void SetChildHeight(float v) { Set(childHeight, v); }
  bool ChildHeightFromRadius() const { return childHeightFromRadius; }
  void SetChildHeightFromRadius(bool v) { Set(childHeightFromRadius, v); }
  float ChildHeightRadiusFactor() const { return childHeightRadiusFactor; }
  void SetChildHeightRadiusFactor(float v) { Set(childHeightRadiusFactor, v); }

  engine::RectTransform* SelfTransform() const { return rectTransform(); }

  // Places the children when `customRebuild` is set.
  void OnValueChanged();
  // Places the children now.
  void CalculateRadial();

  void OnEnable() override;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    if (customRebuild) CalculateRadial();
  }

  float radius = 0;
  bool clockwise = false;
  float minAngle = 0;
  float maxAngle = 360;
  float startAngle = 0;
  bool customRebuild = false;
  float startElementAngle = 0;
  bool rotateElements = false;
  bool expandChildWidth = false;
  float childWidthFactor = 1;
  float maxWidthFactor = 360;
  bool childWidthFromRadius = false;
  float childWidthRadiusFactor = 0.01f;
  bool expandChildHeight = false;
  float childHeight = 100;
  bool childHeightFromRadius = false;
  float childHeightRadiusFactor = 0.0025f;

  std::vector<engine::RectTransform*> placed_;
};

}  // namespace tickle
