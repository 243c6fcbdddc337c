#pragma once
// The login scene ("LoginScene"): the scene every run starts in and to which other scenes return
// on an unrecoverable error or on log-out. Its builder makes the objects, texts, buttons and
// windows, and the installers that wire the backend client, the privacy window, the connecting
// text and the login flow.

#include <functional>
#include <string>

#include "core/loadable/LoadingModulesWatcher.h"
#include "core/retry/AutoRepeater.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "scene_switch/SceneStarters.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

inline constexpr const char* kLoginSceneName = "LoginScene";
inline constexpr const char* kMenuSceneName = "MenuScene";

class LoginFlowManager;

// The connecting text (for its view only), the version service, the connecting-text model,
// view and controller, the scene loaders and the login flow (made at once). Missing references
// are logged; everything is bound all the same.
class LoginSceneInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::Text> connectingText;
  engine::Ref<engine::Text> bundleNumberText;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// "OnPlayfabLoginCompleted", "SceneModulesLoaded", "LocalizationLoaded".
class LoginSceneCustomSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

void BuildLoginScene(engine::Scene& scene);
// The loading screen, the scene loader, the scene-loading managers (with the menu's when
// `menuLoader`) and the scene starter over the localisation service; the starter's installer is
// returned for the scene's further modules.
SceneStarterInstaller& AddSceneSwitching(engine::Scene& scene, SceneCanvasObjects& canvas,
                                         engine::GameObject& installers, bool menuLoader);
// "MenuScene": its loading screen over an empty scene until the menu exists.
void BuildMenuScene(engine::Scene& scene);

}  // namespace tickle
