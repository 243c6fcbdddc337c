/*
 * Connects buttons to the touch handler by wrapping their events in closures that the handler
 * calls on touch-down and touch-up. The closures hold weak references, so one that outlives its
 * button does nothing. The warm-up button takes the same route with a private event whose listener
 * removes the button.
 */
#include "ui/input/CustomButton.h"

#include "engine/scene/SceneManager.h"
#include "ui/input/ExclusiveTouchAreasHandler.h"

namespace tickle {

void CustomButton::RegisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea) {
  if (!exclusiveTouchAreasManager || !exclusiveTouchArea) return;
  // The area passed in decides the kind of registration, not the object the method is called on.
  auto* button = dynamic_cast<CustomButton*>(exclusiveTouchArea);
  if (!button) {
    exclusiveTouchAreasManager->RegisterExclusiveArea(exclusiveTouchArea);
    return;
  }
  engine::Ref<CustomButton> ref(button);
  exclusiveTouchAreasManager->RegisterCustomButton(exclusiveTouchArea,
                                                   CustomOnClickHandlers{[ref] {
                                                                           if (auto* b = ref.Get())
                                                                             b->onClick.Invoke();
                                                                         },
                                                                         [ref] {
                                                                           if (auto* b = ref.Get())
                                                                             b->onTouchUp.Invoke();
                                                                         }});
}

void FakeExclusiveTouchArea::Setup() {
  isEnabled = true;
  // Start is empty, so isInitialized stays false and OnEnable does not replace this point with a
  // computed rectangle.
  areaMargins = ExclusiveTouchAreaMargins{0, 0, 0, 0};
  HierarchyIndexKey key;
  key.valid = true;
  // Wins over areas under canvases with a sorting order below 999; the empty path loses to a
  // longer one at 999.
  key.sortingOrder = 999;
  SetHierarchyIndex(std::move(key));
  // A fresh event drops the listener of an earlier Setup, so one press runs Remove once.
  clickEvent_ = engine::ListenerEvent<>();
  engine::Ref<FakeExclusiveTouchArea> self(this);
  clickEvent_.AddListener([self] {
    if (auto* s = self.Get()) s->Remove();
  });
  if (!exclusiveTouchAreasManager) return;
  exclusiveTouchAreasManager->RegisterCustomButton(this, CustomOnClickHandlers{[self] {
                                                                                 if (auto* s = self.Get())
                                                                                   s->clickEvent_.Invoke();
                                                                               },
                                                                               nullptr});
}

void FakeExclusiveTouchArea::Remove() {
  if (exclusiveTouchAreasManager) exclusiveTouchAreasManager->UnregisterCustomButton(this);
  isEnabled = false;
  engine::Destroy(&gameObject());
}

}  // namespace tickle
