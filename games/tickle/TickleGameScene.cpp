/*
 * Builds the scene in one of two shapes, depending on whether a switch carried a model into it.
 * Without one, it adds only the way in to a local level and stops. With one, it builds the screen,
 * face window, skip button and other windows first, because the installers added afterwards are
 * handed the objects those steps return. The chosen model is kept in a component on the owner
 * object, and the game installer borrows it from there.
 */
#include "games/tickle/TickleGameScene.h"

#include <utility>

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/FaceWindowLayout.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/loaders/GameSceneLoaders.h"
#include "games/tickle/TickleGameInstaller.h"
#include "games/tickle/layout/TickleEndGameWindowLayout.h"
#include "games/tickle/layout/TickleGameLayout.h"
#include "games/tutorial/TutorialRepeater.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "ui/input/CustomButton.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle {

namespace {

constexpr Log kLog{"TickleGameInstaller"};

// The carried model; when nothing was carried, the scene's own level for its way in.
TickleGameSceneModel& ChooseModel(engine::GameObject& holder) {
  // The component is added before the search, so it exists in both cases. When no carrier has a
  // model, its `model` stays null and `carried` stays false, which is what the builder tests. The
  // first carrier with a model wins, and empty ones are passed over.
  auto& chosen = holder.AddComponent<TickleGameSceneModel>();
  for (auto* carrier : engine::FindObjectsOfType<TickleGameModelTransfer>(true))
    if (carrier->TickleGameModel) {
      chosen.model = carrier->TickleGameModel;
      chosen.startConfig = carrier->TickleGameConfig;
      chosen.carried = true;
      return chosen;
    }
  kLog.Warning("There are no transfered TickleGameModelTransfer, so it takes local...");
  chosen.startConfig = LocalTickleGameConfig();
  // A scene started on its own names its own level, which its way in starts.
  if (SceneSignature::GameMode() != GameMode::Tickle || SceneSignature::EpisodeNumber() <= 0) {
    // A signature that already names a tickle level is kept: Tickle with episode 3 stays as it is,
    // while Tickle with episode 0, or another game mode, is overwritten with the local level.
    SceneSignature::SetEpisode(chosen.startConfig.EpisodeNumber);
    SceneSignature::SetArea(chosen.startConfig.GirlAreaNumber);
    SceneSignature::SetItem(chosen.startConfig.TickleItemIndex);
    SceneSignature::SetGameMode(GameMode::Tickle);
    SceneSignature::SetTickleGameMode(chosen.startConfig.TickleGameMode);
  }
  return chosen;
}

// The skip button shows with the win clip's layer, and goes once the skip controller disabled it.
class SkipButtonWithWinClip : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> winLayer, button;
  engine::Ref<engine::Image> buttonImage;
  void Update() override {
    auto* layer = winLayer.Get();
    auto* group = button.Get();
    auto* image = buttonImage.Get();
    // Without the layer or the group the button is left as it was, whereas a missing image counts
    // as hidden.
    if (!layer || !group) return;
    // The button does not fade in from nothing: at a layer alpha of 0.5 or less it stays at 0, and
    // at 0.8 it shows at 0.8.
    const bool shown = image && image->enabled() && layer->alpha() > 0.5f;
    group->SetAlpha(shown ? layer->alpha() : 0.f);
    // Presses follow visibility, so the unseen button cannot catch one meant for the game beneath
    // it.
    group->SetBlocksRaycasts(shown);
    group->SetInteractable(shown);
  }
};

}  // namespace

StartTickleGameConfig LocalTickleGameConfig() {
  StartTickleGameConfig request;
  request.EpisodeNumber = 1;
  request.GirlAreaNumber = 1;
  request.TickleItemIndex = 0;
  request.TickleGameMode = TickleGameMode::Easy;
  request.IsLevelExplored = true;
  return request;
}

void BuildTickleGameScene(engine::Scene& scene) {
  // WinGame stays last in this list, because the skip button below takes `videoLayers.back()` as
  // the win clip's layer.
  GameSceneBase base = BuildGameSceneBase(
      scene, "TickleGameOwner", {GameVideoState::Calm, GameVideoState::Reaction, GameVideoState::WinGame});
  engine::GameObject& ownerObject = *base.ownerObject;
  TickleGameSceneModel& chosen = ChooseModel(ownerObject);
  // Leaves before the game installer is added, since there is no model to give it. The installers
  // object gets the tickle loading manager, which the way in needs to start the level.
  if (!chosen.carried) {
    BuildGameSceneWayIn(
        scene, base,
        [](engine::GameObject& installers) { installers.AddComponent<TickleGameLoadingManagerInstaller>(); },
        chosen.startConfig.IsLevelExplored);
    return;
  }
  const TickleGameMode mode = chosen.startConfig.TickleGameMode;
  engine::GameObject& ws = base.canvas.workspace->gameObject();
  engine::GameObject& installers = *base.installers;

  const TickleGameScreen screen = BuildTickleGameScreen(*base.canvas.workspace, mode);
  // The girl's face beside the game, in the areas that film it.
  const FaceWindowBuilt face = BuildFaceWindow(ws, *base.videoSources);
  // The win clip's skip: shown over the clip, it ends the clip at once.
  engine::Scene* self = &scene;
  engine::GameObject& skip = screen.skipButtonImage->gameObject();
  auto& skipWithClip = skip.AddComponent<SkipButtonWithWinClip>();
  skipWithClip.winLayer =
      base.videoLayers.back().VideoRawImage->gameObject().GetComponent<engine::CanvasGroup>();
  skipWithClip.button = &skip.AddComponent<engine::CanvasGroup>();
  skipWithClip.buttonImage = screen.skipButtonImage;
  // Called once by hand so that the button already matches the layer's alpha before the first
  // frame.
  skipWithClip.Update();
  // The skip controller is looked up at the press, not here, because the container has not been
  // filled while the scene is still being built. With none bound, the press does nothing.
  skip.AddComponent<CustomButton>().onClick.AddListener([self] {
    if (auto* skipper = self->Container().TryResolve<TickleGameVideoSkipController>()) skipper->SkipVideo();
  });
  GamePauseWindowBuilt pause = BuildGamePauseWindow(ws, installers);
  // The result can be dropped: the builder adds the window's own installers, which hold the
  // objects it made.
  BuildTickleEndGameWindow(ws, installers);
  BuildGameSceneEnergyPopup(ws, installers);
  BuildPopupCanvas(scene, base.canvas);
  BuildOverlapCanvas(scene, base.canvas);

  AddGameSceneServices(base);
  AddGameSceneShop(scene, base);
  // A replay comes back here; the pause window's tutorial button opens the tutorial.
  installers.AddComponent<TickleGameLoadingManagerInstaller>();
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  installers.AddComponent<PauseWindowTutorialRepeaterInstaller>();
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = base.videoLayers;
  AddFaceWindowInstallers(installers, face);

  auto& game = installers.AddComponent<TickleGameInstaller>();
  // A borrowed pointer. The shared pointer in the owner's TickleGameSceneModel keeps the model
  // alive while the installer's factories refer to it.
  game.model = chosen.model.get();
  game.startConfig = chosen.startConfig;
  game.screen = screen;

  // The pause window gets the same explored flag that the game installer reads from its start
  // request, so the two agree about the level.
  pause.installer->isLevelExplored = chosen.startConfig.IsLevelExplored;
  WirePauseSoundSwitches(scene, *pause.installer);
  AddGameSceneStarter(scene, base,
                      [](GameStarterInstaller& starter) { starter.Watch<TickleGameVideoPlayer>(); });
}

}  // namespace tickle
