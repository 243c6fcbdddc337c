#pragma once
// Small makers of the UI pieces the builders put together: panels, labels and buttons laid out
// as stretched rectangles of their parent (so touch areas compute from them).

#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// An image on `rect`: the rounded panel, nine-sliced, tinted `color`.
engine::Image& AddPanel(engine::RectTransform& rect, engine::Color color);

// A text of type T (engine::Text or a localised text) covering `area` of a parent measuring
// `parentSize`; `text` is its authored text (a signature for localised texts).
template <class T = engine::Text>
T& AddLabel(engine::GameObject& parent, const std::string& name, engine::Rect area,
            engine::Vector2 parentSize, const std::string& text, int fontSize,
            engine::Color color = engine::Color::white(),
            engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::RectTransform& rt = CreateInArea(parent, name, area, parentSize);
  T& label = rt.gameObject().template AddComponent<T>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(alignment);
  label.SetRaycastTarget(false);
  return label;
}

// Lets `text` shrink from its font size down to `minSize` where that is what shows it whole in its
// box (a longer translation, a bigger number).
void FitToBox(engine::Text& text, int minSize);
// The smallest size a caption shrinks to: three fifths of its own, never below 20.
inline int CaptionMinSize(int fontSize) { return std::max(20, fontSize * 3 / 5); }

// An engine button with a panel and a caption of type T, fitted to the button; `onClick` is its
// scene binding.
template <class T = engine::Text>
engine::Button& AddTextButton(engine::GameObject& parent, const std::string& name, engine::Rect area,
                              engine::Vector2 parentSize, engine::Color color, const std::string& caption,
                              int fontSize, std::function<void()> onClick, T** captionOut = nullptr) {
  engine::RectTransform& rt = CreateInArea(parent, name, area, parentSize);
  AddPanel(rt, color);
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
  T& label = AddLabel<T>(rt.gameObject(), "Caption", {0, 0, area.width, area.height},
                         {area.width, area.height}, caption, fontSize);
  FitToBox(label, CaptionMinSize(fontSize));
  if (captionOut) *captionOut = &label;
  return button;
}

class CustomDropdown;

// A dropdown covering `area` of its parent: a label button tinted `color` that shows the choice
// (`labelText` until the dropdown's setup) and opens or closes the list below it, into which the
// dropdown puts its entries. Its config is the caller's to set.
CustomDropdown& AddDropdown(engine::GameObject& parent, const std::string& name, engine::Rect area,
                            engine::Vector2 parentSize, engine::Color color, const std::string& labelText,
                            int fontSize, const std::string& labelName = "Label",
                            const std::string& listName = "List");

}  // namespace tickle
