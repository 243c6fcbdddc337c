#pragma once
// Diagnostic components of the wait circle's scene setups.

#include <vector>

#include "engine/di/Container.h"
#include "engine/ui/Text.h"

namespace tickle {

class CircleWaitController;

// Holds the scene's wait circle for manual tests; does nothing by itself.
class ManualCircleLoadTests : public engine::Component, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  CircleWaitController* circleWaitController = nullptr;
};

// Switches the texts of a scroll list on only where they overlap the visible container, telling
// the engine's console about each.
class OptimizingScrollRectTests : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Text>> textsInScrollRect;
  engine::Ref<engine::RectTransform> containerOfVisibility;

  void MakeObjectsInvisible();
};

}  // namespace tickle
