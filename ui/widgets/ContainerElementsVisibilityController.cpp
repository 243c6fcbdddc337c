#include "ui/widgets/ContainerElementsVisibilityController.h"

#include "ui/widgets/RendererExtensions.h"

namespace tickle {

ContainerElementsVisibilityController::ContainerElementsVisibilityController(
    engine::Component* owner, engine::RectTransform* visibleZone, std::vector<engine::RectTransform*> rects)
    : owner(owner), visibleZone(visibleZone) {
  for (auto* r : rects) rectsInContainer.emplace_back(r);
}

ContainerElementsVisibilityController::~ContainerElementsVisibilityController() {
  StopTrackingElemntsVisibilitInContainer();
}

void ContainerElementsVisibilityController::StartTrackingElementsVisibilityInContainer(
    ElementChangedVisibilityHandler handler) {
  elementChangedVisibilityHandler = std::move(handler);
  if (auto* o = owner.Get()) {
    o->StopRoutine(visibilityControlCoroutine);
    visibilityControlCoroutine = o->StartRoutine(TrackVisibility(this));
  }
}

void ContainerElementsVisibilityController::StopTrackingElemntsVisibilitInContainer() {
  if (auto* o = owner.Get()) o->StopRoutine(visibilityControlCoroutine);
  elementChangedVisibilityHandler = nullptr;
}

engine::Routine ContainerElementsVisibilityController::TrackVisibility(
    ContainerElementsVisibilityController* self) {
  for (;;) {
    co_await engine::EndOfFrame();
    auto* zone = self->visibleZone.Get();
    if (!zone) continue;
    for (std::size_t i = 0; i < self->rectsInContainer.size(); ++i) {
      auto* rect = self->rectsInContainer[i].Get();
      if (!rect || !self->elementChangedVisibilityHandler) continue;
      self->elementChangedVisibilityHandler(RendererExtensions::WorldSpaceOverlaps(*rect, *zone),
                                            static_cast<int>(i));
    }
  }
}

}  // namespace tickle
