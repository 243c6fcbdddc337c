/*
 * Decides which level the scene plays and builds the scene's objects and installers for it.
 * ChooseModel puts the carried model into a component of the scene; with a model the full game is
 * built, without one only the way in that starts the scene's own level. The installers added here
 * share one holder object and later bind what the windows and the game need. ExploredItemSprite
 * loads the picture of the played item during that setup, and the game starter watches its
 * progress.
 */
#include "games/explore/ExploreGameScene.h"

#include <utility>

#include "core/config/AssetDataManager.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/assets/Extractors.h"
#include "delivery/transfers/Transfers.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/FaceWindowLayout.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/explore/ExploreGameInstaller.h"
#include "games/explore/ExploreSkipAndSecondChance.h"
#include "games/explore/layout/ExploreEndGameWindowLayout.h"
#include "games/loaders/GameSceneLoaders.h"
#include "games/tutorial/TutorialRepeater.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle {

namespace {

// The same tag as in the installer's own source, so messages from both places appear under one
// name in the log.
constexpr Log kLog{"ExploreGameInstaller"};

// The pause window's settings button, shown again by the second chance.
class PauseSettingsShower : public IGameSettingsShower, public engine::IInjectable {
 public:
  // Optional, so in a scene without a pause controller the pointer stays null and ShowSettings
  // does nothing.
  void Inject(const engine::Resolver& r) override { r.Optional(controller_); }
  void ShowSettings() override {
    if (controller_) controller_->ShowSettings();
  }

 private:
  GamePauseController* controller_ = nullptr;
};

class ExploreGameSceneServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<CustomSignal>().WithId("OnSequenceEnded").AsCached().IfNotBound();
    c.Bind<IGameSettingsShower>().To<PauseSettingsShower>().AsSingle();
    // Bound under its own type, which the game starter watches, and as the picture source others
    // ask for. NonLazy lets the loading begin with the scene.
    c.Bind<ExploredItemSprite, IItemSpriteSource>().To<ExploredItemSprite>().AsSingle().NonLazy();
  }
};

// The carried model; when none came, the scene's own level for its way in.
ExploreGameSceneModel& ChooseModel(engine::Scene& scene) {
  engine::GameObject& holder = scene.CreateObject("ExploreGameModel");
  auto& chosen = holder.AddComponent<ExploreGameSceneModel>();
  // A carrier with an empty model is passed over and the first one with a model wins. The shared
  // pointer is copied, so the model stays alive after its carrier is gone.
  for (auto* carrier : engine::FindObjectsOfType<ExploreGameModelTransfer>(true))
    if (carrier->ExploreGameModel) {
      chosen.model = carrier->ExploreGameModel;
      chosen.calledFromCollection = carrier->CalledFromCollection;
      chosen.carried = true;
      return chosen;
    }
  kLog.Warning("There are no transfered ExploreGameModelTransfer, so it takes local...");
  // A scene started on its own names its own level, which its way in starts.
  if (SceneSignature::GameMode() != GameMode::Explore || SceneSignature::EpisodeNumber() <= 0) {
    // A signature that already names an explore level is kept: explore mode with episode 3 stays
    // as it is, while episode 0 or another mode is replaced by the local level.
    const StartGameConfig level = LocalExploreGameConfig();
    SceneSignature::SetEpisode(level.EpisodeNumber);
    SceneSignature::SetArea(level.GirlAreaNumber);
    SceneSignature::SetItem(level.TickleItemIndex);
    SceneSignature::SetGameMode(GameMode::Explore);
  }
  // Here the model is null and carried is still false, which makes BuildExploreGameScene stop
  // after the way in.
  return chosen;
}

}  // namespace

void ExploredItemSprite::Inject(const engine::Resolver& r) { r.Optional(assetDataLoader_, imagesExtractor_); }

