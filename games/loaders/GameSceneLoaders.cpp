/*
 * Moves the player from a start request into one of three game scenes, as a chain of callbacks in
 * which each step starts the next. StartSwitch runs the caller's hook, then a configuration
 * update, then the package download, and only the download's success callback hands data over and
 * loads the scene. Tickle and explore also build a game model between configuration and download,
 * and hold it in a shared pointer until a carrier object takes it across the scene change.
 * Failures found along the way end in FailToLogin with an error key. The installers at the end
 * bind the loaders and the carrier templates they depend on.
 */
#include "games/loaders/GameSceneLoaders.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/config/GameConfigurationData.h"
#include "delivery/transfers/Transfers.h"
#include "games/loaders/GameDataModelBuilder.h"
#include "media/clips/VideoClipNames.h"

namespace tickle {

namespace {
constexpr const char* kTickleTitle = "TickleGameLoadingManager";
constexpr const char* kExploreTitle = "ExploreGameLoadingManager";
constexpr const char* kFreeplayTitle = "FreeplaySceneLoadingManager";

// Both the service and its container may be null; then no tables are carried and the scene switch
// goes on without them.
void CarryClipNames(VideoClipNames* videoClipNames) {
  if (videoClipNames && videoClipNames->GetVideoClipsContainer())
    TransfersCreator::CreateVideoClipNamesTransfer(*videoClipNames->GetVideoClipsContainer());
}

// Only logs. The caller carries on after it, so the game scene still loads, but without a model
// carrier.
void LogNoTemplates(const char* title) {
  CustomLogger::LogError(title, "CreateTransfers failed, cuz 'transferPrefabsConfig' is null!");
}
}  // namespace

// ---- tickle ----

void TickleGameLoadingManager::Inject(const engine::Resolver& r) {
  AbstractSceneLoadingManager::Inject(r);
  // Optional, so a scene that has no clip-name service leaves the pointer null, which
  // CarryClipNames accepts.
  r.Optional(videoClipNames);
}

void TickleGameLoadingManager::LoadTickleGame(const StartTickleGameConfig& request,
                                              std::function<void()> OnLoadingScreenShow) {
  // The request is captured by value at each level, because the callbacks can run after
  // LoadTickleGame has returned and its reference parameter is gone.
  StartSwitch(
      "TickleGameLoadingManager::LoadTickleGame", assetBundleLoader, true,
      [this, request, hook = std::move(OnLoadingScreenShow)] {
        // A false result ends the chain here: no configuration update, no download and no scene
        // load follow from this callback.
        if (!RunHook(kTickleTitle, hook)) return;
        UpdateConfig([this, request] {
          // Read inside the UpdateConfig callback, not before it, so that the model is built from
          // the configuration as it stands after the update.
          const GameConfigurationData* data = resolver ? resolver->GetConfiguration() : nullptr;
          if (!data) {
            FailToLogin(kTickleTitle, "LoadTickleGame failed, cuz there is no game configuration!",
                        SceneSwitchErrorKeys::MissingService);
            return;
          }
          GameDataModelBuilder builder(*data);
          // The builder takes the episode one lower than the request does, while area and item go
          // in unchanged. A request for episode 3 asks the builder for 2, but the package names
          // and the signature below keep 3.
          std::shared_ptr<TickleGameModel> model =
              builder.GetTickleGameModel(request.EpisodeNumber - 1, request.GirlAreaNumber,
                                         request.TickleItemIndex, request.TickleGameMode);
          if (!model) {
            // The builder still holds the reason for the null model, so its key must be read here,
            // before the builder goes out of scope with this callback.
            FailToLogin(kTickleTitle, "LoadTickleGame failed, cuz the level has no playable model!",
                        builder.LastErrorKey());
            return;
          }
          // Only Hard selects the hard package; every other mode value falls to the easy one.
          const bool hard = request.TickleGameMode == TickleGameMode::Hard;
          // Tickle needs two packages. Episode 3, area 2, item 1 in hard mode gives e3z2i1h and
          // e3z2, following the pattern in the header.
          std::vector<std::string> names{
              BundlesPackageNameBuidler::GetTickleGamePackageName(
                  request.EpisodeNumber, request.GirlAreaNumber, request.TickleItemIndex, hard),
              BundlesPackageNameBuidler::GetGamePackageName(request.EpisodeNumber, request.GirlAreaNumber)};
          // The callback shares ownership of the model, which keeps it alive through the download
          // after the builder is gone.
          LoadScenePackages(request.EpisodeNumber, std::move(names),
                            Bind(this, &TickleGameLoadingManager::OnBundlePackageLoadingFailure),
                            [this, request, model] {
                              // The carrier has to exist before LoadTargetScene, since it is what
                              // brings the request and the model into the next scene.
                              if (transferPrefabsConfig)
                                TransfersCreator::CreateTickleGameModelTransfer(
                                    request, transferPrefabsConfig->TickleGameDataModelTransferPrefab, model);
                              else
                                LogNoTemplates(kTickleTitle);
                              CarryClipNames(videoClipNames);
                              // The signature is written in full before the load starts, so the
                              // new scene can't see values from the game played before it.
                              SceneSignature::SetEpisode(request.EpisodeNumber);
                              SceneSignature::SetArea(request.GirlAreaNumber);
                              SceneSignature::SetItem(request.TickleItemIndex);
                              SceneSignature::SetGameMode(GameMode::Tickle);
                              SceneSignature::SetTickleGameMode(request.TickleGameMode);
                              LoadTargetScene(kSceneName);
                            });
        });
      });
}

void TickleGameLoadingManager::OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error) {
  // The text goes with the log title, while the loader's own error key is passed on unchanged as
  // the reason for leaving.
  FailToLogin(kTickleTitle, "GetAssetBundle failed after retrying with error: " + error.ToString(),
              error.ErrorKey);
}

