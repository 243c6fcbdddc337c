/*
 * Polls a fixed list of rectangles against one zone in an endless routine and hands each result to
 * the stored handler. Starting again replaces both handler and routine; stopping ends the routine
 * and drops the handler.
 */
#include "ui/widgets/ContainerElementsVisibilityController.h"

#include "ui/widgets/RendererExtensions.h"

namespace tickle {

ContainerElementsVisibilityController::ContainerElementsVisibilityController(
    engine::RectTransform* visibleZone, std::vector<engine::RectTransform*> rects)
    : visibleZone(visibleZone) {
  for (auto* r : rects) rectsInContainer.emplace_back(r);
}

void ContainerElementsVisibilityController::StartTrackingElementsVisibilityInContainer(
    ElementChangedVisibilityHandler handler) {
  elementChangedVisibilityHandler = std::move(handler);
  StopRoutine(visibilityControlCoroutine);
  visibilityControlCoroutine = StartRoutine(TrackVisibility());
}

void ContainerElementsVisibilityController::StopTrackingElemntsVisibilitInContainer() {
  StopRoutine(visibilityControlCoroutine);
  elementChangedVisibilityHandler = nullptr;
}

engine::Routine ContainerElementsVisibilityController::TrackVisibility() {
  for (;;) {
    co_await engine::EndOfFrame();
    auto* zone = visibleZone.Get();
    // A missing zone only skips this frame; tracking goes on.
    if (!zone) continue;
    for (std::size_t i = 0; i < rectsInContainer.size(); ++i) {
      auto* rect = rectsInContainer[i].Get();
      // A missing rectangle is skipped but keeps its slot, so the handler's indices still match
      // the list given to the constructor.
      if (!rect || !elementChangedVisibilityHandler) continue;
      elementChangedVisibilityHandler(RendererExtensions::WorldSpaceOverlaps(*rect, *zone),
                                      static_cast<int>(i));
    }
  }
}

}  // namespace tickle
