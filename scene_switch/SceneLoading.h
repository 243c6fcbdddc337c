#pragma once
// The scene-switch pipeline. Every change of scene but the return to the login scene runs it:
//   1. a new watcher of the module the loading bar follows;
//   2. the loading screen shows; nothing else happens until it is fully visible;
//   3. the scene is cleaned (assets by key released, every tween killed, spent model carriers
//      destroyed);
//   4. the maintenance gate; a refusal leaves for the login scene with its reason;
//   5. the caller's hook (it stops the scene's video and music);
//   6. the game configuration, downloaded anew (girl scene and game scenes);
//   7. the target's bundle packages;
//   8. the carriers and the scene signature, then the asynchronous single-mode load.
// Each step is started by the previous one's callback. Every failure ends in the login scene with
// a message key of its own; the way there (`LoginSceneLoadingManager::LoadLoginScene`) unloads
// every bundle with what was loaded from it and loads "LoginScene" without a loading screen.
//
// The managers belong to the scene that asks for the switch and end with it: a step whose scene
// has gone (its answer arrived late) does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/configuration/IServerConfigurationResolver.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "online/signin/LogOutService.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

class CanAccessGameOnMaintainHelper;
class IAddressablesCleaner;
class LocalizationService;
class MaintainGameAccessError;
class VideoClipNames;
struct TransferPrefabsConfig;

// The message keys of the ways a switch could otherwise hang.
struct SceneSwitchErrorKeys {
  static constexpr const char* WrongEpisode = "SceneSwitchWrongEpisode";
  static constexpr const char* NoIdleVideo = "SceneSwitchNoIdleVideo";
  static constexpr const char* HookFailed = "SceneSwitchHookFailed";
  static constexpr const char* ModulesTimeout = "SceneModulesLoadingTimeout";
  static constexpr const char* MissingService = "SceneSwitchMissingService";
};

// The pending critical-error text of the login scene: the already localised message that the
// login scene shows once on arrival (it takes and empties it). Empty at process start.
struct LoginErrorMessage {
  static std::string LocalizedErrorMessage;
};

// Loads a scene asynchronously in single mode and reports the load's progress as a module.
class AsyncSceneLoader : public engine::Object, public ILoadable {
 public:
  // Progress 0, then the load starts in this frame; the progress follows it, 1 when done. A load
  // this loader asked for that has not activated yet is dropped: only the latest scene loads.
  void LoadScene(const std::string& newSceneName);
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "AsyncSceneLoader"; }

 private:
  engine::Routine Load(std::string newSceneName);

  std::shared_ptr<engine::AsyncOperation> sceneLoadingOperation;
  engine::RoutineHandle routine;
  float loadingProgress = 0;
};

// Cleans the scene before a switch, in this order: every asset loaded by key is released, every
// tween is killed, the game-model carriers of earlier switches (keep mark clear) are destroyed.
class SceneSelfCleaner : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void StartSceneCleaning();

 private:
  IAddressablesCleaner* addressablesCleaner = nullptr;
};

// Frees what nothing uses any more when it starts.
class MemoryCleaner : public engine::Component {
 public:
  void Start() override;
};

class LoginSceneLoadingManager;

