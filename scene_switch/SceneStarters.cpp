/*
 * Brings an arriving scene from "loaded" to "ready". Initialize sends out the refresh requests
 * first and then calls LoadSceneModules, which waits on the injected watcher either through the
 * loading screen or, without one, through its own frame loop. A real-time time-out runs beside
 * that wait. Both sides share `loaded` and the time-out handle: completion sets the flag and stops
 * the routine, and the time-out checks the flag before it sends the player to login.
 */
#include "scene_switch/SceneStarters.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

// Built from a default AutoRepeaterConfig, so a change to the default retry policy moves this
// limit too: a worst case of 90 s gives 120 s.
double SceneModulesWait::TimeoutSeconds() { return AutoRepeaterConfig{}.WorstCaseSeconds() + 30; }

void AbstractSceneStarter::Inject(const engine::Resolver& r) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  watcher = r.Resolve<LoadingModulesWatcher>();
  r.Optional(loadingScreenController, loginSceneLoadingManager);
  sceneModulesLoadedSignal = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
  currenciesBalanceNeedsUpdateSignal = r.TryResolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
}

void AbstractSceneStarter::FireBalanceNeedsUpdate() {
  if (currenciesBalanceNeedsUpdateSignal) currenciesBalanceNeedsUpdateSignal->Invoke();
}

void AbstractSceneStarter::LoadSceneModules(const std::string& caller) {
  std::function<void()> onLoaded = Bind(this, [this] {
    // The flag and the stop come before the signal, so its listeners run with the time-out already
    // called off.
    loaded = true;
    StopRoutine(timeout);
    sceneModulesLoadedSignal->Invoke();
  });
  // Started before the route is chosen, so the limit covers the wait with and without a screen.
  timeout = StartRoutine(WatchTimeout());
  if (!loadingScreenController) {
    // No screen to hold: the modules are still waited for, frame by frame.
    CustomLogger::LogWarning(caller, "LoadSceneModules 'loadingScreenController' is null!");
    StartRoutine(PollWithoutScreen(std::move(onLoaded)));
    return;
  }
  ShowLoadingProgressConfig config;
  config.Caller = caller;
  config.Watcher = ShowLoadingProgressConfig::Unowned(watcher);
  config.OnLoadCompleted = std::move(onLoaded);
  config.isAutoHide = true;
  loadingScreenController->ShowLoadingProgress(std::move(config));
}

engine::Routine AbstractSceneStarter::PollWithoutScreen(std::function<void()> done) {
  // Even with every module ready, `done` runs a frame later at the earliest and not inside
  // Initialize.
  co_await engine::NextFrame();
  while (watcher->GetAllModulesLoadProgress("LoadingScreen") < 1.f) co_await engine::NextFrame();
  done();
}

engine::Routine AbstractSceneStarter::WatchTimeout() {
  co_await engine::WaitForSecondsRealtime(SceneModulesWait::TimeoutSeconds());
  if (loaded) co_return;
  CustomLogger::LogError("SceneStarter", "LoadSceneModules timed out after {0} s; modules left:\n{1}",
                         SceneModulesWait::TimeoutSeconds(), watcher->GetRegistredModulesNames());
  if (loginSceneLoadingManager)
    loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(SceneSwitchErrorKeys::ModulesTimeout));
}

void SceneStarter::Inject(const engine::Resolver& r) {
  AbstractSceneStarter::Inject(r);
  r.Optional(userPanelController, episodesInfoLoader, episodeLevelsInfoLoader, itemsDataService);
}

void SceneStarter::Initialize() {
  // The refreshes are requested before the wait starts, so the first poll, a frame later, comes
  // after them.
  FireBalanceNeedsUpdate();
  if (userPanelController) userPanelController->UpdateUserData();
  if (episodesInfoLoader) episodesInfoLoader->UpdateEpisodesInfo();
  if (episodeLevelsInfoLoader) episodeLevelsInfoLoader->UpdateEpisodeData();
  if (itemsDataService) itemsDataService->UpdateItemsData();
  LoadSceneModules("SceneStarter::LoadSceneModules");
}

void GameStarter::Initialize() {
  FireBalanceNeedsUpdate();
  LoadSceneModules("GameStarter::LoadSceneModules");
}

}  // namespace tickle
