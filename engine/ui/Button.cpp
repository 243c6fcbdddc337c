/*
 * Handles pointer events for selectable controls: press and release set a flag, and a click
 * reaches the listeners only when the button is active and interactable at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const {
  // A destroyed target counts as unset.
  if (Component* c = targetGraphic_.Get(); c && !c->destroyed()) return static_cast<Graphic*>(c);
  return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

void Selectable::OnPointerDown(PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
