#pragma once
// UI objects described as one aggregate each, with designated initialisers, made attached to
// their parent; behaviour is wired to them by name afterwards.
//
//   auto& block = ui::Rect(content, {.name = key, .anchors = ui::kTopCenter, .pivot = {0.5f, 1},
//                                    .size = {1120, height}});
//   ui::Label<LocalizedText>(block, {.text = key + "|Regular"s, .fontSize = 40, .wrap = true});
//   ui::Image(block, {.sprite = rounded, .color = kCard, .type = engine::Image::Type::Sliced});
//   auto& ok = ui::Button(block);
//
// A member left out keeps the default written here (the engine's own for the rest).

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tickle::ui {

struct Anchors {
  engine::Vector2 min;
  engine::Vector2 max;
};
inline constexpr Anchors kTopLeft{{0, 1}, {0, 1}}, kTopCenter{{0.5f, 1}, {0.5f, 1}},
    kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchors kMiddleLeft{{0, 0.5f}, {0, 0.5f}}, kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}},
    kMiddleRight{{1, 0.5f}, {1, 0.5f}};
inline constexpr Anchors kBottomLeft{{0, 0}, {0, 0}}, kBottomCenter{{0.5f, 0}, {0.5f, 0}},
    kBottomRight{{1, 0}, {1, 0}};
// Stretched over the parent (size and offsets then inset it), or along one edge.
inline constexpr Anchors kStretch{{0, 0}, {1, 1}}, kTopStretch{{0, 1}, {1, 1}};

// Anchors holding `area` (x, y, width, height; origin at the parent's bottom-left corner) of a
// parent measuring `parentSize`: the rect keeps its place and proportions at any parent size.
constexpr Anchors Area(engine::Rect area, engine::Vector2 parentSize) {
  const float w = parentSize.x > 0 ? parentSize.x : 1, h = parentSize.y > 0 ? parentSize.y : 1;
  return {{area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h}};
}

// A size delta, or none given.
struct Size {
  Size() = default;
  Size(float width, float height) : value{width, height}, set(true) {}
  Size(engine::Vector2 v) : value(v), set(true) {}
  engine::Vector2 value{0, 0};
  bool set = false;
};

struct RectDesc {
  std::string name;
  Anchors anchors = kCenter;
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{0, 0};  // the anchored position
  // The size delta: the size itself unless the anchors stretch. Left out: the engine's 100 x 100
  // along an axis where the anchors meet, 0 (the parent's extent) where they stretch.
  Size size;
  // Insets from the stretched anchors (left, bottom) and (right, top), when set.
  engine::Vector2 offsetMin{0, 0};
  engine::Vector2 offsetMax{0, 0};
  float rotation = 0;  // degrees about the view axis
  bool active = true;
};

// `area` of a parent measuring `parentSize` held by insets from stretched anchors instead: the
// form touch areas read their rectangles from (the fitter rescales the insets by the canvas scale).
inline RectDesc InsetArea(std::string name, engine::Rect area, engine::Vector2 parentSize) {
  return {.name = std::move(name),
          .anchors = kStretch,
          .offsetMin = {area.x, area.y},
          .offsetMax = {area.xMax() - parentSize.x, area.yMax() - parentSize.y}};
}

// A new child of `parent` laid out as described.
engine::RectTransform& Rect(engine::GameObject& parent, const RectDesc& desc);
inline engine::RectTransform& Rect(engine::RectTransform& parent, const RectDesc& desc) {
  return Rect(parent.gameObject(), desc);
}

struct LabelDesc {
  std::string text;  // for a localised text: its signature ("key|Face")
  std::string font;  // a font of the resources by name; empty keeps the text's own
  int fontSize = 32;
  // Above 0: the text shrinks from fontSize down to this size to fit its rect whole.
  int minFontSize = 0;
  engine::Color color = engine::Color::white();
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool wrap = true;       // lines break at the rect's width (off: one line, drawn past it)
  bool overflow = false;  // lines past the rect's height are drawn all the same
  bool raycastTarget = false;
};

namespace detail {
void Apply(engine::Text& text, const LabelDesc& desc);
}

// A text of type T (engine::Text or a localised text) on `rect`, filling it.
template <class T = engine::Text>
T& Label(engine::RectTransform& rect, const LabelDesc& desc) {
  T& text = rect.gameObject().template AddComponent<T>();
  detail::Apply(text, desc);
  return text;
}

struct ImageDesc {
  std::shared_ptr<engine::Sprite> sprite;
  engine::Color color = engine::Color::white();
  engine::Image::Type type = engine::Image::Type::Simple;
  engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool preserveAspect = false;
  bool raycastTarget = true;
};

engine::Image& Image(engine::RectTransform& rect, const ImageDesc& desc);

// A canvas group on `rect`: what fades, or stops taking presses, as one.
struct GroupDesc {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
engine::CanvasGroup& Group(engine::RectTransform& rect, const GroupDesc& desc = {});

// An engine button on `rect` (its graphic, when it has one, is what it tints).
engine::Button& Button(engine::RectTransform& rect);

// A button on the game's rounded panel with a caption over it.
struct TextButtonDesc {
  std::string name;
  Anchors anchors = kCenter;
  Size size;  // as RectDesc::size
  engine::Color color = engine::Color::white();
  LabelDesc caption;
};
template <class T = engine::Text>
struct TextButtonParts {
  engine::Button& button;
  T& caption;
};

engine::RectTransform& PanelRect(engine::GameObject& parent, const TextButtonDesc& desc);

template <class T = engine::Text>
TextButtonParts<T> TextButton(engine::GameObject& parent, const TextButtonDesc& desc) {
  engine::RectTransform& rt = PanelRect(parent, desc);
  engine::Button& button = Button(rt);
  LabelDesc fitted = desc.caption;
  // A caption shrinks to show whole in its button, unless its description says otherwise.
  if (fitted.minFontSize == 0) fitted.minFontSize = std::max(20, fitted.fontSize * 3 / 5);
  T& caption = Label<T>(Rect(rt, {.name = "Caption", .anchors = kStretch}), fitted);
  return {button, caption};
}

}  // namespace tickle::ui
