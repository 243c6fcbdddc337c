#pragma once
// Pointer events of the UI: the data of one pointer, the handler interfaces a component
// implements to receive them, and the helpers that deliver them.
//
// An event goes to a target object: every active, enabled component on it that implements the
// handler receives it, in component order. Which object is the target is decided by the
// dispatch (EventSystem.h): the nearest object, from the hit object upwards, that has a
// handler for the event.

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct RaycastResult {
  Ref<GameObject> gameObject;  // the graphic's object
  int depth = 0;               // position in the draw order (higher is on top)
  int sortingOrder = 0;        // of the graphic's canvas unit
  Vector2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  int pointerId = 0;  // the finger id
  Vector2 position;   // screen pixels, origin bottom-left
  Vector2 delta;      // since the last event of this pointer
  Vector2 pressPosition;
  double clickTime = 0;  // unscaled time of the last press
  int clickCount = 0;    // presses in a row on the same object, each within 0.3 s of the last
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // the object under the pointer
  Ref<GameObject> pointerPress;     // the object that received the press (or takes the click)
  Ref<GameObject> rawPointerPress;  // the object hit when pressed
  Ref<GameObject> pointerDrag;      // the object that receives drag events
  bool used = false;
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

namespace ExecuteEvents {
// True when an active, enabled component of `object` implements Handler.
template <class Handler>
bool CanHandle(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  for (auto& c : object.components())
    if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
  return false;
}
// The object itself or its nearest ancestor that can handle the event; null when none.
template <class Handler>
GameObject* GetEventHandler(GameObject* object) {
  for (GameObject* g = object; g; g = g->parent())
    if (CanHandle<Handler>(*g)) return g;
  return nullptr;
}
// Delivers to every handling component of `object`; false when none handled it. A handler may
// destroy or deactivate the object: the remaining components are then skipped.
template <class Handler, class F>
bool Execute(GameObject* object, F&& call) {
  if (!object) return false;
  Ref<GameObject> alive(object);
  std::vector<Ref<Component>> targets;
  for (auto& c : object->components())
    if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
  bool handled = false;
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!alive || !c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<Handler*>(c));
    handled = true;
  }
  return handled;
}
// Delivers to the first object from `object` upwards that can handle it; that object or null.
template <class Handler, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
  GameObject* target = GetEventHandler<Handler>(object);
  if (target) Execute<Handler>(target, std::forward<F>(call));
  return target;
}
}  // namespace ExecuteEvents

}  // namespace engine
