/*
 * Moves the player between scenes as a chain of callbacks, in which each step starts the next only
 * on success. StartSwitch opens the chain, the menu and girl managers supply what follows the
 * gate, and LoadTargetScene ends it. Failures converge on FailToLogin, which hands a message key
 * to the login manager and starts no further step. The managers share the injected services of the
 * base class, and the error text crosses the scene change in a static string.
 */
#include "scene_switch/SceneLoading.h"

#include <exception>

#include "core/logging/CustomLogger.h"
#include "core/records/SceneSignature.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "delivery/transfers/Transfers.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Resources.h"
#include "engine/tween/Tween.h"
#include "media/clips/VideoClipNames.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

// Static storage outlives the scene that writes it, which is how the text reaches the login scene.
std::string LoginErrorMessage::LocalizedErrorMessage;

namespace {
constexpr std::string_view kAbstractTitle = "AbstractSceneLoadingManager";

// Frees what the last scene loaded: packaged assets that nothing holds any more. (Memory held by
// nothing else is freed as its last holder lets go; there is no collector to run.)
void UnloadUnusedAssets() { engine::Res().UnloadUnusedAssets(); }
}  // namespace

// ---- AsyncSceneLoader ----

void AsyncSceneLoader::LoadScene(const std::string& newSceneName) {
  loadingProgress = 0;
  // The old routine stops first because it works on the same operation member that is cancelled
  // and reset below.
  StopRoutine(routine);
  // The latest request replaces a load still pending: the engine would otherwise activate both,
  // one after the other, and the first arrival would take what was meant for the last.
  if (sceneLoadingOperation && engine::Scenes().CancelLoad(sceneLoadingOperation))
    CustomLogger::LogWarning("AsyncSceneLoader", "LoadScene {0} replaces the pending load of {1}",
                             newSceneName, sceneLoadingOperation->sceneName());
  sceneLoadingOperation.reset();
  routine = StartRoutine(Load(newSceneName));
}

// The name is taken by value so that the coroutine owns its copy; a reference could dangle after
// the first suspension.
engine::Routine AsyncSceneLoader::Load(std::string newSceneName) {
  sceneLoadingOperation = engine::Scenes().LoadSceneAsync(newSceneName);
  if (!sceneLoadingOperation) co_return;  // an unknown scene, logged by the engine
  sceneLoadingOperation->allowSceneActivation = true;
  for (;;) {
    // Completion is tested before progress is copied, so the last value published is exactly 1.
    // Dropping the operation here means that a later LoadScene finds nothing to cancel.
    if (sceneLoadingOperation->isDone()) {
      loadingProgress = 1;
      sceneLoadingOperation.reset();
      co_return;
    }
    loadingProgress = sceneLoadingOperation->progress();
    co_await engine::NextFrame();
  }
}

// ---- cleaning ----

void SceneSelfCleaner::Inject(const engine::Resolver& r) {
  addressablesCleaner = r.TryResolve<IAddressablesCleaner>();
}

void SceneSelfCleaner::StartSceneCleaning() {
  // A missing cleaner costs only the release of assets by key; tweens and old carriers are still
  // dealt with below.
  if (addressablesCleaner)
    addressablesCleaner->ReleaseAll();
  else
    CustomLogger::LogWarning("SceneSelfCleaner", "StartSceneCleaning 'addressablesCleaner' is null!");
  engine::Tweens().KillAll();
  // Carriers of this switch do not exist yet: only earlier switches' carriers go here.
  for (auto* explore : engine::FindObjectsOfType<ExploreGameModelTransfer>(true))
    if (!explore->IsUndestroyedMark()) engine::Destroy(&explore->gameObject());
  for (auto* tickle : engine::FindObjectsOfType<TickleGameModelTransfer>(true))
    if (!tickle->IsUndestroyedMark()) engine::Destroy(&tickle->gameObject());
}

void MemoryCleaner::Start() { UnloadUnusedAssets(); }

// ---- AbstractSceneLoadingManager ----

void AbstractSceneLoadingManager::Inject(const engine::Resolver& r) {
  InjectSteps(r);
  // The way out is resolved here and not in InjectSteps, because the login manager shares those
  // steps but is itself the way out.
  loginSceneLoadingManager = r.TryResolve<LoginSceneLoadingManager>();
}

