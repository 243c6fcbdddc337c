/*
 * Starts a scene by asking for fresh data, waiting until its modules have loaded and then firing
 * the loaded signal. Inject must run before Initialize, which ends in LoadSceneModules. There a
 * time-out routine runs beside the wait, and whichever finishes first decides: completion stops
 * the time-out, while expiry logs the modules left and goes to the login scene if its manager is
 * present.
 */
#include "content/scenes/SceneStarters.h"

#include "content/scenes/SceneLoading.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"

namespace tickle {

// The limit covers the slowest full run of retries plus 30 s of slack. With 2 repeats, 10 s per
// attempt and 1 s pauses, it would be 3 * 11 + 30 = 63 s.
double SceneModulesWait::TimeoutSeconds() {
  const AutoRepeaterConfig retry;
  // One first attempt and every repeat, each running into its time-out, with the pauses between.
  const double worstCase =
      (retry.RetryCount() + 1) * (retry.AttemptTimeoutSeconds() + retry.DelayInSeconds());
  return worstCase + 30;
}

// WatchTimeout holds a raw pointer to this object, so it must be stopped before the object goes.
AbstractSceneStarter::~AbstractSceneStarter() {
  if (auto* o = owner.Get()) o->StopRoutine(timeout);
}

void AbstractSceneStarter::Inject(const engine::Resolver& r) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  watcher = r.Resolve<LoadingModulesWatcher>();
  loadingScreenController = r.TryResolve<LoadingScreenController>();
  sceneModulesLoadedSignal = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
  currenciesBalanceNeedsUpdateSignal = r.TryResolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  loginSceneLoadingManager = r.TryResolve<LoginSceneLoadingManager>();
}

void AbstractSceneStarter::FireBalanceNeedsUpdate() {
  if (currenciesBalanceNeedsUpdateSignal) currenciesBalanceNeedsUpdateSignal->Invoke();
}

void AbstractSceneStarter::LoadSceneModules(const std::string& caller) {
  auto onLoaded = [self = engine::Ref<AbstractSceneStarter>(this)] {
    auto* me = self.Get();
    if (!me) return;
    // Set before the routine is stopped, so that a time-out which still wakes sees the flag and
    // ends quietly.
    me->loaded = true;
    if (auto* o = me->owner.Get()) o->StopRoutine(me->timeout);
    if (me->sceneModulesLoadedSignal) me->sceneModulesLoadedSignal->Invoke();
  };
  // Started before the wait, so that onLoaded already has the handle it must stop.
  if (auto* o = owner.Get()) timeout = o->StartRoutine(WatchTimeout(this));
  if (!loadingScreenController) {
    // No screen to hold: the modules are still waited for, frame by frame.
    CustomLogger::LogWarning(caller, "LoadSceneModules 'loadingScreenController' is null!");
    // The watcher and callback are passed as parameters because a coroutine copies those into its
    // frame; lambda captures would die with the temporary lambda at its first suspension.
    if (auto* o = owner.Get())
      o->StartRoutine([](LoadingModulesWatcher* w, std::function<void()> done) -> engine::Routine {
        // Yielding before the first check keeps done from running inside LoadSceneModules, even
        // when the modules are already complete.
        co_await engine::NextFrame();
        while (w->GetAllModulesLoadProgress("LoadingScreen") < 1.f) co_await engine::NextFrame();
        done();
      }(watcher, onLoaded));
    return;
  }
  ShowLoadingProgressConfig config;
  config.Caller = caller;
  config.Watcher = ShowLoadingProgressConfig::Unowned(watcher);
  config.OnLoadCompleted = std::move(onLoaded);
  config.isAutoHide = true;
  loadingScreenController->ShowLoadingProgress(std::move(config));
}

engine::Routine AbstractSceneStarter::WatchTimeout(AbstractSceneStarter* self) {
  co_await engine::WaitForSecondsRealtime(SceneModulesWait::TimeoutSeconds());
  if (self->loaded) co_return;
  CustomLogger::LogError("SceneStarter", "LoadSceneModules timed out after {0} s; modules left:\n{1}",
                         SceneModulesWait::TimeoutSeconds(), self->watcher->GetRegistredModulesNames());
  if (self->loginSceneLoadingManager)
    self->loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(SceneSwitchErrorKeys::ModulesTimeout));
}

void SceneStarter::Inject(const engine::Resolver& r) {
  AbstractSceneStarter::Inject(r);
  userPanelController = r.TryResolve<IUserPanelDataUpdater>();
  episodesInfoLoader = r.TryResolve<IEpisodesInfoUpdater>();
  episodeLevelsInfoLoader = r.TryResolve<IEpisodeDataUpdater>();
  itemsDataService = r.TryResolve<IItemsDataUpdater>();
}

void SceneStarter::Initialize() {
  // The updates are requested before the wait begins, and absent services are skipped.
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
