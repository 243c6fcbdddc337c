#include "games/tickle/TickleGameScene.h"

#include <string>
#include <utility>
#include <vector>

#include "content/assets/AddressablesManager.h"
#include "content/assets/Extractors.h"
#include "content/assets/VideoClipsExtractor.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/bundles/BundlePackagesLoader.h"
#include "content/config/ServerConfigurationResolver.h"
#include "content/gameloaders/GameDataModelBuilder.h"
#include "content/gameloaders/GameSceneLoaders.h"
#include "content/loading/layout/LoadingScreenLayout.h"
#include "content/scenes/SceneLoading.h"
#include "content/scenes/SceneSignature.h"
#include "content/scenes/SceneStarters.h"
#include "content/scenes/TutorialSceneLoading.h"
#include "content/transfers/Transfers.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/retry/AutoRepeater.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/tickle/TickleGameInstaller.h"
#include "games/tickle/layout/TickleEndGameWindowLayout.h"
#include "games/tickle/layout/TickleGameLayout.h"
#include "games/tutorial/TutorialRepeater.h"
#include "media/audio/SoundControllers.h"
#include "media/clips/VideoClipNames.h"
#include "media/states/GameVideoStates.h"
#include "media/video/VideoSound.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "ui/input/CustomButton.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

namespace {

constexpr Log kLog{"TickleGameInstaller"};
using Ids = CommonDefinitions::CustomSignalIDs;

// Frames the guest sign-in may take (a minute at 60 frames a second).
constexpr int kSignInFrameLimit = 3600;

// The references a scene's editor would have set on its settings object.
class TickleGameSceneSettings : public engine::Component {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  std::shared_ptr<SoundConfig> interfaceSounds = std::make_shared<SoundConfig>("InterfaceSounds");
};

class TickleGameCustomSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    for (auto id :
         {Ids::OnPlayfabLoginCompleted, Ids::SceneModulesLoaded, Ids::LocalizationLoaded,
          Ids::GirlAreasConfigLoaded, Ids::CurrenciesBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved,
          Ids::EnergyBalanceRecieved, Ids::StarsBalanceRecieved, Ids::EpisodeSpecialItemLoaded})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
    for (const char* id : {"OnGameStarted", "OnGameEnded", "OnGamePause", "OnSequenceEnded", "PlaySound"})
      c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  }
};

// The ads the end window offers and the cached balances the skip and the energy popup show.
// The pause window's tutorial button opens the tickle tutorial on this level.
class TickleGameTutorialRepeaterInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<IGameTutorialRepeater>().To<PauseWindowTutorialRepeater>().AsSingle();
  }
};

class TickleGameShopServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    AdsControllersInstaller::Install(c);
    InstallCurrenciesContainerService(c);
  }
};

// The carried model, or the scene's own when nothing was carried.
TickleGameSceneModel& ChooseModel(engine::GameObject& holder) {
  auto& chosen = holder.AddComponent<TickleGameSceneModel>();
  for (auto* carrier : engine::FindObjectsOfType<TickleGameModelTransfer>(true))
    if (carrier->TickleGameModel) {
      chosen.model = carrier->TickleGameModel;
      chosen.startConfig = carrier->TickleGameConfig;
      chosen.carried = true;
      return chosen;
    }
  kLog.Warning("There are no transfered TickleGameModelTransfer, so it takes local...");
  chosen.model = LocalTickleGameModel();
  chosen.startConfig = LocalTickleGameConfig();
  // A scene started on its own names its own level, for the win clip, the backend and a replay.
  if (SceneSignature::GameMode() != GameMode::Tickle || SceneSignature::EpisodeNumber() <= 0) {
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
    if (!layer || !group) return;
    const bool shown = image && image->enabled() && layer->alpha() > 0.5f;
    group->SetAlpha(shown ? layer->alpha() : 0.f);
    group->SetBlocksRaycasts(shown);
    group->SetInteractable(shown);
  }
};

}  // namespace

