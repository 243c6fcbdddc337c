/*
 * Builds a mini-game scene in steps that pass one GameSceneBase along: BuildGameSceneBase creates
 * the objects, AddGameSceneServices puts the installers on its installers object, and
 * AddGameSceneStarter closes the list. The later steps reach the objects of the first through the
 * raw pointers in that struct, so BuildGameSceneBase has to run before them. BuildGameSceneWayIn
 * calls AddGameSceneServices itself and ends with a GameSceneWayIn instead of a starter. That
 * object signs in if needed, then reads SceneSignature to choose which service or loader gets the
 * level.
 */
#include "games/common/GameSceneBase.h"

#include <string>
#include <utility>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "games/loaders/GameSceneLoaders.h"
#include "media/audio/StoredSoundSwitches.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/video/VideoSound.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopInstallers.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle {

namespace {

constexpr Log kLog{"GameSceneWayIn"};
using Ids = CommonDefinitions::CustomSignalIDs;

// Frames the guest sign-in may take (a minute at 60 frames a second).
constexpr int kSignInFrameLimit = 3600;

// The signals every game scene shares; a game's installer binds its own besides.
class GameSceneSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // IfNotBound leaves a binding already made under the same id in place, so this loop adds only
    // the signals still lacking.
    for (auto id :
         {Ids::OnPlayfabLoginCompleted, Ids::SceneModulesLoaded, Ids::LocalizationLoaded,
          Ids::GirlAreasConfigLoaded, Ids::CurrenciesBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved,
          Ids::EnergyBalanceRecieved, Ids::StarsBalanceRecieved, Ids::EpisodeSpecialItemLoaded})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
    // These ids are matched by their text: "PlaySound" is the one GameSceneLoadingManagmentService
    // asks for in its Inject.
    for (const char* id : {"OnGameStarted", "OnGameEnded", "OnGamePause", "PlaySound"})
      c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  }
};

// The ads the end windows offer and the cached balances the skips and the energy popup show.
class GameSceneShopServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    AdsControllersInstaller::Install(c);
    InstallCurrenciesContainerService(c);
  }
};

}  // namespace

// ---- the way in of a scene started on its own ----

void GameSceneWayIn::Inject(const engine::Resolver& r) {
  // An unbound one stays null, so the uses in this class check for null first.
  r.Optional(loadingScreen_, service_, freeplayLoader_, loginLoader_);
}

// The screen goes up before Run starts, so the sign-in and the backend's answer are waited for
// behind it. Without a loading screen the routine starts all the same.
void GameSceneWayIn::Initialize() {
  if (loadingScreen_) {
    watcher_ = std::make_shared<LoadingModulesWatcher>();
    // Registered before the watcher is handed over: with its progress fixed at 0, the screen finds
    // an unloaded module from the first check on.
    watcher_->RegisterModule(this);
    ShowLoadingProgressConfig config;
    config.Caller = "GameSceneWayIn";
    config.Watcher = watcher_;
    loadingScreen_->ShowLoadingProgress(std::move(config));
  }
  StartRoutine(Run());
}

// Ends in one of three ways: the login scene after a failed sign-in, a level request passed on, or
// an error in the log.
engine::Routine GameSceneWayIn::Run() {
  if (!PlayfabManager::IsSignedIn()) {
    kLog.Warning("Start without the login scene; signing in as a guest");
    signIn_.Begin();
    // Suspends until the sign-in has answered or the limit is used up. The limit counts frames,
    // not time: at 30 frames a second, 3600 frames take two minutes.
    co_await signIn_.Answered(kSignInFrameLimit);
    // The state is asked after the wait, so a refused sign-in and one that ran out of frames take
    // the same path.
    if (!signIn_.SignedIn()) {
      kLog.Error("Start failed, cuz the guest sign-in did not succeed!");
      if (loginLoader_) loginLoader_->LoadLoginScene();
      // Leaving here keeps AskStart from asking for a level with nobody signed in.
      co_return;
    }
  }
  if (!AskStart()) kLog.Error("Start failed, cuz the scene cannot start its level!");
}

// True means the request was handed on, not that the level has started: a refusal can still arrive
// through OnStartRefused. False means that the mode has no case here or that the object it needs
// is not bound.
bool GameSceneWayIn::AskStart() {
  const GameMode mode = SceneSignature::GameMode();
  kLog.Message("Start of the scene's own level {0} in {1}", SceneSignature::ToString(), EnumName(mode));
  // One refusal callback serves tickle and explore. Their success callback stays empty because the
  // service loads the level's scene itself once the backend has accepted.
  auto refused = Bind(this, &GameSceneWayIn::OnStartRefused);
  switch (mode) {
    case GameMode::Tickle:
      if (!service_) return false;
      service_->StartTickleGame(SceneSignature::TickleGameMode(), tickleLevelExplored_, {}, refused);
      return true;
    case GameMode::Explore:
      if (!service_) return false;
      service_->StartExploreGame({}, refused);
      return true;
    // Free play goes straight to its loader, past the service, so no refusal callback goes with
    // it.
    case GameMode::Freeplay: {
      if (!freeplayLoader_) return false;
      StartGameConfig request;
      request.EpisodeNumber = SceneSignature::EpisodeNumber();
      request.GirlAreaNumber = SceneSignature::AreaNumber();
      request.TickleItemIndex = SceneSignature::TickleItemIndex();
      freeplayLoader_->LoadFreeplayScene(request);
      return true;
    }
    default:
      return false;
  }
}

