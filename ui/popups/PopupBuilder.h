#pragma once
// The scene's popup canvas as its editor would have made it: a canvas above the scene's with a
// dimming blocker (an exclusive touch area, so touches on a popup never reach the gesture
// recogniser), the window with the four layouts and their buttons wired to the PopupManager, and
// the PopupInstaller that binds the manager.

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// Binds the scene's PopupManager (a single instance, the given component).
class PopupInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<PopupManager> popUpManager;
  void InstallBindings(engine::Container& container) override;
};

struct PopupObjects {
  SceneCanvasObjects canvas;
  PopupManager* manager = nullptr;
  engine::Button *infoOk = nullptr, *dialogOk = nullptr, *dialogCancel = nullptr, *buyOk = nullptr,
                 *buyCancel = nullptr, *choiceLeft = nullptr, *choiceRight = nullptr, *close = nullptr;
};

// The popup canvas at `sortingOrder`, fitted with the scene canvas.
PopupObjects BuildPopupCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, int sortingOrder = 100);

}  // namespace tickle