std::shared_ptr<TickleGameModel> LocalTickleGameModel() {
  // The first tickle level of the demo configuration.
  GameConfigurationData d;
  d.TickleActionCounts = {{"super short", 4}, {"mini medium", 6}};
  d.ActionsChances = {{"tap", 50, 25, 25}, {"midi tap", 40, 40, 20}};
  d.AttemptCounts = {{"much", 7}, {"rather", 5}};
  LevelSetup level;
  level.Area = 1;
  level.Item = 0;
  level.EasySpeed = 120;
  level.Hard1Speed = 150;
  level.Hard2Speed = 160;
  level.ConveyorWidthEasy = 400;
  level.ConveyorWidthHard = 380;
  level.TickleEasyActionsChanceName = "tap";
  level.TickleHardActionsChanceName = "midi tap";
  level.TickleEasyActionsLengthSequenceName = "super short";
  level.TickleHardActionsLengthSequenceName = "mini medium";
  level.TickleEasyAttemptsCountName = "much";
  level.TickleHardAttemptsCountName = "rather";
  d.episodes = {Episode{1, {level}}};
  GameDataModelBuilder builder(std::move(d));
  return builder.GetTickleGameModel(0, 1, 0, TickleGameMode::Easy);
}

StartTickleGameConfig LocalTickleGameConfig() {
  StartTickleGameConfig request;
  request.EpisodeNumber = 1;
  request.GirlAreaNumber = 1;
  request.TickleItemIndex = 0;
  request.TickleGameMode = TickleGameMode::Easy;
  request.IsLevelExplored = true;
  return request;
}

void TickleGameSceneStartUp::Start() {
  if (!PlayfabManager::IsSignedIn()) StartRoutine(SignIn());
}

engine::Routine TickleGameSceneStartUp::SignIn() {
  kLog.Warning("Start without the login scene; signing in as a guest");
  GameVersionService version(nullptr);  // the client version the backend serves
  login_ = std::make_unique<AnonymousLogin>(nullptr, nullptr);
  auto signedIn = std::make_shared<int>(0);
  login_->Login(
      [signedIn](const services::backend::LoginResult&) {
        PlayfabManager::SetSignedIn(true);
        *signedIn = 1;
      },
      [signedIn](const std::string&) { *signedIn = -1; });
  for (int i = 0; i < kSignInFrameLimit && *signedIn == 0; ++i) co_await engine::NextFrame();
  failed_ = *signedIn != 1;
  if (failed_) kLog.Error("Start failed, cuz the guest sign-in did not succeed!");
}

