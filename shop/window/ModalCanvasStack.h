#pragma once
// The scene's modal windows that can stand over one another, each on a canvas of its own (the
// shop window and the energy popup of the hub scenes): the one opened last is drawn on top and
// takes the touches. The canvases keep between them the sorting orders they were built with,
// handed out again by the order of opening, so that nothing above them (the popups, the loading
// screen) is ever passed.

#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace tickle {

class ModalCanvasStack {
 public:
  explicit ModalCanvasStack(std::vector<engine::Ref<engine::Canvas>> canvases);
  // Puts the canvas holding `window` above the stack's others. A window on none of the stack's
  // canvases changes nothing.
  void BringToFront(const engine::GameObject& window);

 private:
  std::vector<engine::Ref<engine::Canvas>> canvases_;  // bottom first
  std::vector<int> orders_;                            // the built orders, ascending
};

// Binds the stack of the canvases the scene's builder sets.
class ModalCanvasStackInstaller : public engine::MonoInstaller {
 public:
  std::vector<engine::Ref<engine::Canvas>> canvases;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
