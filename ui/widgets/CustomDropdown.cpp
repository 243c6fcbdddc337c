/*
 * Builds a selectable list by copying a template once per configured choice, then keeps the label
 * and the entry order in step with the current choice. Setup resolves the parts, tests the
 * template, creates the entries and positions the list, in that order, because each step uses the
 * previous one's results. A click and the default selection take the same path. Two parallel lists
 * hold the entries' rectangles and texts, so one index must mean the same entry in both.
 */
#include "ui/widgets/CustomDropdown.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/ui/Button.h"

namespace tickle {

namespace {
constexpr Log kLog{"CustomDropdown"};
}

void CustomDropdown::Setup(const std::string& defaultElementText) {
  const std::string& name = gameObject().name();
  dropdownRectTransoform = dropdownObject ? dropdownObject->GetComponent<engine::RectTransform>() : nullptr;
  if (!dropdownRectTransoform) {
    kLog.Error("Start {0} failed, cuz 'dropdownRectTransoform' is null!", name);
    return;
  }
  dropdownVerticalGroup = dropdownObject->GetComponent<engine::VerticalLayoutGroup>();
  if (!dropdownVerticalGroup) {
    kLog.Error("Start {0} failed, cuz 'dropdownVerticalGroup' is null!", name);
    return;
  }
  dropdownContentTransform = dropdownObject.Get();
  if (!dropdownContentTransform) {
    kLog.Error("Start {0} failed, cuz 'dropdownContentTransform' is null!", name);
    return;
  }
  if (!labelElementRect) {
    kLog.Error("Start {0} failed, cuz 'labelElementRect' is null!", name);
    return;
  }
  labelElementText = labelElementRect->gameObject().GetComponentInChildren<engine::Text>(true);
  if (!labelElementText) {
    kLog.Error("Start 'labelElementRect' does not have Text component");
    return;
  }
  labelElementImage = labelElementRect->gameObject().GetComponentInChildren<engine::Image>(true);
  // Only a warning, since the label image is checked again before each use.
  if (!labelElementImage) kLog.Warning("Start 'labelElementRect' does not have Image component");
  if (!config) {
    kLog.Error("Start {0} failed, cuz 'config' is null!", name);
    return;
  }
  // Tested before any entry is made, so an unusable template leaves the list without entries.
  if (!CheckTemplate()) return;
  CreateDropdownElements(defaultElementText);
  // The offset is the label's height plus the group's spacing, downwards: height 40 and spacing 5
  // give y = -45. x is kept.
  const engine::Vector2 p = dropdownRectTransoform->anchoredPosition();
  dropdownRectTransoform->SetAnchoredPosition(
      {p.x, -labelElementRect->rect().height - dropdownVerticalGroup->spacing()});
}

bool CustomDropdown::CheckTemplate() {
  // The template is a builder: look at one copy of it, then throw the copy away.
  engine::GameObject& probe = engine::Instantiate(config->elementPrefab, dropdownContentTransform.Get());
  probe.SetActive(false);
  const bool hasButton = probe.GetComponentInChildren<engine::Button>(true) != nullptr;
  const bool hasText = probe.GetComponentInChildren<engine::Text>(true) != nullptr;
  const bool hasImage = probe.GetComponent<engine::Image>() != nullptr;
  // Destroyed at once rather than later, so the copy is no longer among the list's children when
  // the real entries are added.
  engine::Scenes().DestroyImmediate(&probe);
  if (!hasButton) {
    kLog.Error("Start {0} failed, cuz 'elementPrefab' in 'config' does not have Button component",
               gameObject().name());
    return false;
  }
  if (!hasText) {
    kLog.Error("'elementPrefab' in 'config' does not have Text component");
    return false;
  }
  if (!hasImage) kLog.Warning("'elementPrefab' in 'config' does not have Image component");
  return true;
}

void CustomDropdown::CreateDropdownElements(const std::string& defaultElementText) {
  for (std::size_t i = 0; i < config->elements.size(); ++i) {
    const DropdownElement& element = config->elements[i];
    engine::GameObject& copy = engine::Instantiate(config->elementPrefab, dropdownContentTransform.Get());
    auto* rect = copy.GetComponent<engine::RectTransform>();
    if (!rect) {
      kLog.Error("CreateDropdownElements failed, cuz dropdown element with index {0} has null 'elementRect'!",
                 i);
      // Ends the whole creation, not just this entry; entries made earlier stay in the list and
      // remain usable.
      return;
    }
    auto* button = copy.GetComponentInChildren<engine::Button>(true);
    if (!button) {
      kLog.Error(
          "CreateDropdownElements failed, cuz dropdown element with index {0} has null 'elementButton'!", i);
      return;
    }
    // An entry without a sprite needs no image and keeps whatever the template shows.
    if (element.elementSprite) {
      auto* image = copy.GetComponentInChildren<engine::Image>(true);
      if (!image) {
        kLog.Error(
            "CreateDropdownElements failed, cuz dropdown element with index {0} has null 'elementImage'!", i);
        return;
      }
      image->SetSprite(element.elementSprite);
    }
    auto* text = copy.GetComponentInChildren<engine::Text>(true);
    if (!text) {
      kLog.Error("CreateDropdownElements failed, cuz dropdown element with index {0} has null 'elementText'!",
                 i);
      return;
    }
    text->SetText(element.elementText);
    engine::Ref<engine::RectTransform> entry(rect);
    // The listener holds a reference to the rectangle instead of an index, because every choice
    // can reorder the list. If the rectangle is gone, the click does nothing.
    button->onClick.AddListener([this, entry] {
      if (auto* r = entry.Get()) ChangeLabelElement(r);
    });
    dropDownElements.Add(rect);
    dropDownElementsTexts.Add(text);
    // Must follow both Add calls, as the selection looks the rectangle up in the list. With A, B,
    // C and default B, the order becomes B, A after the second entry and B, A, C at the end.
    // Without a match the label keeps its text.
    if (element.elementText == defaultElementText) ChangeLabelElement(rect);
  }
}

// Applies a choice: copies the entry's text, and its sprite if enabled, to the label, notifies
// subscribers, moves the entry to the front and closes the list. An unknown rectangle is ignored.
void CustomDropdown::ChangeLabelElement(engine::RectTransform* element) {
  const int index = dropDownElements.IndexOf(element);
  if (index < 0) return;
  engine::Text* text = dropDownElementsTexts[index];
  if (auto* label = labelElementImage.Get(); label && changeLabelImage) {
    if (auto* image = element->gameObject().GetComponentInChildren<engine::Image>(true))
      label->SetSprite(image->sprite());
  }
  labelElementText->SetText(text->text());
  // Fired before the reordering and closing, so subscribers find the label already updated but the
  // entries still in their former order.
  OnElementChanged.Fire(text->text());
  // The chosen entry goes to the top, among the list's children and in both lists.
  for (int i = 0; i < dropDownElementsTexts.Count(); ++i) {
    if (dropDownElementsTexts[i]->text() != labelElementText->text()) continue;
    engine::RectTransform* rect = dropDownElements[i];
    engine::Text* t = dropDownElementsTexts[i];
    // Both lists get the same moves to stay parallel: choosing the third of EN, RU, DE gives DE,
    // EN, RU. The loop must stop afterwards, since its indices no longer fit the changed lists.
    dropDownElements.RemoveAt(i);
    dropDownElementsTexts.RemoveAt(i);
    dropDownElements.Insert(0, rect);
    dropDownElementsTexts.Insert(0, t);
    rect->gameObject().SetAsFirstSibling();
    break;
  }
  CloseDropdown();
}

// Does nothing until Setup has found the list's rectangle, whereas closing needs only the object.
void CustomDropdown::OpenDropdown() {
  if (!dropdownRectTransoform || !dropdownObject) return;
  dropdownRectTransoform->SetAnchoredPosition({dropdownRectTransoform->anchoredPosition().x, 0});
  dropdownObject->SetActive(true);
}

void CustomDropdown::CloseDropdown() {
  if (dropdownObject) dropdownObject->SetActive(false);
}

void CustomDropdown::OpenCloseDropdown() {
  if (!dropdownObject) return;
  if (dropdownObject->activeSelf())
    CloseDropdown();
  else
    OpenDropdown();
}

}  // namespace tickle
