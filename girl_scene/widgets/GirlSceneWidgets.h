#pragma once
// The girl scene's widgets: the hub's user panel (under the scene's interface, so it shows with
// it) and its daily reward (on a canvas of its own over the screens), and the rate-the-app
// prompt. The daily reward is one controller for the whole scene: the root's start flow asks it
// again through `IDailyRewardViews`, and the starter watches the same instance.

#include "engine/scene/Scene.h"
#include "hub/dailyreward/DailyReward.h"
#include "hub/panel/UserPanelBuilder.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// Binds `IDailyRewardViews` to the scene's `DailyRewardController`.
class GirlSceneDailyRewardViewsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

struct GirlSceneWidgets {
  UserPanelObjects panel;
  DailyRewardPanelObjects reward;
};

// Adds the widgets and their installers; call after the backend's installer. The panel's coin,
// crystal and energy buttons open the scene's shop window and energy popup when it has them.
GirlSceneWidgets AddGirlSceneWidgets(engine::Scene& scene, SceneCanvasObjects& canvas,
                                     engine::GameObject& interface, engine::GameObject& installers);

}  // namespace tickle
