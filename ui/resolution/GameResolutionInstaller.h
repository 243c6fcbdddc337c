#pragma once
// The scene installer of screen fitting: binds the scene's GameResolutionManager (also as
// ICanvasResolutionInfo), the InviewCanvasManager of the canvas, the main camera's CameraManager
// and the WorkspaceFitter it adds to `workspaceFitterOwner`'s object.

#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "ui/resolution/CameraManager.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"

namespace tickle {

class GameResolutionInstaller : public engine::MonoInstaller {
 public:
  // What the scene's editor would set.
  engine::Component* workspaceFitterOwner = nullptr;
  engine::Camera* mainCamera = nullptr;
  engine::RectTransform* canvasRect = nullptr;
  std::vector<engine::RectTransform*> workspaceRectTransforms;
  std::vector<engine::Image*> deadZoneFirstImageLines;
  std::vector<engine::Image*> deadZoneSecondImageLines;
  std::vector<engine::AspectRatioFitter*> aspectRatioFitters;

  // Takes the workspace rectangles' aspect-ratio fitters; a missing canvas rectangle is an error
  // and binds nothing.
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
