#pragma once
// Buttons: an engine button fires onClick when a pointer is pressed and released on it (the
// press and the release reaching the same button, without a drag in between), while it is
// active, enabled and interactable (its own flag and every canvas group above it).

#include "engine/ui/EventData.h"
#include "engine/ui/ListenerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  // The graphic that receives touches for the selectable (by default the object's own).
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  // True between a press on it and the release.
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override { pointerDown_ = false; }

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  Ref<Component> targetGraphic_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  using ButtonClickedEvent = ListenerEvent<>;
  ButtonClickedEvent onClick;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
