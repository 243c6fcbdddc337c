#pragma once
// The installers of the wait circle, the overlap screen and the download bar, and the builder of
// their canvas (what the scene's editor would have made).

#include <memory>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/scene/SceneManager.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/overlap/OverlapScreenController.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// Binds the three components (the bar also as ILoadingTextProgress under the id
// "LoadingBarTextProgressController"); missing ones are logged and the rest is bound regardless.
class OverlapScreenInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<OverlapScreenController> overlapScreenController;
  engine::Ref<LoadingBarController> loadingBarController;
  engine::Ref<CircleWaitController> circleWaitController;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// Makes the wait circle's turning sequence (eight 45-degree jumps, 0.1 s apart) and binds it
// under the id "CircleWaitAnimationTweenSequence".
class CircleWaitControllerAnimationInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::Component> owner;
  engine::Ref<engine::RectTransform> circleRect;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
  // The sequence on `owner`; without `circleRect` it has no steps.
  std::unique_ptr<AnimationTweenSequence> CreateCircleWaitAnimation();
};

struct OverlapObjects {
  SceneCanvasObjects canvas;
  OverlapScreenController* overlap = nullptr;
  CircleWaitController* circle = nullptr;
  LoadingBarController* bar = nullptr;
};

// The overlap canvas at `sortingOrder` (above the popups by default), fitted with the scene
// canvas: the dimming layer with its exclusive touch area, the wait circle in the middle and the
// download bar below it, with both installers.
OverlapObjects BuildOverlapCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                  int sortingOrder = 200);

}  // namespace tickle