// Goes from the signature's item to an image key in the episode's configuration, then to the
// picture. Episode 2, for example, reads "Episode2Items". The signature has to be set before this
// runs.
void ExploredItemSprite::Initialize() {
  item_ = static_cast<TickleItem>(SceneSignature::TickleItemIndex());
  const std::string name = "Episode" + std::to_string(SceneSignature::EpisodeNumber()) + "Items";
  DictionaryConfig items(name);
  if (assetDataLoader_) AssetDataManager::LoadItemsConfigFromFileRealtime(items, *assetDataLoader_, nullptr);
  const std::string* key = items.TargetDictionary().Find(EnumName(item_));
  if (!key || !imagesExtractor_) {
    kLog.Error("ExploredItemSprite '{0}' names no picture of {1}!", name, EnumName(item_));
    // A failure also counts as finished, because a progress left at 0 would report this module as
    // loading for good.
    progress_ = 1;
    return;
  }
  imagesExtractor_->ExtractImage(*key, Bind(this, &ExploredItemSprite::OnSprite));
}

// An empty sprite finishes the loading too; GetItemSprite then logs an error and returns null.
void ExploredItemSprite::OnSprite(std::shared_ptr<engine::Sprite> sprite) {
  sprite_ = std::move(sprite);
  progress_ = 1;
}

// Only one picture is held, so callers must be ready for null.
std::shared_ptr<engine::Sprite> ExploredItemSprite::GetItemSprite(TickleItem item) const {
  if (item == item_ && sprite_) return sprite_;
  kLog.Error("GetItemSprite has no picture of {0}!", EnumName(item));
  return nullptr;
}

StartGameConfig LocalExploreGameConfig() {
  StartGameConfig request;
  request.EpisodeNumber = 1;
  request.GirlAreaNumber = 1;
  request.TickleItemIndex = 0;
  return request;
}

void BuildExploreGameScene(engine::Scene& scene) {
  ExploreGameSceneModel& chosen = ChooseModel(scene);
  GameSceneBase base =
      BuildGameSceneBase(scene, "ExploreGameOwner", {GameVideoState::Calm, GameVideoState::Reaction});
  // Nothing of the game is built in this case, since ExploreGameInstaller would get a null model.
  if (!chosen.carried) {
    BuildGameSceneWayIn(scene, base, [](engine::GameObject& installers) {
      installers.AddComponent<ExploreGameLoadingManagerInstaller>();
    });
    return;
  }
  engine::GameObject& ws = base.canvas.workspace->gameObject();
  engine::GameObject& installers = *base.installers;

  // Built before its installer is added, because the installer receives a copy of these widget
  // pointers.
  const ExploreGameScreen screen = BuildExploreGameScreen(*base.canvas.workspace);
  // The girl's face beside the card row, in the areas that film it.
  const FaceWindowBuilt face = BuildFaceWindow(ws, *base.videoSources);
  // The end window covers the pause button.
  GamePauseWindowBuilt pause = BuildGamePauseWindow(ws, installers);
  BuildExploreEndGameWindow(ws, installers);
  BuildGameSceneEnergyPopup(ws, installers);
  BuildPopupCanvas(scene, base.canvas);
  BuildOverlapCanvas(scene, base.canvas);

  AddGameSceneServices(base);
  AddGameSceneShop(scene, base);
  installers.AddComponent<ImagesExtractorInstaller>();
  installers.AddComponent<ExploreGameSceneServicesInstaller>();
  // The end window starts the explored item's tickle game; a replay comes back here; the pause
  // window's tutorial button offers the explore tutorial.
  installers.AddComponent<ExploreGameLoadingManagerInstaller>();
  installers.AddComponent<TickleGameLoadingManagerInstaller>();
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  installers.AddComponent<PauseWindowTutorialRepeaterInstaller>();
  // These layers come from the scene base, which was asked for the calm and reaction states above.
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = base.videoLayers;
  AddFaceWindowInstallers(installers, face);

  auto& game = installers.AddComponent<ExploreGameInstaller>();
  // A raw pointer: the component behind chosen shares ownership of the model and keeps it alive
  // for the installer's factories.
  game.model = chosen.model.get();
  game.calledFromCollection = chosen.calledFromCollection;
  game.screen = screen;

  pause.installer->isLevelExplored = false;
  WirePauseSoundSwitches(scene, *pause.installer);
  // What is watched here has to be bound by the installers added above, as the item picture is by
  // ExploreGameSceneServicesInstaller.
  AddGameSceneStarter(scene, base, [](GameStarterInstaller& starter) {
    starter.Watch<GameVideoPlayer>();
    starter.Watch<ExploredItemSprite>();
  });
}

}  // namespace tickle