void AbstractSceneLoadingManager::InjectSteps(const engine::Resolver& r) {
  // Each step that lacks its service says so and leaves for the login scene.
  r.Optional(resolver, assetBundleLoader, asyncSceneLoader, sceneSelfCleaner, bundlePackagesLoader,
             loadingScreenController, canAccessGameOnMaintainHelper);
  transferPrefabsConfig = r.TryResolve<TransferPrefabsConfig>();
  loadingTextProgress = r.TryResolve<ILoadingTextProgress>(LoadingScreenInstaller::kTextProgressId);
}

void AbstractSceneLoadingManager::CanAccessGameOnMaintain(
    std::function<void()> canAccessHandler,
    std::function<void(const MaintainGameAccessError&)> cannotAccessHandler) {
  // A missing helper counts as a refusal with a default error: the gate stays closed, and the
  // caller still gets an answer instead of waiting behind the loading screen.
  if (!canAccessGameOnMaintainHelper) {
    CustomLogger::LogError(kAbstractTitle,
                           "CanAccessGameOnMaintain failed, cuz 'canAccessGameOnMaintainHelper' is null!");
    if (cannotAccessHandler) cannotAccessHandler(MaintainGameAccessError());
    return;
  }
  canAccessGameOnMaintainHelper->GetCanAccessGame(std::move(canAccessHandler),
                                                  std::move(cannotAccessHandler));
}

void AbstractSceneLoadingManager::DefaultCannotAccessHandler(const MaintainGameAccessError& error) {
  CustomLogger::LogError(kAbstractTitle,
                         "CanAccessGameOnMaintainHelper::CannotAccessHandler game access error. Reason: {0}",
                         error.Reason());
  // The reason is left empty because the refusal was logged just above; FailToLogin logs only a
  // reason that has text.
  FailToLogin(std::string(kAbstractTitle), "", error.Reason());
}

// The common exit for failed steps. It only starts the return to the login scene, so a caller must
// return straight after it or the switch would carry on alongside.
void AbstractSceneLoadingManager::FailToLogin(const std::string& title, const std::string& reason,
                                              const std::string& key) {
  if (!reason.empty()) CustomLogger::LogError(title, reason);
  if (loginSceneLoadingManager) {
    loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(key));
    return;
  }
  CustomLogger::LogError(kAbstractTitle, "FailToLogin 'loginSceneLoadingManager' is null!");
  // Without the manager the key is stored as it is, since localising happens in LoadLoginScene,
  // and the scene is requested directly from the engine.
  LoginErrorMessage::LocalizedErrorMessage = key;
  engine::Scenes().LoadSceneAsync(LoginSceneLoadingManager::kSceneName);
}

void AbstractSceneLoadingManager::StartSwitch(const std::string& caller, ILoadable* module, bool resetModule,
                                              std::function<void()> onAllowed) {
  auto watcher = std::make_shared<LoadingModulesWatcher>();
  // Which overload registers the module depends on the flag and on its real type. LoadGirlScene
  // passes true, so a bundle loader that is also an IAutoLoadable goes in as one; a module that is
  // not, or a false flag as from LoadMenu, takes the plain registration.
  if (auto* autoModule = resetModule ? dynamic_cast<IAutoLoadable*>(module) : nullptr)
    watcher->RegisterModule(autoModule);
  else
    watcher->RegisterModule(module);
  std::function<void()> visible = Bind(this, [this, onAllowed = std::move(onAllowed)] {
    // Cleaning comes before the gate, so it has been done even when access is then refused.
    SceneCleaning();
    CanAccessGameOnMaintain(Bind(this, onAllowed),
                            Bind(this, &AbstractSceneLoadingManager::DefaultCannotAccessHandler));
  });
  // The screen only hides the work. Without it the same steps start at once, inside this call, and
  // the watcher is not used.
  if (!loadingScreenController) {
    CustomLogger::LogError(kAbstractTitle,
                           "StartSwitch 'loadingScreenController' is null, so {0} goes on unseen!", caller);
    visible();
    return;
  }
  ShowLoadingProgressConfig config;
  config.Watcher = std::move(watcher);
  config.Caller = caller;
  config.OnVisibilityCompleted = std::move(visible);
  loadingScreenController->ShowLoadingProgress(std::move(config));
}

