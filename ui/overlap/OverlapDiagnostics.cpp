/*
 * Fetches the wait circle for manual tests and, when called, culls list texts by comparing their
 * rectangles with a container's.
 */
#include "ui/overlap/OverlapDiagnostics.h"

#include "engine/base/Debug.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/widgets/RendererExtensions.h"

namespace tickle {

void ManualCircleLoadTests::Inject(const engine::Resolver& resolver) {
  circleWaitController = resolver.TryResolve<CircleWaitController>();
}

void OptimizingScrollRectTests::MakeObjectsInvisible() {
  auto* container = containerOfVisibility.Get();
  if (!container) return;
  for (auto& ref : textsInScrollRect) {
    auto* text = ref.Get();
    if (!text || !text->rectTransform()) continue;
    const bool visible = RendererExtensions::WorldSpaceOverlaps(*text->rectTransform(), *container);
    engine::Debug::Log("Item with nam " + text->gameObject().name() +
                       (visible ? " is visible from main camera" : " is not visible from main camera"));
    // Switched-off texts stay in the list and are tested again on the next call, so one that has
    // moved back into the container is switched on again.
    text->SetEnabled(visible);
  }
}

}  // namespace tickle