// The level cannot be played now (its popup said why): the player lands in the hub instead.
void GameSceneWayIn::OnStartRefused() {
  kLog.Warning("Start of the scene's own level was refused; back to the girl scene");
  // QuitGame also records the signature's area for the girl scene before loading it.
  if (service_) service_->QuitGame();
}

namespace {

class GameSceneWayInInstaller : public engine::MonoInstaller {
 public:
  bool tickleLevelExplored = true;
  void InstallBindings(engine::Container& c) override {
    // An installer that ran earlier may have bound the service with its own quit target, which
    // then stands. Otherwise it is bound here with false, so QuitGame leads to the girl scene.
    if (!c.HasBinding<IGameSceneLoading>()) BindGameSceneLoadingManagmentService(c, false);
    // Copied to a local so that the factory captures the value and not this installer.
    const bool explored = tickleLevelExplored;
    // It has to exist without being asked for, hence NonLazy: its Initialize is what sets the
    // start going.
    c.Bind<GameSceneWayIn>()
        .FromMethod([explored](const engine::Resolver&) { return std::make_unique<GameSceneWayIn>(explored); })
        .AsSingle()
        .NonLazy();
  }
};

}  // namespace

void BuildGameSceneWayIn(engine::Scene& scene, GameSceneBase& b,
                         const std::function<void(engine::GameObject& installers)>& addLoader,
                         bool tickleLevelExplored) {
  // The canvas workspace and the installers object must already be set, as BuildGameSceneBase
  // leaves them.
  engine::GameObject& ws = b.canvas.workspace->gameObject();
  BuildGameSceneEnergyPopup(ws, *b.installers);
  BuildPopupCanvas(scene, b.canvas);
  BuildOverlapCanvas(scene, b.canvas);
  AddGameSceneServices(b);
  // Added ahead of the way-in installer, so a service bound by the game's loader is already there
  // when GameSceneWayInInstaller looks for one. An empty function adds nothing.
  if (addLoader) addLoader(*b.installers);
  AddLoadingScreen(scene, b.canvas, *b.installers);
  b.installers->AddComponent<GameSceneWayInInstaller>().tickleLevelExplored = tickleLevelExplored;
}

// The objects belong to the scene; the returned struct only points at them, so it must not be used
// after the scene is gone.
GameSceneBase BuildGameSceneBase(engine::Scene& scene, const char* ownerName,
                                 const std::vector<GameVideoState>& states) {
  GameSceneBase b;
  b.ownerObject = &scene.CreateObject(ownerName);
  b.settings = &b.ownerObject->AddComponent<GameSceneSettings>();
  // Filled in here because AddGameSceneServices later gives the backend's installer a pointer to
  // this config.
  b.settings->googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();

  b.canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = b.canvas.workspace->gameObject();
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(engine::Color::black());
  // The girl's video layers, lowest first, full screen and hidden until shown.
  engine::GameObject& videos = CreateStretched(ws, "GameVideos").gameObject();
  b.videoSources = &videos.AddComponent<VideoAudioSources>();
  // Creation order is stacking order: for two states, the second layer lies over the first. Both
  // videoLayers and videoAudioSources are filled in this order, so one index means the same state
  // in both.
  for (GameVideoState state : states) {
    engine::GameObject& layer =
        CreateStretched(videos, "GameVideo" + std::string(EnumName(state))).gameObject();
    GameVideoStateConfig config;
    config.VideoRawImage = &layer.AddComponent<engine::RawImage>();
    layer.AddComponent<VideoLayerPicture>().image = config.VideoRawImage;
    config.VideoPlayer = &layer.AddComponent<engine::VideoPlayer>();
    b.videoSources->videoAudioSources.emplace_back(config.VideoPlayer.Get());
    layer.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    config.VideoState = state;
    // Moved only after the player has gone into the audio list, since the config is not to be read
    // afterwards.
    b.videoLayers.push_back(std::move(config));
  }
  engine::GameObject& audio = scene.CreateObject("Audio");
  // The three sources are siblings under "Audio". AddGameSceneServices climbs from interfaceSource
  // to that parent to place the InterfaceSoundController, so the nesting matters.
  b.interfaceSource = &audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  b.musicSource = &audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();
  b.itemsSource = &audio.AddChild("ItemsAudioSource").AddComponent<engine::AudioSource>();
  b.installers = &scene.CreateObject("Installers");
  return b;
}

