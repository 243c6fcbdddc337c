#pragma once
// Binds the ads of one scene: `AdsManager` (one, made when the container starts) and its own
// `RewardedAdController` and `InterstitialAdController`, injected into the manager only.
// `AdsInitializeService` is bound by the login scene's installer, not here.

#include "engine/scene/SceneManager.h"

namespace tickle {

class AdsControllersInstaller : public engine::MonoInstaller {
 public:
  bool CheckDependencies() override { return true; }
  void InstallBindings(engine::Container& container) override;
  // The same bindings, for a container outside a scene (tests, tools).
  static void Install(engine::Container& container);
};

}  // namespace tickle
