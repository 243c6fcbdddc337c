#pragma once
// The episodes record the whole menu is drawn from ("getMainMenuEpisodesInfo"), published on
// "EpisodesInfoRecieved" [EpisodesInfoModels]; fetched at scene start and again on every
// "EpisodesInfoNeedsUpdate". A loadable module: done from the first record on.

#include <string>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "scene_switch/SceneStarters.h"

namespace tickle {

class PlayfabManager;
class LoginSceneLoadingManager;
struct EpisodesInfoModels;

class EpisodesInfoLoader : public engine::Object,
                           public ILoadable,
                           public IEpisodesInfoUpdater,
                           public engine::IInjectable,
                           public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Subscribes to "EpisodesInfoNeedsUpdate" (any payload asks once).
  void Initialize() override;
  // One request; each success fires "EpisodesInfoRecieved" once, in the order answers arrive.
  // An error sends the player back to the login scene with "UpdateEpisodesInfoError".
  void UpdateEpisodesInfo() override;
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "MenuSceneEpisodesDataServiceLoader"; }

 private:
  void OnReceived(const EpisodesInfoModels& record);

  float loadingProgress = 0;
  PlayfabManager* playfabManager = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  CustomSignal* episodesInfoNeedsUpdate = nullptr;
  CustomSignal* episodesInfoRecieved = nullptr;
  engine::Subscription subscription_;
};

// Binds one EpisodesInfoLoader as a single shared instance, also as the scene starter's
// IEpisodesInfoUpdater.
class EpisodesInfoServiceLoaderInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override { BindEpisodesDataServiceLoader(c); }
  static void BindEpisodesDataServiceLoader(engine::Container& c);
};

}  // namespace tickle
