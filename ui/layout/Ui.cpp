/*
 * Builds UI elements from plain description structs. Rect creates a rectangle under a parent and
 * places it, while Image, Group and Button each add a component to an existing rectangle and
 * return it for further changes. PanelRect joins the two steps for a coloured panel.
 */
#include "ui/layout/Ui.h"

#include "engine/ui/Font.h"
#include "ui/scene/UiFactory.h"

namespace tickle::ui {

engine::RectTransform& Rect(engine::GameObject& parent, const RectDesc& d) {
  engine::RectTransform& rt = engine::CreateUIObject(parent, d.name);
  rt.SetAnchors(d.anchors.min, d.anchors.max);
  rt.SetPivot(d.pivot);
  rt.SetAnchoredPosition(d.position);
  if (d.size.set) {
    rt.SetSizeDelta(d.size.value);
  } else {
    // Without a given size, a stretched axis gets 0 and so matches its anchors exactly, while an
    // unstretched one gets 100 units. Anchors from (0, 0) to (1, 0) therefore give a size delta of
    // (0, 100).
    const bool stretchX = d.anchors.min.x != d.anchors.max.x, stretchY = d.anchors.min.y != d.anchors.max.y;
    rt.SetSizeDelta({stretchX ? 0.f : 100.f, stretchY ? 0.f : 100.f});
  }
  // Applied after position and size because offsets set the rectangle's edges and so override
  // both. (0, 0) counts as not given and leaves the earlier placement alone.
  if (d.offsetMin != engine::Vector2{0, 0}) rt.SetOffsetMin(d.offsetMin);
  if (d.offsetMax != engine::Vector2{0, 0}) rt.SetOffsetMax(d.offsetMax);
  if (d.rotation != 0) rt.SetLocalEulerAngles({0, 0, d.rotation});
  if (!d.active) rt.gameObject().SetActive(false);
  return rt;
}

namespace detail {
void Apply(engine::Text& t, const LabelDesc& d) {
  if (!d.font.empty()) t.SetFont(engine::Font::FromResources(d.font));
  t.SetFontSize(d.fontSize);
  // A positive minimum turns on best fit, with `fontSize` as the upper limit: a minimum of 20 and
  // a size of 40 let the text range from 20 to 40. With 0 these calls are skipped.
  if (d.minFontSize > 0) {
    t.SetResizeTextForBestFit(true);
    t.SetResizeTextMinSize(d.minFontSize);
    t.SetResizeTextMaxSize(d.fontSize);
  }
  t.SetColor(d.color);
  t.SetAlignment(d.alignment);
  t.SetHorizontalOverflow(d.wrap ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow);
  t.SetVerticalOverflow(d.overflow ? engine::VerticalWrapMode::Overflow : engine::VerticalWrapMode::Truncate);
  t.SetRaycastTarget(d.raycastTarget);
  t.SetText(d.text);
}
}  // namespace detail

engine::Image& Image(engine::RectTransform& rect, const ImageDesc& d) {
  auto& img = rect.gameObject().AddComponent<engine::Image>();
  img.SetSprite(d.sprite);
  img.SetColor(d.color);
  img.SetType(d.type);
  img.SetFillMethod(d.fillMethod);
  img.SetFillOrigin(d.fillOrigin);
  img.SetFillAmount(d.fillAmount);
  img.SetPreserveAspect(d.preserveAspect);
  img.SetRaycastTarget(d.raycastTarget);
  return img;
}

engine::CanvasGroup& Group(engine::RectTransform& rect, const GroupDesc& d) {
  auto& group = rect.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(d.alpha);
  group.SetInteractable(d.interactable);
  group.SetBlocksRaycasts(d.blocksRaycasts);
  return group;
}

engine::Button& Button(engine::RectTransform& rect) {
  return rect.gameObject().AddComponent<engine::Button>();
}

// Takes only the name, anchors, size and colour from the description; pivot, position and the rest
// keep the defaults of RectDesc.
engine::RectTransform& PanelRect(engine::GameObject& parent, const TextButtonDesc& d) {
  engine::RectTransform& rt = Rect(parent, {.name = d.name, .anchors = d.anchors, .size = d.size});
  AddPanel(rt, d.color);
  return rt;
}

}  // namespace tickle::ui
