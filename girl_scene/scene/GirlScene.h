#pragma once
// The girl scene ("GirlScene"): one episode's hub (SceneSignature's episode). Its builder makes
// the stack of video layers and the interface over it, then runs the installers: the scene's
// signals, the content and backend services, the girl-areas and items configuration, the levels
// info, the episode progress, the video services and, last, the start-up.
//
// The start-up is `GirlSceneStartUp` for now. It stands in for three pieces that other work
// finishes: the girl-scene loading manager's package step (it fetches the packages that manager
// names for the progress it finds; when the scene came through that manager they are cached and
// cost one size check), the scene starter with its loading screen (it keeps a cover up until the
// registered modules report loaded, then fires "SceneModulesLoaded") and the root controller's
// start flow (the due intro, then the idle loop). A scene started on its own, without the login
// scene before it, signs in as a guest first. Modules that later work adds report loaded through
// `LoadedModuleStandIn`.

#include <memory>
#include <string>
#include <vector>

#include "content/loading/LoadingModulesWatcher.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "loadable/ILoadable.h"

namespace tickle {

inline constexpr const char* kGirlSceneName = "GirlScene";

// Fills the scene (its builder).
void BuildGirlScene(engine::Scene& scene);

// The scene's signal ids, one CustomSignal each.
class GirlSceneCustomSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override;
};

// A start-up module that a later part of the game provides; it reports loaded at once.
class LoadedModuleStandIn : public ILoadable {
 public:
  explicit LoadedModuleStandIn(std::string name) : name_(std::move(name)) {}
  float GetLoadProgress() override { return 1.f; }
  std::string GetModuleName() override { return name_; }

 private:
  std::string name_;
};

class GirlSceneStartUp : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::GameObject> loadingCover;
  engine::Ref<engine::Text> status;

  void Inject(const engine::Resolver& r) override;
  void Start() override;

  // What the start-up has reached, for logs and tests.
  enum class Stage { Starting, LoadingModules, ModulesLoaded, Intro, Idle, Failed };
  Stage CurrentStage() const { return stage_; }
  const LoadingModulesWatcher& Watcher() const { return watcher_; }

 private:
  engine::Routine Run();
  void Say(const std::string& text);

  struct Services;
  std::shared_ptr<Services> s_;
  LoadingModulesWatcher watcher_;
  std::vector<std::unique_ptr<LoadedModuleStandIn>> standIns_;
  Stage stage_ = Stage::Starting;
};

// Binds the start-up after every installer of its modules.
class GirlSceneStarterInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<GirlSceneStartUp> startUp;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
