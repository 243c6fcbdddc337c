#pragma once
// The starters that a scene's container makes at once when the scene has loaded: `SceneStarter`
// (login, menu, girl scene) and `GameStarter` (game scenes). Each asks for fresh balances
// ("CurrenciesBalanceNeedsUpdate"), `SceneStarter` also has the scene's services refresh their
// backend data, and both keep the loading screen up over the scene's loadable modules until their
// mean progress reaches 1; then "SceneModulesLoaded" fires and the screen fades out.
//
// A module that never reaches 1 would hold the screen for ever: once the scene has waited longer
// than the backend retry runner can take (every attempt timing out, with its pauses), the modules
// left are logged and the player goes back to the login scene with "SceneModulesLoadingTimeout".

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/loadable/LoadingModulesWatcher.h"
#include "core/logging/CustomLogger.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "scene_switch/loading/LoadingScreen.h"

namespace tickle {

class CustomSignal;
class LoginSceneLoadingManager;

// The scene services a starter has refresh their backend data (each reports through its own
// module progress).
class IUserPanelDataUpdater {
 public:
  virtual ~IUserPanelDataUpdater() = default;
  virtual void UpdateUserData() = 0;
};
class IEpisodesInfoUpdater {
 public:
  virtual ~IEpisodesInfoUpdater() = default;
  virtual void UpdateEpisodesInfo() = 0;
};
class IEpisodeDataUpdater {
 public:
  virtual ~IEpisodeDataUpdater() = default;
  virtual void UpdateEpisodeData() = 0;
};
class IItemsDataUpdater {
 public:
  virtual ~IItemsDataUpdater() = default;
  virtual void UpdateItemsData() = 0;
};

// The wait of an arriving scene; the time-out outlasts the retry runner's worst case.
class SceneModulesWait {
 public:
  // Seconds of real time: every attempt of the default retry policy timing out, with its pauses,
  // and a margin.
  static double TimeoutSeconds();
};

class AbstractSceneStarter : public engine::Object,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;

 protected:
  // Shows the loading screen over the scene's watcher; done: "SceneModulesLoaded", then hide.
  void LoadSceneModules(const std::string& caller);
  void FireBalanceNeedsUpdate();

 private:
  engine::Routine WatchTimeout();
  engine::Routine PollWithoutScreen(std::function<void()> done);

  LoadingModulesWatcher* watcher = nullptr;
  LoadingScreenController* loadingScreenController = nullptr;
  CustomSignal* sceneModulesLoadedSignal = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdateSignal = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  engine::RoutineHandle timeout;
  bool loaded = false;
};

class SceneStarter : public AbstractSceneStarter {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // Balances, then the user panel, the episodes info, the episode record and the item catalogue
  // (those the scene has), then the loading screen over the scene's modules.
  void Initialize() override;

 private:
  IUserPanelDataUpdater* userPanelController = nullptr;
  IEpisodesInfoUpdater* episodesInfoLoader = nullptr;
  IEpisodeDataUpdater* episodeLevelsInfoLoader = nullptr;
  IItemsDataUpdater* itemsDataService = nullptr;
};

class GameStarter : public AbstractSceneStarter {
 public:
  // Balances (when the signal is bound), then the loading screen over the scene's modules.
  void Initialize() override;
};

// Binds the scene's starter (made at once), and registers the scene's modules into
// the scene's watcher, in the order given by the scene.
template <class Starter>
class StarterInstaller : public engine::MonoInstaller {
 public:
  // The scene's modules, bound in its container; a missing one is skipped with a warning.
  std::vector<std::function<ILoadable*(const engine::Resolver&)>> modules;

  void InstallBindings(engine::Container& c) override {
    auto registered = modules;
    c.Bind<Starter>()
        .FromMethod([registered](const engine::Resolver& r) {
          // The modules go into the watcher before the starter polls it.
          if (auto* watcher = r.TryResolve<LoadingModulesWatcher>())
            for (auto& module : registered)
              if (ILoadable* m = module(r)) watcher->RegisterModule(m);
          return std::make_unique<Starter>();
        })
        .AsSingle()
        .NonLazy();
  }

  // A module bound as T.
  template <class T>
  void Watch() {
    modules.push_back([](const engine::Resolver& r) -> ILoadable* {
      T* module = r.TryResolve<T>();
      if (!module)
        CustomLogger::LogWarning("SceneStarterInstaller", "Watch: no {0} in the scene",
                                 engine::TypeName(typeid(T)));
      return module;
    });
  }
};

using SceneStarterInstaller = StarterInstaller<SceneStarter>;
using GameStarterInstaller = StarterInstaller<GameStarter>;

}  // namespace tickle
