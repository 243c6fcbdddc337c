/*
 * Switches from the current scene into one of the two tutorial scenes. Each loader gets the
 * loading screen up, runs the caller's hook and then joins the shared package step, which loads
 * one game package and, on success, creates the carriers, rewrites the scene signature and loads
 * the target scene. The tickle loader leaves the opening steps to StartSwitch, while the explore
 * loader builds its own screen request. The installers at the end bind the loaders and, on the
 * tutorial side, the model that the carrier brought over.
 */
#include "scene_switch/TutorialSceneLoading.h"

#include "core/logging/CustomLogger.h"
#include "core/records/SceneSignature.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/transfers/Transfers.h"
#include "engine/scene/SceneManager.h"
#include "media/clips/VideoClipNames.h"

namespace tickle {

void AbstractTutorialLoadingManager::Inject(const engine::Resolver& r) {
  AbstractSceneLoadingManager::Inject(r);
  r.Required(videoClipNames);
}

void AbstractTutorialLoadingManager::LoadTutorialPackagesAndScene(const char* title,
                                                                  const StartGameConfig& gameConfig,
                                                                  const char* sceneName) {
  const int episode = SceneSignature::EpisodeNumber();
  // The episode is read once and serves both the package name and the load, so the two agree even
  // if the signature changes later.
  std::vector<std::string> names{BundlesPackageNameBuidler::GetGamePackageName(episode, 1)};
  // The callbacks run after this call may have returned, so they hold string copies of the title
  // and the scene name instead of the caller's pointers.
  std::string failureTitle = title;
  LoadScenePackages(
      episode, std::move(names),
      Bind(this,
           [failureTitle](AbstractTutorialLoadingManager* self, const AssetBundlePackageLoaderResult& error) {
             self->FailToLogin(failureTitle,
                               "LoadingGameModels failed after retrying with error: " + error.ToString(),
                               error.ErrorKey);
           }),
      Bind(this, [gameConfig, sceneName = std::string(sceneName)](AbstractTutorialLoadingManager* self) {
        // Clip names are optional here: without a container the carrier is left out and the switch
        // goes on.
        if (self->videoClipNames && self->videoClipNames->GetVideoClipsContainer())
          TransfersCreator::CreateVideoClipNamesTransfer(*self->videoClipNames->GetVideoClipsContainer());
        TransfersCreator::CreateTutorialModelTransfer(gameConfig);
        // Written only in the success callback and before the scene load, so the new scene reads
        // area 1 and item -1, while the failure callback leaves area and item as they were.
        SceneSignature::SetArea(1);
        SceneSignature::SetItem(-1);
        self->LoadTargetScene(sceneName);
      }));
}

void TickleGameTutorialLoadingManager::LoadTickleGameTutorial(const StartGameConfig& gameConfig,
                                                              std::function<void()> OnLoadingScreenShow) {
  constexpr const char* kTitle = "TickleGameTutorialLoadingManager";
  StartSwitch("TickleGameTutorialLoadingManager::LoadTickleGameTutorial", assetBundleLoader, true,
              [this, gameConfig, hook = std::move(OnLoadingScreenShow)] {
                // A false result from the hook ends the switch here, before any package is
                // requested.
                if (!RunHook(kTitle, hook)) return;
                LoadTutorialPackagesAndScene(kTitle, gameConfig, kSceneName);
              });
}

void ExploreGameTutorialLoadingManager::LoadExploreGameTutorial(const StartGameConfig& gameConfig,
                                                                std::function<void()> OnLoadingScreenShow) {
  constexpr const char* kTitle = "ExploreGameTutorialLoadingManager";
  // No maintenance gate on this switch: once the screen is up, the cleaning, then the hook.
  auto visible = Bind(
      this, [gameConfig, hook = std::move(OnLoadingScreenShow)](ExploreGameTutorialLoadingManager* self) {
        // This path does not go through StartSwitch, so it has to call the cleaning itself.
        self->SceneCleaning();
        if (!self->RunHook(kTitle, hook)) return;
        self->LoadTutorialPackagesAndScene(kTitle, gameConfig, kSceneName);
      });
  if (!loadingScreenController) {
    CustomLogger::LogError(
        kTitle, "LoadExploreGameTutorial 'loadingScreenController' is null, so it goes on unseen!");
    // With no screen there is no fade-in to wait for, so the whole step runs inside this call.
    visible();
    return;
  }
  auto watcher = std::make_shared<LoadingModulesWatcher>();
  if (assetBundleLoader) watcher->RegisterModule(static_cast<IAutoLoadable*>(assetBundleLoader));
  // `isAutoHide` keeps its default of false, so this request does not lower the show count when
  // the bundles are done, and the screen stays up into the scene change.
  ShowLoadingProgressConfig config;
  config.Watcher = std::move(watcher);
  config.Caller = "ExploreGameTutorialLoadingManager::LoadExploreGameTutorial";
  config.OnVisibilityCompleted = std::move(visible);
  loadingScreenController->ShowLoadingProgress(std::move(config));
}

void TutorialLoadingManagersInstaller::InstallBindings(engine::Container& c) {
  if (tickleTutorialLoader)
    c.Bind<TickleGameTutorialLoadingManager, ITickleGameTutorialLoader>()
        .To<TickleGameTutorialLoadingManager>()
        .AsSingle()
        .IfNotBound();
  if (exploreTutorialLoader)
    c.Bind<ExploreGameTutorialLoadingManager, IExploreGameTutorialLoader>()
        .To<ExploreGameTutorialLoadingManager>()
        .AsSingle()
        .IfNotBound();
}

void TutorialModelInstaller::InstallBindings(engine::Container& c) {
  auto carriers = engine::FindObjectsOfType<TutorialModelTransfer>(true);
  // Only the first carrier found is looked at; if it holds no model, nothing is bound.
  if (carriers.empty() || !carriers.front()->tutorialModel) return;
  // The container is given the carrier's own model by pointer, not a copy of it.
  c.Bind<TutorialModel>().FromInstance(carriers.front()->tutorialModel.get()).AsSingle();
}

}  // namespace tickle
