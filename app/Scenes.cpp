#include "app/Scenes.h"

#include "app/UiShowcase.h"
#include "games/explore/ExploreGameScene.h"
#include "games/freeplay/FreeplayGameScene.h"
#include "games/tickle/TickleGameScene.h"
#include "games/tutorial/TutorialLauncherScene.h"
#include "games/tutorial/TutorialScenes.h"
#include "girl_scene/scene/GirlScene.h"
#include "login_scene/LoginScene.h"
#include "media/scene/MediaShowcaseScene.h"
#include "menu_scene/MenuScene.h"
#include "scene_switch/quality/VideoQualityTestScene.h"
#include "shop/scene/ShopShowcaseScene.h"
#include "ui/scene/UiFoundationScene.h"

namespace tickle {

void RegisterScenes(engine::SceneManager& scenes) {
  // Each subsystem owns its scenes' builders; they are registered here, in the order the game
  // meets them.
  scenes.RegisterScene(kFirstSceneName, BuildLoginScene);
  scenes.RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
  scenes.RegisterScene(kGirlSceneName, BuildGirlScene);
  scenes.RegisterScene(kExploreGameSceneName, BuildExploreGameScene);
  scenes.RegisterScene(kFreeplayGameSceneName, BuildFreeplayGameScene);
  scenes.RegisterScene(kTickleGameTutorialSceneName, BuildTickleGameTutorialScene);
  scenes.RegisterScene(kExploreGameTutorialSceneName, BuildExploreGameTutorialScene);
  // Opens either tutorial through its loader, as the girl scene's tutorial starter does.
  scenes.RegisterScene(kTutorialLauncherSceneName, BuildTutorialLauncherScene);
  // The video quality test alone (--diagnostic quality); the game's flow never opens it.
  scenes.RegisterScene(kVideoQualityTestSceneName, BuildVideoQualityTestScene);
  scenes.RegisterScene(kTickleGameSceneName, [](engine::Scene& scene) {
    BuildTickleGameScene(scene);
    // The end window reads the levels info again after a win: the way back fetches the videos
    // the new progress makes due.
    AddEpisodeProgressToGameScene(scene);
  });
  // The engine's UI layer on one screen, for a person to look at.
  scenes.RegisterScene(kUiShowcaseSceneName, BuildUiShowcase);
  // The UI foundation (carousel, popups, wait circle, download bar, languages) on one screen.
  scenes.RegisterScene(kUiFoundationSceneName, BuildUiFoundationScene);
  // Media playback: a clip with subtitles, a faded switch of layers, an interface sound, music.
  scenes.RegisterScene(kMediaShowcaseSceneName, BuildMediaShowcaseScene);
  // The shop and the energy popup over a plain scene, until the menu and girl scenes carry them.
  scenes.RegisterScene(kShopShowcaseSceneName, BuildShopShowcaseScene);
}

}  // namespace tickle
