#pragma once
// Tells a handler, after every frame, for each rectangle of a list whether it overlaps a visible
// zone (in world space). The privacy-policy window switches its texts on and off by it.

#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class ContainerElementsVisibilityController : public engine::Object {
 public:
  // (visible, index into the rectangles)
  using ElementChangedVisibilityHandler = std::function<void(bool, int)>;

  // Nothing is owned; the tracking routine is this controller's own and ends with it.
  ContainerElementsVisibilityController(engine::RectTransform* visibleZone,
                                        std::vector<engine::RectTransform*> rectsInContainer);

  // Stores the handler and starts tracking: at the end of every frame the handler is called for
  // every rectangle, in order, changed or not.
  void StartTrackingElementsVisibilityInContainer(
      ElementChangedVisibilityHandler elementChangedVisibilityHandler);
  void StopTrackingElemntsVisibilitInContainer();

 private:
  engine::Routine TrackVisibility();

  engine::Ref<engine::RectTransform> visibleZone;
  engine::RoutineHandle visibilityControlCoroutine;
  std::vector<engine::Ref<engine::RectTransform>> rectsInContainer;
  ElementChangedVisibilityHandler elementChangedVisibilityHandler;
};

}  // namespace tickle
