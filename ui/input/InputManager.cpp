/*
 * Connects the engine's frame callbacks to the touch router: the signal resolved in Inject sets a
 * flag, and that flag opens both Update and LateUpdate.
 */
#include "ui/input/InputManager.h"

#include "core/definitions/CommonDefinitions.h"
#include "ui/input/InputTouchesHandler.h"

namespace tickle {

void InputManager::Inject(const engine::Resolver& resolver) {
  touchesInputHandler = resolver.Resolve<InputTouchesHandler>();
  onSceneModulesLoadedSignal =
      resolver.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
}

void InputManager::Initialize() {
  if (!onSceneModulesLoadedSignal) return;
  subscription_ = onSceneModulesLoadedSignal->Subscribe(
      CustomDelegate::Owned(*this, [this](const SignalArgs&) { isInputActive = true; }));
}

void InputManager::Update() {
  if (!isInputActive || !touchesInputHandler) return;
  if (engine::Input::touchCount() > 0) {
    touches = engine::Input::touches();
    touchesInputHandler->HandleTouches(touches);
  }
  touches.clear();
}

void InputManager::LateUpdate() {
  // Runs with zero touches too, because the router notices a lifted finger only by its absence
  // from the frame being closed.
  if (isInputActive && touchesInputHandler) touchesInputHandler->CheckTouches();
}

}  // namespace tickle
