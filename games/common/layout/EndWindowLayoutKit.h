#pragma once
// The pieces both end windows' layouts are written in: named boxes in their parent's units
// (x, y from the parent's bottom-left corner, width, height), captions by localisation key, and
// buttons with a caption and an underline.

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle::end_window_layout {

struct Box {
  const char* name;
  engine::Rect area;
};
struct Label {
  Box box;
  const char* signature;  // localisation key (and font style) or, for counts, the first text
  int fontSize;
};
struct CaptionedButton {
  Box box;
  Label caption;
  Box underline;  // in the button
};

inline engine::Vector2 SizeOf(const Box& b) { return {b.area.width, b.area.height}; }

inline engine::RectTransform& Area(engine::GameObject& parent, const Box& b, engine::Vector2 parentSize) {
  return ui::Rect(parent, {.name = b.name, .anchors = ui::Area(b.area, parentSize)});
}

// The rounded panel, tinted.
inline engine::Image& Panel(engine::RectTransform& rect, engine::Color color, bool raycastTarget = true) {
  return ui::Image(rect, {.sprite = GetUiArt().roundedPanel,
                          .color = color,
                          .type = engine::Image::Type::Sliced,
                          .raycastTarget = raycastTarget});
}

// A text that shrinks, where it must, to show whole in its box.
template <class T = LocalizedText>
T& Caption(engine::GameObject& parent, const Label& l, engine::Vector2 parentSize, engine::Color ink) {
  return ui::Label<T>(Area(parent, l.box, parentSize), {.text = l.signature,
                                                        .fontSize = l.fontSize,
                                                        .minFontSize = CaptionMinSize(l.fontSize),
                                                        .color = ink});
}

// A canvas group that starts faded out: the entrances bring it in.
inline engine::CanvasGroup& HiddenGroup(engine::GameObject& object) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  return group;
}

}  // namespace tickle::end_window_layout
