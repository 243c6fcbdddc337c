#pragma once
// Drives the scene's touch router from the frame loop once the scene's modules have loaded
// ("SceneModulesLoaded"): each frame with touches it routes them (Update), and once per frame
// after the others it closes the frame (LateUpdate), also in frames without touches. Before the
// signal nothing is routed and no handler's frame is closed; afterwards input stays on for the
// rest of the scene.

#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

namespace tickle {

class InputTouchesHandler;

class InputManager : public engine::Component, public engine::IInjectable, public engine::IInitializable {
 public:
  // touchesInputHandler and the signal "SceneModulesLoaded".
  void Inject(const engine::Resolver& resolver) override;
  // Subscribes to the signal.
  void Initialize() override;

  void Update() override;
  void LateUpdate() override;

  bool IsInputActive() const { return isInputActive; }

 private:
  InputTouchesHandler* touchesInputHandler = nullptr;
  std::vector<engine::Touch> touches;
  bool isInputActive = false;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  engine::Subscription subscription_;
};

}  // namespace tickle
