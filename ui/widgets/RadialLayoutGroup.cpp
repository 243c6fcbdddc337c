/*
 * Computes positions, rotations and optional sizes for children on a circle. Enabling, both layout
 * input passes and property changes under custom rebuild lead to the same calculation, which first
 * collects the eligible children, then derives the angular step, and finally writes each child's
 * transform. The layout setters stay empty because the input passes have already done the placing.
 */
#include "ui/widgets/RadialLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Math.h"

namespace tickle {

void RadialLayoutGroup::SetCustomRebuild(bool v) {
  if (customRebuild == v) return;
  customRebuild = v;
  if (customRebuild) CalculateRadial();
}

void RadialLayoutGroup::OnValueChanged() {
  if (customRebuild) CalculateRadial();
}

void RadialLayoutGroup::OnEnable() {
  engine::LayoutGroup::OnEnable();
  CalculateRadial();
}

void RadialLayoutGroup::CalculateLayoutInputHorizontal() {
  engine::LayoutGroup::CalculateLayoutInputHorizontal();
  CalculateRadial();
}

void RadialLayoutGroup::CalculateLayoutInputVertical() { CalculateRadial(); }

void RadialLayoutGroup::CalculateRadial() {
  engine::RectTransform* self = rectTransform();
  if (!self) return;
  placed_.clear();
  engine::GameObject& g = gameObject();
  for (std::size_t i = 0; i < g.childCount(); ++i) {
    engine::GameObject* child = g.GetChild(i);
    // Inactive and ignored children take no slot, so the others close the gap.
    if (!child || !child->activeSelf()) continue;
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    bool ignored = false;
    for (auto* element : child->GetComponents<engine::LayoutElement>())
      if (element->ignoreLayout()) ignored = true;
    if (!ignored) placed_.push_back(rt);
  }

  // Cleared before the empty check, so children driven by an earlier pass are released even when
  // none is left to place.
  tracker().Clear();
  if (placed_.empty()) return;
  self->SetSizeDelta({2 * radius, 2 * radius});

  const int n = static_cast<int>(placed_.size());
  // One share of the circle is left out so that the last child does not land on the first: 4
  // children span 270 degrees, and with the default limits step = 270 / 3 = 90.
  const float span = 360.f / n * (n - 1);
  const float first = std::min(minAngle, span);
  float step = 0;
  float angularWidth = maxWidthFactor;
  if (n > 1) {
    // The n > 1 check avoids dividing by zero; a single child keeps the maximum width factor. With
    // 4 children and a maximum angle of 270, step = (270 - 0 - 90) / 3 = 60.
    step = (span - first - std::min(360.f - maxAngle, span)) / (n - 1);
    angularWidth = std::min(step, maxWidthFactor);
  }

  unsigned driven = engine::DrivenAnchoredPosition | engine::DrivenAnchors | engine::DrivenPivot;
  if (rotateElements) driven |= engine::DrivenRotation;
  if (expandChildWidth) driven |= engine::DrivenSizeDeltaX;
  if (expandChildHeight) driven |= engine::DrivenSizeDeltaY;
  for (auto* child : placed_) tracker().Add(this, child, driven);

  float angle = first + startAngle;
  for (auto* child : placed_) {
    if (!child->gameObject().activeSelf()) continue;
    const float rad = angle * engine::Mathf::Deg2Rad;
    child->SetPivot({0.5f, 0.5f});
    child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    child->SetLocalPosition(engine::Vector3(std::cos(rad), std::sin(rad), 0) * radius);
    const float z = rotateElements ? angle + startElementAngle : startElementAngle;
    child->SetLocalEulerAngles({0, 0, z});
    if (expandChildWidth || expandChildHeight) {
      if (expandChildWidth) {
        // With radius 200, angular width 90 and the default factors, the radius-based width is 1 *
        // 90 * (200 * 0.01) = 180; otherwise it is 90.
        float width = childWidthFromRadius
                          ? childWidthFactor * angularWidth * (radius * childWidthRadiusFactor)
                          : angularWidth * childWidthFactor;
        child->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, width);
      }
      if (expandChildHeight) {
        // At radius 200 the default factors give 200 * 0.0025 * 100 = 50.
        float height = childHeightFromRadius ? radius * childHeightRadiusFactor * childHeight : childHeight;
        child->SetSizeWithCurrentAnchors(engine::Axis::Vertical, height);
      }
    }
    angle += clockwise ? -step : step;
  }
}

}  // namespace tickle
