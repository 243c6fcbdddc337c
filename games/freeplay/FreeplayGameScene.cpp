/*
 * Assembles the free-play scene in one of two shapes, chosen from the scene signature. Reached
 * through the loader, it gets the full set: canvases first, then the installers that use what was
 * built, and the starter last. Started on its own, it writes a default signature, builds only the
 * way in and returns before any play is installed, so no energy is charged there.
 */
#include "games/freeplay/FreeplayGameScene.h"

#include "core/records/SceneSignature.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/freeplay/FreeplayGame.h"
#include "games/loaders/GameSceneLoaders.h"
#include "ui/input/CustomButton.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle {

namespace {

// Supplies two services that FreeplayGameHandler takes as optional. Without them it would still
// start, but with no reaction videos and no energy popup to open.
class FreeplayGameSceneServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<GameVideoPlayer, ISceneVideoPlayer>().AsSingle().NonLazy().IfNotBound();
    c.Bind<ShopEnergyPopup, IEnergyPopupView>().To<ShopEnergyPopup>().AsSingle().NonLazy();
  }
};

}  // namespace

void BuildFreeplayGameScene(engine::Scene& scene) {
  // The loader names free play in the signature; started on its own: the first area of episode 1.
  auto& start = scene.CreateObject("FreeplayGameSceneStart").AddComponent<FreeplayGameSceneStart>();
  // Both conditions must hold: episode 2 left over from another game mode doesn't count as a
  // free-play load. The result is stored before the signature is filled in below, because
  // afterwards the same test would be true in either case.
  start.throughLoader =
      SceneSignature::EpisodeNumber() > 0 && SceneSignature::GameMode() == GameMode::Freeplay;
  if (!start.throughLoader) {
    SceneSignature::SetEpisode(1);
    SceneSignature::SetArea(1);
    SceneSignature::SetItem(0);
    SceneSignature::SetGameMode(GameMode::Freeplay);
  }
  GameSceneBase base =
      BuildGameSceneBase(scene, "FreeplayGameOwner", {GameVideoState::Calm, GameVideoState::Reaction});
  if (!start.throughLoader) {
    BuildGameSceneWayIn(scene, base, [](engine::GameObject& installers) {
      installers.AddComponent<FreeplaySceneLoadingManagerInstaller>();
    });
    return;
  }
  engine::GameObject& ws = base.canvas.workspace->gameObject();
  engine::GameObject& installers = *base.installers;
  // Kept because its installer is needed again further down, when the sound switches are wired.
  GamePauseWindowBuilt pause = BuildFreeplayPauseWindow(ws, installers);
  BuildGameSceneEnergyPopup(ws, installers);
  BuildPopupCanvas(scene, base.canvas);
  BuildOverlapCanvas(scene, base.canvas);

  AddGameSceneServices(base);
  AddGameSceneShop(scene, base);
  installers.AddComponent<FreeplaySceneLoadingManagerInstaller>();
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = base.videoLayers;
  installers.AddComponent<FreeplayGameSceneServicesInstaller>();
  installers.AddComponent<FreeplayInstaller>();
  WirePauseSoundSwitches(scene, *pause.installer);
  AddGameSceneStarter(scene, base, [](GameStarterInstaller& starter) { starter.Watch<GameVideoPlayer>(); });
}

}  // namespace tickle
