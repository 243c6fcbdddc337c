#pragma once
// What every mini-game scene is built on: the canvas with a black backdrop and the girl's video
// layers, the owner and settings objects, the audio sources, and the services a game needs (input,
// texts, sounds and music, bundles and clips, the backend with analytics, ads and balances, the
// scene switches back to the girl scene or the menu), then, last, the starter that keeps the
// loading screen up until the scene's modules have loaded.
//
// A scene started on its own (no carrier came across the load, a developer's `--scene NAME`) is
// only the way in (`BuildGameSceneWayIn`): it signs in as a guest and starts its own level as the
// girl scene would, so the level's packages download behind the loading screen and the scene
// comes back loaded through its game's loader.

#include <functional>
#include <memory>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/retry/AutoRepeater.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "media/audio/SoundControllers.h"
#include "media/states/GameVideoStates.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "scene_switch/GuestSignIn.h"
#include "scene_switch/SceneStarters.h"
#include "ui/localization/FontsLoader.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// A video layer shows nothing until its player gives it a picture (a layer without its clip, as
// in a scene started without its bundles, would otherwise show a blank white screen).
class VideoLayerPicture : public engine::Component {
 public:
  engine::Ref<engine::RawImage> image;
  void Update() override {
    if (auto* i = image.Get()) i->SetEnabled(i->texture() != nullptr);
  }
};

// A button's label shows while the button's image does (a window that hides a button by its
// image, as the pause window and the face window do, hides its label with it).
class LabelShownWithImage : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> label;
  void Update() override {
    if (auto* l = label.Get()) l->SetEnabled(image && image->enabled());
  }
};

class VideoAudioSources;
class GamePauseInstaller;
class GameSceneLoadingManagmentService;
class FreeplayGameLoadingManager;
class LoginSceneLoadingManager;

// The references a scene's editor would have set on its settings object.
class GameSceneSettings : public engine::Component {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  std::shared_ptr<SoundConfig> interfaceSounds = std::make_shared<SoundConfig>("InterfaceSounds");
};

// The way in of a scene started on its own. It holds the loading screen over itself, a module that
// never loads, until the level's switch takes the screen over. Once signed in (as a guest when
// nobody is) it starts the signature's level in the signature's game: a tickle or explore level
// through "startLevel" and its loader, free play through its loader. A start the backend refused
// goes back to the girl scene; a sign-in that fails goes to the login scene, which signs in its
// own way and says why it cannot.
class GameSceneWayIn : public engine::Object,
                       public ILoadable,
                       public engine::IInjectable,
                       public engine::IInitializable {
 public:
  // The gestures of the tickle level shown, as for a level the player has played.
  explicit GameSceneWayIn(bool tickleLevelExplored) : tickleLevelExplored_(tickleLevelExplored) {}
  // The loading screen, the scene's start service and its free-play and login-scene loaders, when
  // bound.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  float GetLoadProgress() override { return 0; }
  std::string GetModuleName() override { return "GameSceneWayIn"; }

 private:
  engine::Routine Run();
  bool AskStart();
  void OnStartRefused();

  bool tickleLevelExplored_ = true;
  LoadingScreenController* loadingScreen_ = nullptr;
  GameSceneLoadingManagmentService* service_ = nullptr;
  FreeplayGameLoadingManager* freeplayLoader_ = nullptr;
  LoginSceneLoadingManager* loginLoader_ = nullptr;
  std::shared_ptr<LoadingModulesWatcher> watcher_;
  GuestSignIn signIn_;
};

struct GameSceneBase {
  SceneCanvasObjects canvas;
  // The scene's owner object: its settings, and the game's start-up where the game adds one.
  engine::GameObject* ownerObject = nullptr;
  GameSceneSettings* settings = nullptr;
  engine::GameObject* installers = nullptr;
  std::vector<GameVideoStateConfig> videoLayers;
  VideoAudioSources* videoSources = nullptr;
  engine::AudioSource *interfaceSource = nullptr, *musicSource = nullptr, *itemsSource = nullptr;
  bool hasShop = false;
};

// The canvas, the backdrop, the video layers of `states` (lowest first, hidden) and the owner.
GameSceneBase BuildGameSceneBase(engine::Scene& scene, const char* ownerName,
                                 const std::vector<GameVideoState>& states);

// The services' installers, in the order they must run; the game's own come after.
void AddGameSceneServices(GameSceneBase& base);

// The energy popup under `workspace`, its installer on `installersObject`; while it shows it
// takes the touches it covers, so the game's touch areas under it (the pause window's buttons)
// do not answer them.
void BuildGameSceneEnergyPopup(engine::GameObject& workspace, engine::GameObject& installersObject);

// The shop window over the game and under the popups, which the shortages of crystals (a skip,
// the energy popup's refill) open on the crystals tab; after the services.
void AddGameSceneShop(engine::Scene& scene, GameSceneBase& base);

// Wires the pause window's four sound switches to the scene's players once they exist.
void WirePauseSoundSwitches(engine::Scene& scene, GamePauseInstaller& pause);

// The scene as only its way in (see GameSceneWayIn), after `BuildGameSceneBase` and the
// signature's level: the popups, the energy popup and the wait circle a start may show, the
// services and the loading screen, without a starter (its balances would be asked before the
// sign-in); `addLoader` adds the game's loader installer.
void BuildGameSceneWayIn(engine::Scene& scene, GameSceneBase& base,
                         const std::function<void(engine::GameObject& installers)>& addLoader,
                         bool tickleLevelExplored = true);

// The loading screen and, last of all installers, the starter watching the scene's modules.
void AddGameSceneStarter(engine::Scene& scene, GameSceneBase& base,
                         const std::function<void(GameStarterInstaller&)>& watch);

}  // namespace tickle