// The signature must hold its level before this call, because the episode is read here, while the
// scene is being built.
void AddGameSceneServices(GameSceneBase& b) {
  engine::GameObject& installers = *b.installers;
  GameSceneSettings& settings = *b.settings;
  installers.AddComponent<GameSceneSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  // The installer gets pointers into the settings component, not copies, as the backend's
  // installer does below. The owner object must therefore live as long as they are used.
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
  interfaceSounds.controller =
      &b.interfaceSource->gameObject().parent()->AddComponent<InterfaceSoundController>();
  interfaceSounds.interfaceAudioSource = b.interfaceSource;
  interfaceSounds.soundsConfig = settings.interfaceSounds;
  auto& music = installers.AddComponent<MusicControllerInstaller>();
  music.musicAudioSource = b.musicSource;
  auto& items = installers.AddComponent<ItemsSoundInstaller>();
  items.itemsAudioSource = b.itemsSource;
  // This is the list filled in BuildGameSceneBase, with one player for each video layer.
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = b.videoSources;
  // The switches as the player left them, as the pause window counts them (never stored: off).
  installers.AddComponent<StoredSoundSwitchesInstaller>().missingSwitch = MissingSoundSwitch::Off;
  installers.AddComponent<AddressablesManagerInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  // The episode picks the config, with 1 as the lowest: episode 3 gives "Episode3VideoClipNames",
  // while 0 gives "Episode1VideoClipNames".
  installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {
      std::make_shared<DictionaryConfig>(
          "Episode" + std::to_string(std::max(1, SceneSignature::EpisodeNumber())) + "VideoClipNames")};
  installers.AddComponent<VideoClipsExtractorInstaller>();
  installers.AddComponent<AmplitudeEventsStorageInstaller>();
  installers.AddComponent<AmplitudeAnalyticsInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  installers.AddComponent<AnalyticsEventLoggerInstaller>();
  installers.AddComponent<GameSceneShopServicesInstaller>();
  // Quitting goes to the girl scene (or the menu's collection).
  auto& managers = installers.AddComponent<SceneLoadingManagersInstaller>();
  // GameSceneLoadingManagmentService requires the girl scene's loader and takes the menu's when it
  // is bound.
  managers.menuLoader = true;
  managers.girlSceneLoader = true;
}

void BuildGameSceneEnergyPopup(engine::GameObject& workspace, engine::GameObject& installersObject) {
  EnergyPopupObjects energy = BuildEnergyPopup(workspace, installersObject);
  // Without a view there is nothing to cover the touches, so the touch area is left out.
  if (energy.view) energy.view->gameObject().AddComponent<ExclusiveTouchArea>();
}

void AddGameSceneShop(engine::Scene& scene, GameSceneBase& b) {
  BuildShopWindow(scene, b.canvas, *b.installers);
  // AddGameSceneStarter reads this flag, so the shop has to be added before the starter.
  b.hasShop = true;
}

namespace {

// A sound switch of the pause window: the scene's controller of that sound, once it exists.
template <class Controller>
std::function<void(bool)> SoundSwitch(engine::Scene& scene, void (Controller::*change)(bool)) {
  // The controller is looked up at each call, not when the switch is made, so the wiring may come
  // before the bindings; until the controller exists a call does nothing. The lambda keeps a
  // pointer to the scene, which must still exist when the switch is used.
  return [self = &scene, change](bool on) {
    if (auto* controller = self->Container().TryResolve<Controller>()) (controller->*change)(on);
  };
}

}  // namespace

void WirePauseSoundSwitches(engine::Scene& scene, GamePauseInstaller& pause) {
  // The method pointer also fixes the template's Controller, so each line chooses both the type to
  // look up and the method to call.
  pause.musicSwitch = SoundSwitch(scene, &MusicController::ChangeMusicState);
  pause.itemsSoundSwitch = SoundSwitch(scene, &ItemsSoundController::ChangeItemsSoundState);
  pause.videoSoundSwitch = SoundSwitch(scene, &VideoSoundController::ChangeVideoSoundState);
  pause.interfaceSoundSwitch = SoundSwitch(scene, &InterfaceSoundController::ChangeInterfaceSoundState);
}

void AddGameSceneStarter(engine::Scene& scene, GameSceneBase& b,
                         const std::function<void(GameStarterInstaller&)>& watch) {
  AddLoadingScreen(scene, b.canvas, *b.installers);
  auto& starter = b.installers->AddComponent<GameStarterInstaller>();
  starter.Watch<MusicController>();
  starter.Watch<InterfaceSoundController>();
  starter.Watch<LocalizationService>();
  starter.Watch<BundlePackagesLoader>();
  // Watched only when the shop was built; otherwise the starter would be waiting on a module that
  // this scene never added.
  if (b.hasShop) starter.Watch<ShopBundlesDataLoader>();
  // The game adds its own modules to the same starter, after the common ones; an empty function
  // adds none.
  if (watch) watch(starter);
}

}  // namespace tickle