// True means that the chain may go on, which includes having no hook at all. On false the login
// scene has already been requested, so the caller has only to return.
bool AbstractSceneLoadingManager::RunHook(const std::string& title, const std::function<void()>& hook) {
  if (!hook) return true;
  try {
    hook();
    return true;
  } catch (const std::exception& e) {
    FailToLogin(title, std::string("OnLoadingScreenShow failed: ") + e.what(),
                SceneSwitchErrorKeys::HookFailed);
  } catch (...) {
    // A thrown value that is not a std::exception offers no text, so the log line goes without
    // details. Catching it keeps it from escaping into the loading screen's callback.
    FailToLogin(title, "OnLoadingScreenShow failed", SceneSwitchErrorKeys::HookFailed);
  }
  return false;
}

void AbstractSceneLoadingManager::SceneCleaning() {
  // A missing cleaner is logged but does not stop the switch.
  if (sceneSelfCleaner)
    sceneSelfCleaner->StartSceneCleaning();
  else
    CustomLogger::LogError(kAbstractTitle, "SceneCleaning 'sceneSelfCleaner' is null!");
}

void AbstractSceneLoadingManager::UpdateConfig(std::function<void()> onLoadCompleted) {
  CustomLogger::LogMessage(kAbstractTitle, "UpdateConfig was starting...");
  if (!onLoadCompleted) CustomLogger::LogMessage(kAbstractTitle, "UpdateConfig 'onLoadCompleted' is null");
  if (!resolver) {
    FailToLogin(std::string(kAbstractTitle), "UpdateConfig failed, cuz 'resolver' is null!",
                SceneSwitchErrorKeys::MissingService);
    return;
  }
  // The two callbacks are the ways on from here: success continues with the caller's step, and
  // failure uses the resolver's key both in the log and as the player's message.
  resolver->UpdateConfigData(Bind(this,
                                  [onLoadCompleted] {
                                    if (onLoadCompleted) onLoadCompleted();
                                  }),
                             Bind(this, [this](const std::string& key) {
                               FailToLogin(std::string(kAbstractTitle),
                                           "UpdateConfig failed with the key " + key, key);
                             }));
}

void AbstractSceneLoadingManager::LoadScenePackages(
    int episodeNumber, std::vector<std::string> names,
    std::function<void(const AssetBundlePackageLoaderResult&)> errorHandler,
    std::function<void()> allLoadingMethodsCompleted) {
  // Tested before the services, so a wrong number is reported as such even when they are missing
  // too.
  if (episodeNumber <= 0) {
    FailToLogin(std::string(kAbstractTitle),
                "LoadScenePackages failed, cuz 'episodeNumber' " + std::to_string(episodeNumber) +
                    " is not 1 or more!",
                SceneSwitchErrorKeys::WrongEpisode);
    return;
  }
  // Both are needed: the first turns package names into a list of bundles, the second fetches what
  // the list holds.
  if (!bundlePackagesLoader || !assetBundleLoader) {
    FailToLogin(std::string(kAbstractTitle),
                "LoadScenePackages failed, cuz the package services are not bound!",
                SceneSwitchErrorKeys::MissingService);
    return;
  }
  // Works in two stages. The names and the episode number first become a ListConfig, and its
  // callback then requests the bundles. A failure in the first stage goes straight to the login
  // scene, while one in the second goes to the caller's errorHandler.
  bundlePackagesLoader->LoadPackages(
      std::string(kAbstractTitle), names, episodeNumber,
      Bind(this,
           [this, errorHandler, done = std::move(allLoadingMethodsCompleted)](const ListConfig& list) {
             auto config = std::make_shared<GetAssetBundlesPackageConfig>();
             // The list arrives by reference, so the request gets a copy of its own that does not
             // depend on the lifetime of the original.
             config->Package = std::make_shared<ListConfig>(list);
             config->LoadingProgressHandler =
                 std::make_shared<MegabytesLoadingProgressHandler>(loadingTextProgress);
             config->OnAssetBundlesPackageRecieved = Bind(this, [done] {
               if (done) done();
             });
             config->OnAssetBundlesRecieveFailure =
                 Bind(this, [errorHandler](const AssetBundlePackageLoaderResult& r) {
                   if (errorHandler) errorHandler(r);
                 });
             // Missing bundles only bring up the warning text. This callback neither completes nor
             // fails the switch; that is left to the two above.
             config->OnAssetBundlesMissing = Bind(this, [this] {
               if (loadingScreenController) loadingScreenController->EnableWarningText();
             });
             assetBundleLoader->GetAssetBundlesPackage(std::move(config));
           }),
      Bind(this, [this](const std::string& key) {
        FailToLogin(std::string(kAbstractTitle), "LoadScenePackages failed with the key " + key, key);
      }));
}

