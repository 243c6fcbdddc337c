/*
 * Turns an Escape press into a synthetic touch spread over two updates: the first searches the UI
 * draw list for a target and puts the finger down, the next lifts it at the same point. Between
 * the two, pressed_ holds that point, so a second press cannot begin until the first has ended.
 */
#include "ui/input/BackKeyPresser.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "ui/input/CustomButton.h"

namespace tickle {

namespace {

// An item at alpha 0.98, say one still fading in, is passed over.
constexpr float kShown = 0.99f;

// The button whose graphic this is, when it takes presses now.
bool TakesPresses(engine::GameObject& object) {
  if (auto* button = object.GetComponent<engine::Button>())
    return button->isActiveAndEnabled() && button->interactable();
  if (auto* area = object.GetComponent<CustomButton>()) return area->isActiveAndEnabled() && area->GetIsEnabled();
  return false;
}

// A hit on a child of the button, such as its label, counts as the button's own and does not block
// it.
bool Within(const engine::GameObject* object, const engine::GameObject& button) {
  return object && (object == &button || object->IsChildOf(button));
}

}  // namespace

bool BackKeyPresser::IsBackButtonName(std::string_view name) {
  if (!name.ends_with("Button")) return false;
  return name.starts_with("Close") || name.starts_with("Back") || name.ends_with("CloseButton") ||
         name.ends_with("BackButton");
}

std::optional<engine::Vector2> BackKeyPresser::WhereToPress() {
  std::vector<engine::UiDrawItem> items;
  engine::UiSystem::Get().CollectDrawList(items);
  std::vector<engine::RaycastResult> hits;
  // Later items are drawn on top: the first that qualifies from the end is the one.
  for (std::size_t i = items.size(); i-- > 0;) {
    const engine::UiDrawItem& item = items[i];
    if (!item.graphic || item.alpha < kShown || !item.interactable) continue;
    engine::GameObject& object = item.graphic->gameObject();
    if (!IsBackButtonName(object.name()) || !TakesPresses(object)) continue;
    const engine::Vector2 local = item.localRect.center();
    const engine::Vector3 world = item.world.MultiplyPoint({local.x, local.y, 0});
    const engine::Vector2 at{world.x, world.y};
    if (item.clipped && !item.clip.Contains(at)) continue;
    // A window drawn over it catches the touch first.
    engine::EventSystem::RaycastAll(at, hits);
    // No hit at all leaves the point usable; a front hit outside the button's tree rules it out.
    if (!hits.empty() && !Within(hits.front().gameObject.Get(), object)) continue;
    return at;
  }
  return std::nullopt;
}

void BackKeyPresser::Update() {
  // The return means an Escape that goes down in the lifting update starts no press.
  if (pressed_) {
    engine::Input::PointerUp(kFingerId, *pressed_);
    pressed_.reset();
    return;
  }
  if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
  if (auto at = WhereToPress()) {
    engine::Input::PointerDown(kFingerId, *at);
    pressed_ = at;
  }
}

}  // namespace tickle
