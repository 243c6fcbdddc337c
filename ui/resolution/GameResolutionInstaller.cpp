/*
 * Creates or finds the screen-fitting objects and binds each as a single instance.
 * CheckDependencies refreshes the fitter list that InstallBindings later hands to WorkspaceFitter,
 * so it has to run first. The camera and workspace parts are skipped when their references are
 * null.
 */
#include "ui/resolution/GameResolutionInstaller.h"

#include <memory>

#include "core/logging/CustomLogger.h"

namespace tickle {

bool GameResolutionInstaller::CheckDependencies() {
  if (!workspaceRectTransforms.empty()) {
    aspectRatioFitters.clear();
    // A null rectangle still adds a null entry, so both lists keep matching indices.
    for (auto* rect : workspaceRectTransforms)
      aspectRatioFitters.push_back(rect ? rect->GetComponent<engine::AspectRatioFitter>() : nullptr);
  }
  if (!canvasRect) {
    CustomLogger::LogError("GameResolutionInstaller", "CheckDependencies 'canvasRect' is null!");
    return false;
  }
  return true;
}

void GameResolutionInstaller::InstallBindings(engine::Container& container) {
  auto owned = std::make_unique<GameResolutionManager>();
  // The raw pointer is taken before ownership moves into the container, because injection is
  // queued afterwards.
  GameResolutionManager* manager = owned.get();
  container.Bind<GameResolutionManager, ICanvasResolutionInfo>().FromInstance(std::move(owned)).AsSingle();
  container.QueueForInject(*manager);

  container.Bind<InviewCanvasManager>()
      .FromMethod([rect = canvasRect](const engine::Resolver&) {
        return std::make_unique<InviewCanvasManager>(rect);
      })
      .AsSingle();

  if (mainCamera) {
    auto* cameraManager = mainCamera->GetComponent<CameraManager>();
    // A CameraManager already on the camera is reused, as a second one would destroy the camera's
    // object in its Awake.
    if (!cameraManager) cameraManager = &mainCamera->gameObject().AddComponent<CameraManager>();
    container.Bind<CameraManager>().FromInstance(cameraManager).AsSingle();
  }

  if (workspaceFitterOwner) {
    auto& fitter = workspaceFitterOwner->gameObject().AddComponent<WorkspaceFitter>();
    fitter.Setup(workspaceRectTransforms, aspectRatioFitters, deadZoneFirstImageLines,
                 deadZoneSecondImageLines);
    container.Bind<WorkspaceFitter>().FromInstance(&fitter).AsSingle();
    container.QueueForInject(fitter);
  }
}

}  // namespace tickle
