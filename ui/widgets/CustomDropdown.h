#pragma once
// A list selector built from a configuration: one entry per choice (a text and an optional icon),
// made from a template object. The label shows the current choice; choosing an entry reports its
// text to `OnElementChanged`, moves it to the top of the list and closes the list. The settings
// panel chooses the interface language with it ("EN", "RU").

#include <memory>
#include <string>
#include <vector>

#include "core/collections/FastList.h"
#include "engine/base/Event.h"
#include "engine/base/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace tickle {

struct DropdownElement {
  std::string elementText;                        // shown and reported
  std::shared_ptr<engine::Sprite> elementSprite;  // may be none
};

struct CustomDropdownElementsConfig {
  // One list entry; its copies need a button, a text and (for icons) an image among their parts.
  engine::Prefab elementPrefab;
  std::vector<DropdownElement> elements;
};

class CustomDropdown : public engine::Component {
 public:
  // Editor settings.
  engine::Ref<engine::RectTransform> labelElementRect;
  engine::Ref<engine::GameObject> dropdownObject;
  const CustomDropdownElementsConfig* config = nullptr;
  bool changeLabelImage = false;

  // Checks the parts, creates the entries, selects the one whose text is `defaultElementText`
  // and places the list below the label. Each failure is logged (title "CustomDropdown") and
  // stops the setup, except the two missing-image warnings.
  void Setup(const std::string& defaultElementText);

  void OpenDropdown();
  void CloseDropdown();
  void OpenCloseDropdown();

  // Runs with the chosen entry's text, inside the choice (subscribers added after Setup do not
  // hear the default selection).
  engine::Event<const std::string&> OnElementChanged;

  // The entries in list order (the current choice first after each choice).
  const FastList<engine::RectTransform*>& DropDownElements() const { return dropDownElements; }
  const FastList<engine::Text*>& DropDownElementsTexts() const { return dropDownElementsTexts; }
  engine::Text* LabelText() const { return labelElementText.Get(); }

 private:
  bool CheckTemplate();
  void CreateDropdownElements(const std::string& defaultElementText);
  void ChangeLabelElement(engine::RectTransform* element);

  engine::Ref<engine::RectTransform> dropdownRectTransoform;
  engine::Ref<engine::VerticalLayoutGroup> dropdownVerticalGroup;
  engine::Ref<engine::GameObject> dropdownContentTransform;
  engine::Ref<engine::Text> labelElementText;
  engine::Ref<engine::Image> labelElementImage;
  FastList<engine::RectTransform*> dropDownElements;
  FastList<engine::Text*> dropDownElementsTexts;
};

}  // namespace tickle
