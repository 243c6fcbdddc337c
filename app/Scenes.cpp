#include "app/Scenes.h"

#include "app/UiShowcase.h"
#include "media/scene/MediaShowcaseScene.h"
#include "menu_scene/MenuScene.h"
#include "online/loginscene/LoginScene.h"
#include "ui/scene/UiFoundationScene.h"

namespace tickle {

void RegisterScenes(engine::SceneManager& scenes) {
  // Each subsystem owns its scenes' builders; they are registered here, in the order the game
  // meets them.
  scenes.RegisterScene(kFirstSceneName, BuildLoginScene);
  scenes.RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
  // The girl scene's own builder registers itself once it exists; until then Play lands here.
  if (!scenes.HasScene(kGirlSceneName)) scenes.RegisterScene(kGirlSceneName, [](engine::Scene&) {});
  // The engine's UI layer on one screen, for a person to look at.
  scenes.RegisterScene(kUiShowcaseSceneName, BuildUiShowcase);
  // The UI foundation (carousel, popups, wait circle, download bar, languages) on one screen.
  scenes.RegisterScene(kUiFoundationSceneName, BuildUiFoundationScene);
  // Media playback: a clip with subtitles, a faded switch of layers, an interface sound, music.
  scenes.RegisterScene(kMediaShowcaseSceneName, BuildMediaShowcaseScene);
}

}  // namespace tickle
