/*
 * Builds UI pieces by adding engine components to rectangles laid out inside a parent. Panels
 * share the rounded sprite from GetUiArt, and a dropdown is put together from a panel, a button, a
 * label and a list that sizes itself to its entries.
 */
#include "ui/scene/UiFactory.h"

#include "engine/ui/Layout.h"
#include "ui/widgets/CustomDropdown.h"

#include "ui/scene/UiArt.h"

namespace tickle {

engine::Image& AddPanel(engine::RectTransform& rect, engine::Color color) {
  auto& image = rect.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetUiArt().roundedPanel);
  image.SetType(engine::Image::Type::Sliced);
  image.SetColor(color);
  return image;
}

// Takes the current font size as the upper limit, so set the font size first. The lower limit is
// capped by it: a size of 18 with minSize 20 gives 18 to 18.
void FitToBox(engine::Text& text, int minSize) {
  text.SetResizeTextForBestFit(true);
  text.SetResizeTextMaxSize(text.fontSize());
  text.SetResizeTextMinSize(std::min(minSize, text.fontSize()));
}

CustomDropdown& AddDropdown(engine::GameObject& parent, const std::string& name, engine::Rect area,
                            engine::Vector2 parentSize, engine::Color color, const std::string& labelText,
                            int fontSize, const std::string& labelName, const std::string& listName) {
  engine::RectTransform& widget = CreateInArea(parent, name, area, parentSize);
  auto& dropdown = widget.gameObject().AddComponent<CustomDropdown>();
  engine::RectTransform& label = CreateStretched(widget.gameObject(), labelName);
  AddPanel(label, color);
  // The listener looks the dropdown up at each click and does nothing once it is gone.
  engine::Ref<CustomDropdown> d(&dropdown);
  label.gameObject().AddComponent<engine::Button>().onClick.AddPersistentListener([d] {
    if (auto* dd = d.Get()) dd->OpenCloseDropdown();
  });
  AddLabel(label.gameObject(), "LabelText", {0, 0, area.width, area.height}, {area.width, area.height},
           labelText, fontSize);
  engine::RectTransform& list = engine::CreateUIObject(widget.gameObject(), listName);
  // Top anchors and a top pivot make the list as wide as the widget and let it grow downwards.
  list.SetAnchors({0, 1}, {1, 1});
  list.SetPivot({0.5f, 1});
  list.SetSizeDelta({0, 0});
  auto& layout = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  layout.SetSpacing(6);
  layout.SetChildForceExpandHeight(false);
  list.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  dropdown.labelElementRect = &label;
  dropdown.dropdownObject = &list.gameObject();
  return dropdown;
}

}  // namespace tickle
