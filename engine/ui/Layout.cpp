/*
 * Measures UI objects through their layout elements and places the children of layout groups. A
 * group works per axis: it combines its children's minimum, preferred and flexible sizes into
 * totals, then divides its own rect among the children by those totals.
 * CalculateLayoutInputHorizontal has to come first, because it collects the child list that the
 * vertical calculation and both placing steps read. Placing on an axis also needs that axis's
 * totals to be calculated before. The fitters at the end resize their own object instead of its
 * children.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>

#include "engine/ui/UiSystem.h"

namespace engine {

// ---- LayoutUtility

namespace LayoutUtility {
namespace {
// The element with the highest priority decides, and among equal priorities the largest value. A
// negative value means the element has no say, and it is skipped before its priority counts: with
// 50 at priority 0, an element at priority 1 answering -1 leaves 50, while one answering 30 makes
// it 30.
template <class Getter>
float GetLayoutProperty(const RectTransform& rect, Getter get, float defaultValue) {
  const UiComponentCache& cache = rect.UiComponents();
  float value = defaultValue;
  int maxPriority = INT_MIN;
  for (std::size_t i = 0; i < cache.elementPtrs.size(); ++i) {
    // Both lists share their index, so the component behind the raw pointer is checked here before
    // that pointer is used.
    Component* comp = cache.layoutElements[i].Get();
    if (!comp || !comp->isActiveAndEnabled()) continue;
    ILayoutElement* e = cache.elementPtrs[i];
    int priority = e->layoutPriority();
    if (priority < maxPriority) continue;
    float prop = get(*e);
    if (prop < 0) continue;
    if (priority > maxPriority) {
      value = prop;
      maxPriority = priority;
    } else if (prop > value) {
      value = prop;
    }
  }
  return value;
}
}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                   : GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
  float pref = axis == 0 ? GetLayoutProperty(
                               rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                         : GetLayoutProperty(
                               rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
  // An element may prefer less than the minimum that another one demands; the minimum wins.
  return std::max(GetMinSize(rect, axis), pref);
}

// Gives the three sizes in one walk over the elements, by the same priority rule as
// GetLayoutProperty. The best priority is kept per size, so one element can decide the minimum and
// another the flexible size.
void GetLayoutSizes(const RectTransform& rect, int axis, float& min, float& preferred, float& flexible) {
  const UiComponentCache& cache = rect.UiComponents();
  float v[3] = {0, 0, 0};
  int best[3] = {INT_MIN, INT_MIN, INT_MIN};
  const bool active = rect.gameObject().activeInHierarchy();
  if (!active) {
    min = preferred = flexible = 0;
    return;
  }
  for (std::size_t i = 0; i < cache.elementPtrs.size(); ++i) {
    // The object's active state was settled above for the whole walk, which leaves the component's
    // own switch to test.
    if (!cache.elementComponents[i]->enabled()) continue;
    ILayoutElement* e = cache.elementPtrs[i];
    const int priority = e->layoutPriority();
    const float props[3] = {axis == 0 ? e->minWidth() : e->minHeight(),
                            axis == 0 ? e->preferredWidth() : e->preferredHeight(),
                            axis == 0 ? e->flexibleWidth() : e->flexibleHeight()};
    for (int k = 0; k < 3; ++k) {
      if (priority < best[k] || props[k] < 0) continue;
      if (priority > best[k]) {
        v[k] = props[k];
        best[k] = priority;
      } else if (props[k] > v[k]) {
        v[k] = props[k];
      }
    }
  }
  min = v[0];
  preferred = std::max(v[0], v[1]);
  flexible = v[2];
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}
}  // namespace LayoutUtility

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform& rect) { UiSystem::Get().RunLayout(rect); }
}  // namespace LayoutRebuilder

// ---- LayoutGroup

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  GameObject& g = gameObject();
  for (std::size_t i = 0; i < g.childCount(); ++i) {
    GameObject* child = g.GetChild(i);
    if (!child || !child->activeInHierarchy()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    const auto& ignorers = rt->UiComponents().ignorerPtrs;
    // A child with several ignorers is left out when they all ask for it; a single one that does
    // not ignore keeps it in the group.
    bool take = ignorers.empty();
    for (ILayoutIgnorer* ig : ignorers)
      if (!ig->ignoreLayout()) {
        take = true;
        break;
      }
    if (take) rectChildren_.push_back(rt);
  }
  // The placing methods add their children to the tracker again, so a child that has left the
  // group is not carried over.
  tracker_.Clear();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The alignment's number is read as a cell of a grid three wide, row by row from the top: 5
  // gives column 2 and row 1, so 1.0 (right) across and 0.5 (middle) down.
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  RectTransform* rt = rectTransform();
  return GetStartOffsetIn(axis, requiredSpaceWithoutPadding, rt ? AxisValue(rt->rect().size(), axis) : 0);
}

// Distance from the left or top edge to the content. With 200 available, content of 100 and
// padding of 10 on both sides, the surplus is 80; centred, the content starts at 10 + 40 = 50. A
// negative surplus moves centred or end-aligned content back past the start padding.
float LayoutGroup::GetStartOffsetIn(int axis, float requiredSpaceWithoutPadding, float available) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildAlongAxisWithScale(child, axis, pos, 1.f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(child, axis, pos, size, 1.f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) {
  if (!child) return;
  tracker_.Add(this, child, DrivenAnchors | (axis == 0 ? DrivenAnchoredPositionX : DrivenAnchoredPositionY));
  // Both anchors go to the parent's top-left corner, so that pos can count from there.
  child->SetAnchors({0, 1}, {0, 1});
  Vector2 p = child->anchoredPosition();
  float size = AxisValue(child->sizeDelta(), axis);
  // The anchored position belongs to the pivot, so the pivot's share of the size is added. Y grows
  // upwards while pos counts downwards, hence the signs: pos 10, size 40 and pivot 0.5 give x = 30
  // or y = -30. Scaling happens about the pivot, so its distance is scaled too: at scale 2 and pos
  // 0 the pivot lies at 40 and the child spans 0 to 80.
  float pivot = AxisValue(child->pivot(), axis);
  SetAxisValue(p, axis,
               axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  child->SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size,
                                             float scaleFactor) {
  if (!child) return;
  tracker_.Add(this, child,
               DrivenAnchors | (axis == 0 ? DrivenAnchoredPositionX | DrivenSizeDeltaX
                                          : DrivenAnchoredPositionY | DrivenSizeDeltaY));
  // The anchors must coincide before the size is written, since the size delta equals the size
  // just in that case.
  child->SetAnchors({0, 1}, {0, 1});
  Vector2 sd = child->sizeDelta();
  SetAxisValue(sd, axis, size);
  child->SetSizeDelta(sd);
  Vector2 p = child->anchoredPosition();
  float pivot = AxisValue(child->pivot(), axis);
  SetAxisValue(p, axis,
               axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1 - pivot) * scaleFactor);
  child->SetAnchoredPosition(p);
}

// ---- HorizontalOrVerticalLayoutGroup

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size the group does not control counts with the size it has, both as minimum and
  // as preferred.
  if (!controlSize) {
    min = AxisValue(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else if (child->layoutPass[axis] != 0 && child->layoutPass[axis] == UiPassScope::Current()) {
    min = child->layoutMin[axis];
    preferred = child->layoutPreferred[axis];
    flexible = child->layoutFlexible[axis];
  } else {
    min = LayoutUtility::GetMinSize(*child, axis);
    preferred = LayoutUtility::GetPreferredSize(*child, axis);
    flexible = LayoutUtility::GetFlexibleSize(*child, axis);
  }
  // Forced expansion gives a child at least one share of the spare space; a larger share of its
  // own stays.
  if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  bool controlSize = control_[axis], useScale = useScale_[axis], forceExpand = forceExpand_[axis];
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True on the cross axis: axis 0 of a vertical group or axis 1 of a horizontal one. There the
  // largest child sets the totals, while along the main axis the children add up.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = axis == 0 ? child->localScale().x : child->localScale().y;
      min *= s, preferred *= s, flexible *= s;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop added a spacing after the last child as well. Three children of 50 with spacing 10
  // and padding 20 reach 200 and end at 190. An empty group had no spacing added and stays at its
  // padding.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float size = AxisValue(rt->rect().size(), axis);
  bool controlSize = control_[axis], useScale = useScale_[axis], forceExpand = forceExpand_[axis];
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  const int n = static_cast<int>(children.size());
  auto childAt = [&](int i) { return children[reverse_ ? n - 1 - i : i]; };
  auto scaleOf = [&](RectTransform* c) {
    return useScale ? (axis == 0 ? c->localScale().x : c->localScale().y) : 1.f;
  };

  if (alongOtherAxis) {
    float innerSize = size - (axis == 0 ? padding().horizontal() : padding().vertical());
    for (int i = 0; i < n; ++i) {
      RectTransform* child = childAt(i);
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = scaleOf(child);
      // The child fills the inner size within its limits. In a group of 200 with padding 20, a
      // child preferring 50 gets 50, or 180 when it is flexible; one with a minimum of 190 keeps
      // 190 and runs into the padding.
      float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffsetIn(axis, required * scale, size);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scale);
      } else {
        // The child keeps its own size and is aligned inside its cell: 50 wide in a cell of 180,
        // centred, it moves by 65.
        float offsetInCell = (required - AxisValue(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexibleMultiplier = 0;
  float totalPreferred = GetTotalPreferredSize(axis), totalMin = GetTotalMinSize(axis),
        totalFlexible = GetTotalFlexibleSize(axis);
  // Space beyond the preferred total goes to flexible children by share: 100 spare over shares 1
  // and 3 gives 25 per share, so 25 and 75. With no flexible child, the children move together by
  // the alignment instead; padding is taken off there because GetStartOffset adds it back.
  float surplus = size - totalPreferred;
  if (surplus > 0) {
    if (totalFlexible == 0)
      pos =
          GetStartOffset(axis, totalPreferred - (axis == 0 ? padding().horizontal() : padding().vertical()));
    else if (totalFlexible > 0)
      flexibleMultiplier = surplus / totalFlexible;
  }
  float minMaxLerp = 0;
  // Between the two totals the children grow in step: minimum 100, preferred 200 and size 150 give
  // 0.5, halfway for each child. Below the minimum total the factor stays 0 and the children
  // overflow. Equal totals would divide by zero.
  if (totalMin != totalPreferred)
    minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
  for (int i = 0; i < n; ++i) {
    RectTransform* child = childAt(i);
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = scaleOf(child);
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - AxisValue(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
    }
    // The next child starts after the scaled extent, the space this one really takes on screen.
    pos += childSize * scale + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// The same steps as the horizontal group with the direction turned: axis 0 takes the widest child,
// axis 1 stacks the heights.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- fitters

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  // The sizes come from the layout elements on the fitter's own object, an Image for example. If
  // none of them supplies a value, the size is 0 and the rect collapses on this axis.
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                              : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(static_cast<Axis>(axis), size);
}
void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

void AspectRatioFitter::SetAspectMode(AspectMode m) {
  mode_ = m;
  // The rect follows at once; on an inactive fitter the new value is stored and the rect stays as
  // it is.
  UpdateRect();
}

void AspectRatioFitter::SetAspectRatio(float r) {
  ratio_ = r;
  UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
  if (!IsActive()) return;
  RectTransform* rt = rectTransform();
  // Written as a negation so that NaN is refused along with zero and negative ratios, which the
  // divisions below could not take.
  if (!rt || !(ratio_ > 0)) return;
  switch (mode_) {
    case AspectMode::None:
      return;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(Axis::Horizontal, rt->rect().height * ratio_);
      return;
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(Axis::Vertical, rt->rect().width / ratio_);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      // With anchors on the parent's corners, the size delta is what the rect has more or less
      // than the parent.
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetAnchoredPosition({0, 0});
      RectTransform* p = rt->parent();
      Vector2 parentSize = p ? p->rect().size() : Vector2{};
      Vector2 sizeDelta{0, 0};
      // Picks the axis that departs from the parent's size. For ratio 1 in a parent of 200 by 100,
      // fitting sets x to 100 - 200 = -100 and gives 100 by 100; enveloping sets y to 200 - 100 =
      // 100 and gives 200 by 200.
      if ((parentSize.y * ratio_ < parentSize.x) ^ (mode_ == AspectMode::FitInParent))
        sizeDelta.y = parentSize.x / ratio_ - parentSize.y;
      else
        sizeDelta.x = parentSize.y * ratio_ - parentSize.x;
      rt->SetSizeDelta(sizeDelta);
      return;
    }
  }
}

}  // namespace engine
