#pragma once
// The scene installer of input: a scene object "InputManager" with its InputManager, the touch
// router and the exclusive-touch-areas handler (first in the chain), all bound as single
// instances, and the scene's active touch areas queued for injection.

#include "engine/scene/SceneManager.h"

namespace tickle {

class InputSystemInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;

  void BindInputManager(engine::Container& container);
  void BindTouchHandlers(engine::Container& container);
  void BindExclusiveTouchAreaInjection(engine::Container& container);
};

// Sends two synthetic touches through the whole input path in the scene's first frames (at screen
// (0, 0), then at the screen's centre), aimed at a temporary invisible button that is removed
// when pressed, and in any case once the warm-up ends.
class InputSystemPerformanceInstaller : public engine::MonoInstaller {
 public:
  // The template carrying a FakeExclusiveTouchArea (what the editor would set).
  const engine::Prefab* fakeExclusiveTouchAreaPrefab = nullptr;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;

 private:
  class InputTouchesHandler* touchesInputHandler = nullptr;
  class GameResolutionManager* gameResolutionManager = nullptr;
  engine::Container* container_ = nullptr;
};

}  // namespace tickle