void AbstractSceneLoadingManager::LoadTargetScene(const std::string& sceneName) {
  if (asyncSceneLoader) {
    asyncSceneLoader->LoadScene(sceneName);
    return;
  }
  // The direct load still reaches the scene, but asyncSceneLoader's progress is not there for a
  // loading bar to follow.
  CustomLogger::LogError(kAbstractTitle, "LoadTargetScene 'asyncSceneLoader' is null!");
  engine::Scenes().LoadSceneAsync(sceneName);
}

// ---- LoginSceneLoadingManager ----

void LoginSceneLoadingManager::Inject(const engine::Resolver& r) {
  InjectSteps(r);
  // Pointing at itself lets the inherited FailToLogin work here as in the other managers.
  // InjectSteps is called instead of the base Inject, which would look this manager up in the
  // container.
  loginSceneLoadingManager = this;
  localizationService = r.TryResolve<LocalizationService>();
}

void LoginSceneLoadingManager::LoadLoginScene(std::optional<LocalizedMessage> message) {
  // Without a message the stored text is left untouched, not cleared. With one but no localization
  // service, the bare key is stored.
  if (message)
    LoginErrorMessage::LocalizedErrorMessage =
        localizationService ? localizationService->GetLocalizedText(*message) : message->LocalizedMessageKey;
  engine::Assets().UnloadAllBundles(true);
  UnloadUnusedAssets();
  // Going through the shared loader also drops a load that it still has pending, so a failure late
  // in a switch does not let the earlier target arrive first.
  LoadTargetScene(kSceneName);
}

// ---- MenuSceneLoadingManager ----

void MenuSceneLoadingManager::LoadMenu(std::function<void()> OnLoadingScreenShowed) {
  // The module needs no reset because LoadScene sets its own progress back to 0 before it starts.
  StartSwitch("MenuSceneLoadingManager::LoadMenu", asyncSceneLoader, false,
              [this, hook = std::move(OnLoadingScreenShowed)] {
                if (!RunHook("MenuSceneLoadingManager", hook)) return;
                // Written only after the hook has succeeded, so a failed hook leaves the previous
                // signature in place.
                SceneSignature::SetEpisode(0);
                SceneSignature::SetArea(0);
                SceneSignature::SetItem(-1);
                CustomLogger::LogMessage("MenuSceneLoadingManager", "LoadMenu was started!");
                LoadTargetScene(kSceneName);
              });
}

// ---- GirlSceneLoadingManager ----

void GirlSceneLoadingManager::Inject(const engine::Resolver& r) {
  AbstractSceneLoadingManager::Inject(r);
  r.Optional(checkpointVideoDistributor, episodeIdleVideoDistributor, winEpisodeVideoDistributor);
  r.Required(videoClipNames);
}

