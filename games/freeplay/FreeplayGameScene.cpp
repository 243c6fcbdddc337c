#include "games/freeplay/FreeplayGameScene.h"

#include "content/scenes/SceneSignature.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/freeplay/FreeplayGame.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle {

namespace {

class FreeplayGameSceneServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<GameVideoPlayer, ISceneVideoPlayer>().AsSingle().NonLazy().IfNotBound();
    c.Bind<ShopEnergyPopup, IEnergyPopupView>().To<ShopEnergyPopup>().AsSingle().NonLazy();
  }
};

}  // namespace

void BuildFreeplayGameScene(engine::Scene& scene) {
  // Started on its own: the first area of episode 1.
  if (SceneSignature::EpisodeNumber() <= 0 || SceneSignature::GameMode() != GameMode::Freeplay) {
    SceneSignature::SetEpisode(1);
    SceneSignature::SetArea(1);
    SceneSignature::SetItem(0);
    SceneSignature::SetGameMode(GameMode::Freeplay);
  }
  GameSceneBase base =
      BuildGameSceneBase(scene, "FreeplayGameOwner", {GameVideoState::Calm, GameVideoState::Reaction});
  base.owner->gameObject().AddComponent<GameSceneStartUp>();
  engine::GameObject& ws = base.canvas.workspace->gameObject();
  engine::GameObject& installers = *base.installers;
  GamePauseWindowBuilt pause = BuildGamePauseWindow(ws, installers);
  BuildEnergyPopup(ws, installers);
  BuildPopupCanvas(scene, base.canvas);
  BuildOverlapCanvas(scene, base.canvas);

  AddGameSceneServices(base);
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = base.videoLayers;
  installers.AddComponent<FreeplayGameSceneServicesInstaller>();
  installers.AddComponent<FreeplayInstaller>();
  WirePauseSoundSwitches(scene, *pause.installer);
  AddGameSceneStarter(scene, base, [](GameStarterInstaller& starter) { starter.Watch<GameVideoPlayer>(); });
}

}  // namespace tickle