// ---- explore ----

void ExploreGameLoadingManager::Inject(const engine::Resolver& r) {
  AbstractSceneLoadingManager::Inject(r);
  r.Optional(videoClipNames);
}

void ExploreGameLoadingManager::LoadExploreGame(const StartGameConfig& request,
                                                std::function<void()> OnLoadingScreenShow) {
  // Same chain as LoadTickleGame, but with no mode to choose: one package and one kind of model.
  StartSwitch(
      "ExploreGameLoadingManager::LoadExploreGame", assetBundleLoader, true,
      [this, request, hook = std::move(OnLoadingScreenShow)] {
        if (!RunHook(kExploreTitle, hook)) return;
        UpdateConfig([this, request] {
          const GameConfigurationData* data = resolver ? resolver->GetConfiguration() : nullptr;
          if (!data) {
            FailToLogin(kExploreTitle, "LoadExploreGame failed, cuz there is no game configuration!",
                        SceneSwitchErrorKeys::MissingService);
            return;
          }
          GameDataModelBuilder builder(*data);
          // The episode is again lowered by one for the builder alone: episode 1 is looked up as
          // 0, and its package is still named with 1.
          std::shared_ptr<ExploreGameModel> model = builder.GetExploreGameModel(
              request.EpisodeNumber - 1, request.GirlAreaNumber, request.TickleItemIndex);
          // Checked before LoadScenePackages, so a level without a model costs no download.
          if (!model) {
            FailToLogin(kExploreTitle, "LoadExploreGame failed, cuz the level has no playable model!",
                        builder.LastErrorKey());
            return;
          }
          LoadScenePackages(
              request.EpisodeNumber,
              {BundlesPackageNameBuidler::GetGamePackageName(request.EpisodeNumber, request.GirlAreaNumber)},
              Bind(this, &ExploreGameLoadingManager::OnBundlePackageLoadingFailure), [this, request, model] {
                // Without templates the error is logged and the clip tables, signature and scene
                // load still follow.
                if (transferPrefabsConfig)
                  TransfersCreator::CreateExploreGameModelTransfer(
                      request, transferPrefabsConfig->ExploreGameDataModelTransferPrefab, model);
                else
                  LogNoTemplates(kExploreTitle);
                CarryClipNames(videoClipNames);
                SceneSignature::SetArea(request.GirlAreaNumber);
                SceneSignature::SetItem(request.TickleItemIndex);
                SceneSignature::SetGameMode(GameMode::Explore);
                LoadTargetScene(kSceneName);
              });
        });
      });
}