void BuildTickleGameScene(engine::Scene& scene) {
  engine::GameObject& ownerObject = scene.CreateObject("TickleGameOwner");
  auto& owner = ownerObject.AddComponent<engine::Component>();
  auto& settings = ownerObject.AddComponent<TickleGameSceneSettings>();
  settings.googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();
  TickleGameSceneModel& chosen = ChooseModel(ownerObject);
  ownerObject.AddComponent<TickleGameSceneStartUp>();
  const TickleGameMode mode = chosen.startConfig.TickleGameMode;

  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(engine::Color::black());

  // The girl's video layers, lowest first, full screen and hidden until shown.
  engine::GameObject& videos = CreateStretched(ws, "GameVideos").gameObject();
  std::vector<GameVideoStateConfig> layers;
  engine::CanvasGroup* winLayer = nullptr;
  auto& videoSources = videos.AddComponent<VideoAudioSources>();
  for (GameVideoState state : {GameVideoState::Calm, GameVideoState::Reaction, GameVideoState::WinGame}) {
    engine::GameObject& layer =
        CreateStretched(videos, "GameVideo" + std::string(EnumName(state))).gameObject();
    GameVideoStateConfig config;
    config.VideoRawImage = &layer.AddComponent<engine::RawImage>();
    layer.AddComponent<VideoLayerPicture>().image = config.VideoRawImage;
    config.VideoPlayer = &layer.AddComponent<engine::VideoPlayer>();
    videoSources.videoAudioSources.emplace_back(config.VideoPlayer.Get());
    auto& layerGroup = layer.AddComponent<engine::CanvasGroup>();
    layerGroup.SetAlpha(0);
    if (state == GameVideoState::WinGame) winLayer = &layerGroup;
    config.VideoState = state;
    layers.push_back(std::move(config));
  }

  engine::GameObject& installers = scene.CreateObject("Installers");
  const TickleGameScreen screen = BuildTickleGameScreen(*canvas.workspace, mode);
  // The win clip's skip: shown over the clip, it ends the clip at once.
  engine::Scene* self = &scene;
  engine::GameObject& skip = screen.skipButtonImage->gameObject();
  auto& skipWithClip = skip.AddComponent<SkipButtonWithWinClip>();
  skipWithClip.winLayer = winLayer;
  skipWithClip.button = &skip.AddComponent<engine::CanvasGroup>();
  skipWithClip.buttonImage = screen.skipButtonImage;
  skipWithClip.Update();
  skip.AddComponent<CustomButton>().onClick.AddListener([self] {
    if (auto* skipper = self->Container().TryResolve<TickleGameVideoSkipController>()) skipper->SkipVideo();
  });
  GamePauseWindowBuilt pause = BuildGamePauseWindow(ws, installers);
  BuildTickleEndGameWindow(ws, installers);
  BuildEnergyPopup(ws, installers);
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  engine::GameObject& audio = scene.CreateObject("Audio");
  auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  auto& musicSource = audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();
  auto& itemsSource = audio.AddChild("ItemsAudioSource").AddComponent<engine::AudioSource>();

  installers.AddComponent<TickleGameCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  installers.AddComponent<BasicLoadersInstaller>().owner = &owner;
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
  interfaceSounds.controller = &audio.AddComponent<InterfaceSoundController>();
  interfaceSounds.interfaceAudioSource = &interfaceSource;
  interfaceSounds.soundsConfig = settings.interfaceSounds;
  auto& music = installers.AddComponent<MusicControllerInstaller>();
  music.owner = &owner;
  music.musicAudioSource = &musicSource;
  auto& items = installers.AddComponent<ItemsSoundInstaller>();
  items.owner = &owner;
  items.itemsAudioSource = &itemsSource;
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &videoSources;
  installers.AddComponent<AddressablesManagerInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  installers.AddComponent<ServerConfigurationResolverInstaller>();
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
  installers.AddComponent<TickleGameShopServicesInstaller>();
  // Quitting goes to the girl scene (or the menu's collection); a replay comes back here.
  auto& managers = installers.AddComponent<SceneLoadingManagersInstaller>();
  managers.menuLoader = true;
  managers.girlSceneLoader = true;
  installers.AddComponent<TickleGameLoadingManagerInstaller>();
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  installers.AddComponent<TickleGameTutorialRepeaterInstaller>();
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = std::move(layers);

  auto& game = installers.AddComponent<TickleGameInstaller>();
  game.model = chosen.model.get();
  game.startConfig = chosen.startConfig;
  game.screen = screen;

  pause.installer->isLevelExplored = chosen.startConfig.IsLevelExplored;
  // The window's sound toggles reach the scene's players once they exist.
  pause.installer->musicSwitch = [self](bool on) {
    if (auto* m = self->Container().TryResolve<MusicController>()) m->ChangeMusicState(on);
  };
  pause.installer->itemsSoundSwitch = [self](bool on) {
    if (auto* m = self->Container().TryResolve<ItemsSoundController>()) m->ChangeItemsSoundState(on);
  };
  pause.installer->videoSoundSwitch = [self](bool on) {
    if (auto* m = self->Container().TryResolve<VideoSoundController>()) m->ChangeVideoSoundState(on);
  };
  pause.installer->interfaceSoundSwitch = [self](bool on) {
    if (auto* m = self->Container().TryResolve<InterfaceSoundController>()) m->ChangeInterfaceSoundState(on);
  };
  AddLoadingScreen(scene, canvas, installers, owner);
  auto& starter = installers.AddComponent<GameStarterInstaller>();
  starter.Watch<MusicController>();
  starter.Watch<InterfaceSoundController>();
  starter.Watch<TickleGameVideoPlayer>();
  starter.Watch<LocalizationService>();
  starter.Watch<BundlePackagesLoader>();
}

}  // namespace tickle