class AbstractSceneLoadingManager : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& resolver) override;

  // The maintenance gate; exactly one of the two runs, once.
  void CanAccessGameOnMaintain(std::function<void()> canAccessHandler,
                               std::function<void(const MaintainGameAccessError&)> cannotAccessHandler);
  // Logs the refusal and goes back to the login scene with its reason as the message key.
  virtual void DefaultCannotAccessHandler(const MaintainGameAccessError& maintainGameAccessError);

 protected:
  // Every dependency but the way out to the login scene.
  void InjectSteps(const engine::Resolver& resolver);
  // Steps 1-4: a watcher of `module` (reset first when `resetModule`), the loading screen for
  // `caller`; once visible the scene cleaning and the gate; allowed: `onAllowed`.
  void StartSwitch(const std::string& caller, ILoadable* module, bool resetModule,
                   std::function<void()> onAllowed);
  // Step 5: the hook, when there is one; one that throws leaves for the login scene (false).
  bool RunHook(const std::string& title, const std::function<void()>& hook);
  void SceneCleaning();
  // Downloads the configuration anew; a download given up (the resolver bounds its wait) leaves
  // for the login scene with the resolver's key.
  void UpdateConfig(std::function<void()> onLoadCompleted);
  // Makes every bundle of the named packages present. Episode 0, a package list that cannot be
  // had and a failed package request each leave for the login scene with their key (a package
  // failure through `errorHandler`).
  void LoadScenePackages(int episodeNumber, std::vector<std::string> bundlePackageNames,
                         std::function<void(const AssetBundlePackageLoaderResult&)> errorHandler,
                         std::function<void()> allLoadingMethodsCompleted);
  // Leaves for the login scene with `key` (logged under `title` with `reason`).
  void FailToLogin(const std::string& title, const std::string& reason, const std::string& key);
  void LoadTargetScene(const std::string& sceneName);

  IServerConfigurationResolver* resolver = nullptr;
  const TransferPrefabsConfig* transferPrefabsConfig = nullptr;
  IAssetBundleManager* assetBundleLoader = nullptr;
  AsyncSceneLoader* asyncSceneLoader = nullptr;
  SceneSelfCleaner* sceneSelfCleaner = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  LoadingScreenController* loadingScreenController = nullptr;
  CanAccessGameOnMaintainHelper* canAccessGameOnMaintainHelper = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
};

class LoginSceneLoadingManager : public AbstractSceneLoadingManager, public ILoginSceneReturn {
 public:
  static constexpr const char* kSceneName = "LoginScene";
  void Inject(const engine::Resolver& resolver) override;
  // With a message: stores its text, localised now, for the login scene (a later text replaces
  // an unread one). Then every bundle is unloaded with what was loaded from it, packaged assets
  // nothing holds are dropped, and "LoginScene" loads.
  void LoadLoginScene(std::optional<LocalizedMessage> errorLocalizedMessage);
  // The log-out's way back: no message.
  void LoadLoginScene() override { LoadLoginScene(std::nullopt); }

 private:
  LocalizationService* localizationService = nullptr;
};

class MenuSceneLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "MenuScene";
  // The short switch: the loading bar follows the scene load; after the gate the hook runs, the
  // signature becomes the menu's (episode 0, area 0, item -1) and "MenuScene" loads.
  void LoadMenu(std::function<void()> OnLoadingScreenShowed = {});
};

// What the girl scene's progress says about an episode's videos (the girl scene binds them).
class IEpisodeIdleVideoDistributor {
 public:
  virtual ~IEpisodeIdleVideoDistributor() = default;
  // 1 to 4; -1 when the episode index lies outside the idle-video table.
  virtual int GetEpisodeIdleNumber(int episodeIndex) = 0;
};
class ICheckpointVideosDistributor {
 public:
  virtual ~ICheckpointVideosDistributor() = default;
  // 0 none, 1 past half, 2 past 80 %.
  virtual int GetCheckpointNumber() = 0;
};
class IWinEpisodeVideoDistributor {
 public:
  virtual ~IWinEpisodeVideoDistributor() = default;
  virtual bool IsReachedEpisodeEnd() = 0;
};

class GirlSceneLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "GirlScene";
  void Inject(const engine::Resolver& resolver) override;
  // The episode's switch: configuration, then the packages of the episode and of the videos its
  // progress selects, the clip-name carrier, the signature (episode, area 0, item -1), "GirlScene".
  void LoadGirlScene(int episodeNumber, std::function<void()> OnLoadingScreenShow = {});
  // The package names for episode N, in order (episode, idle, checkpoint, win); none when the
  // idle distributor has no video for the episode.
  std::optional<std::vector<std::string>> BuildPackageNames(int episodeNumber);

 private:
  void OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error);

  ICheckpointVideosDistributor* checkpointVideoDistributor = nullptr;
  IEpisodeIdleVideoDistributor* episodeIdleVideoDistributor = nullptr;
  IWinEpisodeVideoDistributor* winEpisodeVideoDistributor = nullptr;
  VideoClipNames* videoClipNames = nullptr;
};

// ---- installers ----

// The scene's AsyncSceneLoader, SceneSelfCleaner, LoginSceneLoadingManager, and the menu and girl-scene
// loaders that the scene asks for (each unless already bound).
class SceneLoadingManagersInstaller : public engine::MonoInstaller {
 public:
  bool menuLoader = false;
  bool girlSceneLoader = false;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
