#pragma once
// The girl scene ("GirlScene"): one episode's hub (SceneSignature's episode). Its builder makes
// the stack of video layers, the interface over it, the popup and overlap canvases and the
// loading screen, then runs the installers: the scene's signals, the content and backend
// services, the girl-areas and items configuration, the levels info, the episode progress, the
// video services, the spine (root controller, restorer, tutorial starter, informer), the shop,
// the screens, the user panel and the daily reward and, last, the scene starter over the start-up
// modules.
//
// A scene started without a signed-in player (a developer's `--scene GirlScene`) is only the way
// in: it signs in as a guest, reads the episode's record and goes through the girl-scene loading
// manager like the menu would, which loads the scene again.

#include <memory>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "girl_scene/root/GirlSceneRootController.h"

namespace engine {
class CanvasGroup;
}

namespace tickle {

inline constexpr const char* kGirlSceneName = "GirlScene";

// Fills the scene (its builder).
void BuildGirlScene(engine::Scene& scene);

// The areas and items configuration, the levels info, the episode progress and the video
// distributors of the episode in SceneSignature, on `installers`: what the girl-scene loading
// manager asks which idle, checkpoint and win packages to fetch. The girl scene has them; a scene
// whose result changes the progress (a tickle game) needs them too, or its way back would not
// fetch the checkpoint or win video that result makes due.
void AddEpisodeProgressInstallers(engine::GameObject& installers);
// The same for a game scene built by its own builder (its installers on the root "Installers"),
// with the images extractor the items configuration loads its icons through.
void AddEpisodeProgressToGameScene(engine::Scene& scene);

// The scene's signal ids, one CustomSignal each.
class GirlSceneCustomSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override;
};

// The scene's spine: the root controller (queued for injection), the girl-scene canvas group for
// the root only, the restorer with the recovery object the previous scene left (a warning when
// there is none), the tutorial starter, the scene informer and the scene's video player as the
// one the tutorial starter stops.
class GirlSceneInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<GirlSceneRootController> rootController;
  engine::Ref<engine::CanvasGroup> girlSceneCanvasGroup;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

// The way in for a scene started without a signed-in player (see above).
class GirlSceneGuestEntry : public engine::Component, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Start() override;
  bool Failed() const { return failed_; }

 private:
  engine::Routine Run();
  struct Services;
  std::shared_ptr<Services> s_;
  bool failed_ = false;
};

}  // namespace tickle
