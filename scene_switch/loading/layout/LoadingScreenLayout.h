#pragma once
// The loading screen's layout: a canvas of its own above the scene and its popups, a full-screen
// backdrop, the blinking loading text, the progress bar, the warning and the download texts.

#include "scene_switch/loading/LoadingScreen.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// What the installer takes.
using LoadingScreenObjects = LoadingScreenView::Parts;

inline constexpr int kLoadingScreenSortingOrder = 150;

// Builds the screen shown (alpha 1), as a scene starts under it: the starter's request fades it
// out once the scene's modules are done.
LoadingScreenObjects BuildLoadingScreen(engine::Scene& scene, SceneCanvasObjects& sceneCanvas);

// The screen and its installer; the screen runs its fades and its blink itself.
LoadingScreenInstaller& AddLoadingScreen(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                         engine::GameObject& installers);

}  // namespace tickle
