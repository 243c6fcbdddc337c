#pragma once
// The scene switches into the three mini-games. Each runs the whole switch of
// AbstractSceneLoadingManager: the loading screen over the bundle manager's progress (restarted at
// 0), scene cleaning, the maintenance gate, the caller's hook and a fresh configuration; then
//   tickle:    the tickle package e{E}z{A}i{I}{h|e} and the game package e{E}z{A}; the tickle model
//              carrier (model and request) and the clip-name tables; signature episode, area,
//              item, Tickle and the mode; "TickleGameScene";
//   explore:   the game package e{E}z{A}; the explore model carrier and the clip-name tables;
//              signature area, item, Explore (the episode stays as the girl scene set it);
//              "ExploreGameScene";
//   free play: the free-play package e{E}z{A}_freeplay; no model, no carrier; signature area,
//              item, Freeplay; "FreeplayGameScene".
// The model is built as soon as the configuration has arrived, so a level the configuration
// cannot give leaves for the login scene with its key before anything is downloaded. A package
// failure leaves with the result's key; neither makes a carrier or touches the signature.
//
// Each call returns at once; the switch ends with the game scene's load or in the login scene.

#include <functional>
#include <memory>

#include "core/config/DictionaryConfig.h"
#include "core/records/StartGameConfig.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

class VideoClipNames;

class TickleGameLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "TickleGameScene";
  // The steps, and the scene's clip-name service whose tables go with the game.
  void Inject(const engine::Resolver& resolver) override;
  void LoadTickleGame(const StartTickleGameConfig& tickleGameConfig,
                      std::function<void()> OnLoadingScreenShow = {});

 private:
  void OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error);
  VideoClipNames* videoClipNames = nullptr;
};

class ExploreGameLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "ExploreGameScene";
  void Inject(const engine::Resolver& resolver) override;
  void LoadExploreGame(const StartGameConfig& gameConfig, std::function<void()> OnLoadingScreenShow = {});

 private:
  void OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error);
  VideoClipNames* videoClipNames = nullptr;
};

class FreeplayGameLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "FreeplayGameScene";
  void LoadFreeplayScene(const StartGameConfig& gameConfig, std::function<void()> OnLoadingScreenShow = {});

 private:
  void OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error);
};

// The carrier templates a scene gives its loaders when it has none of its own: each an object with
// its carrier component (ExploreGameModelTransfer keeps `CalledFromCollection` false).
const TransferPrefabsConfig& DefaultTransferPrefabsConfig();

// Binds the scene's carrier templates (`config`, or the defaults when none is given).
class TransferPrefabsScriptableObjectInstaller : public engine::MonoInstaller {
 public:
  const TransferPrefabsConfig* config = nullptr;
  void InstallBindings(engine::Container& container) override;
};

// Each binds its loader as the scene's single instance, and the default carrier templates unless
// the scene bound its own. The switch's other steps (loading screen, cleaner, gate, configuration,
// packages, the way to the login scene) are the scene's usual bindings.
class TickleGameLoadingManagerInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};
class ExploreGameLoadingManagerInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};
class FreeplaySceneLoadingManagerInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