// For n = 3 with idle 2, checkpoint 1 and the end reached, the result is the names for episode 3,
// idle (3, 2), checkpoint (3, 1) and win 3. With no distributors bound it is just episode 3 and
// idle (3, 1).
std::optional<std::vector<std::string>> GirlSceneLoadingManager::BuildPackageNames(int n) {
  std::vector<std::string> names{BundlesPackageNameBuidler::GetEpisodePackageName(n)};
  if (episodeIdleVideoDistributor) {
    // Episode numbers start at 1 but the distributor takes an index from 0, so episode 1 asks for
    // index 0.
    const int idle = episodeIdleVideoDistributor->GetEpisodeIdleNumber(n - 1);
    // No value is returned, not a shorter list, so the caller can tell a missing idle video from
    // videos that are merely not due.
    if (idle == -1) return std::nullopt;
    names.push_back(BundlesPackageNameBuidler::GetEpisodeIdlePackageName(n, idle));
  } else {
    // A scene that does not know the episode's progress (the menu, a tutorial) still brings an
    // idle loop, a fresh player's: the girl scene takes it when its own pick is not there yet,
    // rather than an areas screen without a picture.
    names.push_back(BundlesPackageNameBuidler::GetEpisodeIdlePackageName(n, 1));
  }
  if (checkpointVideoDistributor)
    if (const int checkpoint = checkpointVideoDistributor->GetCheckpointNumber(); checkpoint != 0)
      names.push_back(BundlesPackageNameBuidler::GetEpisodeCheckpointPackageName(n, checkpoint));
  if (winEpisodeVideoDistributor && winEpisodeVideoDistributor->IsReachedEpisodeEnd())
    names.push_back(BundlesPackageNameBuidler::GetEpisodeWinPackageName(n));
  return names;
}

void GirlSceneLoadingManager::LoadGirlScene(int episodeNumber, std::function<void()> OnLoadingScreenShow) {
  constexpr const char* kTitle = "GirlSceneLoadingManager";
  StartSwitch(
      "GirlSceneLoadingManager::LoadGirlsEpisode", assetBundleLoader, true,
      [this, episodeNumber, hook = std::move(OnLoadingScreenShow)] {
        if (!RunHook(kTitle, hook)) return;
        // The names are chosen inside this callback, so the distributors are asked after the new
        // configuration has arrived and not before.
        UpdateConfig([this, episodeNumber] {
          auto names = BuildPackageNames(episodeNumber);
          if (!names) {
            FailToLogin(kTitle,
                        "LoadGirlScene failed, cuz there is no idle video for the episode " +
                            std::to_string(episodeNumber) + "!",
                        SceneSwitchErrorKeys::NoIdleVideo);
            return;
          }
          LoadScenePackages(
              episodeNumber, std::move(*names),
              Bind(this, &GirlSceneLoadingManager::OnBundlePackageLoadingFailure), [this, episodeNumber] {
                // The clip names are handed over only when a container exists; without one the
                // switch goes on and no carrier is made.
                if (videoClipNames && videoClipNames->GetVideoClipsContainer())
                  TransfersCreator::CreateVideoClipNamesTransfer(*videoClipNames->GetVideoClipsContainer());
                // The signature changes only once the packages are present, right before the load,
                // so a failed configuration or download leaves the old one standing.
                SceneSignature::SetEpisode(episodeNumber);
                SceneSignature::SetArea(0);
                SceneSignature::SetItem(-1);
                LoadTargetScene(kSceneName);
              });
        });
      });
}

void GirlSceneLoadingManager::OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error) {
  // The full error goes to the log, while its ErrorKey alone selects the text for the player.
  FailToLogin("GirlSceneLoadingManager",
              "GetAssetBundle failed after retrying with error: " + error.ToString(), error.ErrorKey);
}

// ---- installers ----

void SceneLoadingManagersInstaller::InstallBindings(engine::Container& c) {
  c.Bind<AsyncSceneLoader>().AsSingle().IfNotBound();
  c.Bind<SceneSelfCleaner>().AsSingle().IfNotBound();
  // One instance serves both types, so a log-out through ILoginSceneReturn uses the same manager
  // as a failed switch.
  c.Bind<LoginSceneLoadingManager, ILoginSceneReturn>().AsSingle().IfNotBound();
  // Both flags start false, so a scene gets these two managers only by asking; the three bindings
  // above do not depend on a flag.
  if (menuLoader) c.Bind<MenuSceneLoadingManager>().AsSingle().IfNotBound();
  if (girlSceneLoader) c.Bind<GirlSceneLoadingManager>().AsSingle().IfNotBound();
}

}  // namespace tickle