void ExploreGameLoadingManager::OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error) {
  FailToLogin(kExploreTitle, "GetAssetBundle failed after retrying with error: " + error.ToString(),
              error.ErrorKey);
}

// ---- free play ----

void FreeplayGameLoadingManager::LoadFreeplayScene(const StartGameConfig& request,
                                                   std::function<void()> OnLoadingScreenShow) {
  StartSwitch("FreeplaySceneLoadingManager::LoadFreeplayScene", assetBundleLoader, true,
              [this, request, hook = std::move(OnLoadingScreenShow)] {
                if (!RunHook(kFreeplayTitle, hook)) return;
                // Downloaded like every game's, though free play builds nothing from it.
                UpdateConfig([this, request] {
                  // The configuration is not looked at here, so unlike the other two games a null
                  // configuration does not turn free play away.
                  LoadScenePackages(request.EpisodeNumber,
                                    {BundlesPackageNameBuidler::GetFreeplayPackageName(
                                        request.EpisodeNumber, request.GirlAreaNumber)},
                                    Bind(this, &FreeplayGameLoadingManager::OnBundlePackageLoadingFailure),
                                    [this, request] {
                                      // With no carrier made, these signature values are all that
                                      // this callback records for the scene before loading it.
                                      SceneSignature::SetArea(request.GirlAreaNumber);
                                      SceneSignature::SetItem(request.TickleItemIndex);
                                      SceneSignature::SetGameMode(GameMode::Freeplay);
                                      LoadTargetScene(kSceneName);
                                    });
                });
              });
}

void FreeplayGameLoadingManager::OnBundlePackageLoadingFailure(const AssetBundlePackageLoaderResult& error) {
  FailToLogin(kFreeplayTitle, "LoadFreeplayScene failed after retrying with error: " + error.ToString(),
              error.ErrorKey);
}

// ---- templates and installers ----

const TransferPrefabsConfig& DefaultTransferPrefabsConfig() {
  // Built on the first call and kept until the program ends, so the address the installers hand
  // out stays valid across scenes. The two prefabs are matched to the fields by position and have
  // the same type: swapping them would still compile, but each game would get the other's carrier
  // component.
  static const TransferPrefabsConfig config{
      engine::Prefab{"ExploreGameDataModelTransfer",
                     [](engine::GameObject& o) { o.AddComponent<ExploreGameModelTransfer>(); }},
      engine::Prefab{"TickleGameDataModelTransfer",
                     [](engine::GameObject& o) { o.AddComponent<TickleGameModelTransfer>(); }}};
  return config;
}

void TransferPrefabsScriptableObjectInstaller::InstallBindings(engine::Container& c) {
  // The scene's own `config` is passed on by address, so it has to outlive the container's use of
  // it.
  const TransferPrefabsConfig* templates = config ? config : &DefaultTransferPrefabsConfig();
  // The cast only satisfies FromInstance. The defaults are one object shared by all scenes, so a
  // write through the bound pointer would reach every later user of them.
  c.Bind<TransferPrefabsConfig>().FromInstance(const_cast<TransferPrefabsConfig*>(templates)).AsSingle();
}

namespace {
// Both the tickle and the explore installer call this. IfNotBound lets them share one container,
// the second call leaving the first binding in place.
void BindDefaultTemplates(engine::Container& c) {
  c.Bind<TransferPrefabsConfig>()
      .FromInstance(const_cast<TransferPrefabsConfig*>(&DefaultTransferPrefabsConfig()))
      .AsSingle()
      .IfNotBound();
}
}  // namespace

void TickleGameLoadingManagerInstaller::InstallBindings(engine::Container& c) {
  BindDefaultTemplates(c);
  c.Bind<TickleGameLoadingManager>().AsSingle().IfNotBound();
}

void ExploreGameLoadingManagerInstaller::InstallBindings(engine::Container& c) {
  BindDefaultTemplates(c);
  c.Bind<ExploreGameLoadingManager>().AsSingle().IfNotBound();
}

void FreeplaySceneLoadingManagerInstaller::InstallBindings(engine::Container& c) {
  // No templates are bound here, because LoadFreeplayScene creates no carrier.
  c.Bind<FreeplayGameLoadingManager>().AsSingle().IfNotBound();
}

}  // namespace tickle
