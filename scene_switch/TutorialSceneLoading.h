#pragma once
// The switches into the two tutorial scenes, and the tutorial model they carry. Both start the
// tutorial scene with the game package of area 1 of the current episode and a signature of area
// 1 and item -1, whatever area the player came from; the selection the player came from travels
// in the `TutorialModel` so the tutorial can send the player back to it. No game configuration is
// downloaded. The explore tutorial's switch skips the maintenance gate.

#include <functional>

#include "core/records/StartGameConfig.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/TutorialLoaders.h"

namespace tickle {

// What both tutorial switches share: the clip names, the way out and the package step.
class AbstractTutorialLoadingManager : public AbstractSceneLoadingManager {
 public:
  void Inject(const engine::Resolver& resolver) override;

 protected:
  // The game package of area 1 of the signature's episode; then the clip-name carrier, the
  // tutorial-model carrier from `gameConfig`, area 1 and item -1 in the signature, the scene.
  void LoadTutorialPackagesAndScene(const char* title, const StartGameConfig& gameConfig,
                                    const char* sceneName);

 private:
  VideoClipNames* videoClipNames = nullptr;
};

class TickleGameTutorialLoadingManager : public AbstractTutorialLoadingManager,
                                         public ITickleGameTutorialLoader {
 public:
  static constexpr const char* kSceneName = "TickleGameTutorialScene";
  // Loading screen, scene cleaning, the maintenance gate, the hook, the package, the carriers and
  // the scene.
  void LoadTickleGameTutorial(const StartGameConfig& gameConfig,
                              std::function<void()> OnLoadingScreenShow) override;
};

class ExploreGameTutorialLoadingManager : public AbstractTutorialLoadingManager,
                                          public IExploreGameTutorialLoader {
 public:
  static constexpr const char* kSceneName = "ExploreGameTutorialScene";
  // As the tickle tutorial's switch, without the maintenance gate.
  void LoadExploreGameTutorial(const StartGameConfig& gameConfig,
                               std::function<void()> OnLoadingScreenShow) override;
};

// Binds both tutorial loaders, also as ITickleGameTutorialLoader and IExploreGameTutorialLoader
// (each unless already bound).
class TutorialLoadingManagersInstaller : public engine::MonoInstaller {
 public:
  bool tickleTutorialLoader = true;
  bool exploreTutorialLoader = true;
  void InstallBindings(engine::Container& container) override;
};

// Binds the live carrier's TutorialModel as the scene's single one; without a carrier nothing is
// bound (the scene's flow then leaves for the login scene).
class TutorialModelInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
