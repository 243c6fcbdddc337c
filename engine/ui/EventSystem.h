#pragma once
// The pointer dispatch: turns the frame's touches into pointer events on UI objects.
//
// It runs every frame at the start (EarlyUpdate, right after the touches are built) while an
// enabled EventSystem component sits on an active object; without one no pointer events are
// sent. Each touch is handled on its own, in the touches' order:
//
// Raycast: the graphic under the pointer is the top-most hit in draw order (Canvas.h): a
// graphic that is enabled, on an active object, a raycast target, under a canvas whose
// GraphicRaycaster is enabled, not below a canvas group that stops blocking raycasts, inside
// every RectMask2D above it, and whose rectangle contains the point (edges included; alpha
// plays no part). Graphics under a canvas group that is not interactable are still hit: they
// stop the touch, but buttons there do not click.
//
// Events, for one pointer (targets are found from the hit object upwards, see EventData.h):
//   Began:  PointerDown to the first object that handles it (or the click handler, if none
//           handles the press, becomes the pressed object); InitializePotentialDrag to the
//           object that handles drags.
//   Moved:  once the pointer is 10 pixels (pixelDragThreshold) from where it was pressed,
//           BeginDrag to the drag handler; from then on Drag every frame it moves. A drag that
//           starts away from the pressed object releases it (PointerUp) and cancels its click.
//   Ended:  PointerUp to the pressed object; PointerClick to it when the release is over the
//           same click handler and no drag took the press; EndDrag to the drag handler when
//           dragging.
//   Canceled: as Ended, without the click.
// When the event system goes away or is disabled during a press, running drags get EndDrag
// and pressed objects PointerUp, without clicks.

#include <map>
#include <vector>

#include "engine/base/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class EventSystem : public UIBehaviour {
 public:
  // The enabled event system on an active object (the first made, when several); null when
  // there is none.
  static EventSystem* current();

  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }

  // Every hit under a screen point, top-most first (see the raycast rule above).
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
  // Whether the finger's pointer is over a UI object that pointers hit, as of this frame.
  bool IsPointerOverGameObject(int pointerId) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int dragThreshold_ = 10;
};

// The engine module behind the event system (made by the first EventSystem enabled).
class PointerDispatch {
 public:
  PointerDispatch();
  PointerDispatch(const PointerDispatch&) = delete;
  PointerDispatch& operator=(const PointerDispatch&) = delete;

  // The pointer data of a finger that is down, or null.
  const PointerEventData* Pointer(int pointerId) const;

  // Called by EventSystem when it is enabled / disabled.
  void Register(EventSystem* system);
  void Unregister(EventSystem* system);
  EventSystem* Current() const;

 private:
  void Process();
  void ProcessPress(PointerEventData& d, bool pressed, bool released, bool canceled);
  void ProcessDrag(PointerEventData& d, int threshold);
  void ReleaseAll();

  std::map<int, PointerEventData> pointers_;
  struct ClickMemory {
    Ref<GameObject> lastPress;
    double time = -1;
    int count = 0;
  };
  std::map<int, ClickMemory> clicks_;
  std::vector<RaycastResult> hits_;
  std::vector<Ref<EventSystem>> systems_;
  Subscription phase_;
};

}  // namespace engine
