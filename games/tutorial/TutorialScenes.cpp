/*
 * Assembles a tutorial scene in code: objects first, then the installer components that receive
 * pointers to them. BuildTutorialScene drives the sequence for both tutorials and passes a
 * SceneBase from step to step, so that the canvas, settings, video layers and installers object
 * are shared. The screen builder fills a TutorialPopupObjects on the way, which the animation and
 * popup installers take later. Creation order sets what is drawn over what, and the order of the
 * AddComponent calls puts the services ahead of the tutorial's own installer and the starter last.
 */
#include "games/tutorial/TutorialScenes.h"

#include <functional>
#include <string>
#include <vector>

#include "core/records/SceneSignature.h"
#include "core/retry/AutoRepeater.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GamePauseWindow.h"
#include "games/common/GameSceneBase.h"
#include "games/common/GameVideoPlayer.h"
#include "games/common/layout/GamePauseLayout.h"
#include "games/tutorial/ExploreGameTutorial.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TickleGameTutorial.h"
#include "games/tutorial/TutorialPopup.h"
#include "games/tutorial/layout/TutorialLayout.h"
#include "media/audio/SoundControllers.h"
#include "media/audio/StoredSoundSwitches.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/states/GameVideoStates.h"
#include "media/video/VideoSound.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

// The references a scene's editor would have set on its settings object.
class TutorialSceneSettings : public engine::Component {
 public:
  // These live on a component so that the plain pointers handed to the localization and backend
  // installers stay valid while the owner object exists.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  std::shared_ptr<SoundConfig> interfaceSounds = std::make_shared<SoundConfig>("InterfaceSounds");
};

// Carries the parts made by BuildBase to the later steps. The plain pointers refer to objects and
// components that the scene holds, so copying this struct copies no scene object.
struct SceneBase {
  SceneCanvasObjects canvas;
  TutorialSceneSettings* settings = nullptr;
  engine::GameObject* installers = nullptr;
  std::vector<GameVideoStateConfig> videoLayers;
  VideoAudioSources* videoSources = nullptr;
};

// Canvas, the girl's background layers (Calm, Reaction, WinGame) and the settings; the tutorial's
// screen is built over them next.
SceneBase BuildBase(engine::Scene& scene) {
  // An episode of zero or below becomes episode 1 before the scene is built; AddServices later
  // makes the clip list's name from this number.
  if (SceneSignature::EpisodeNumber() <= 0) SceneSignature::SetEpisode(1);
  SceneBase b;
  b.canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = b.canvas.workspace->gameObject();
  // The black image is the first child, so it lies behind the videos and shows wherever no layer
  // covers it.
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(engine::Color::black());
  engine::GameObject& videos = CreateStretched(ws, "Videos").gameObject();
  b.videoSources = &videos.AddComponent<VideoAudioSources>();
  // Each state gets its own picture, player and canvas group, stacked in this order with WinGame
  // on top. The VideoAudioSources component collects the three players for VideoSoundInstaller.
  for (GameVideoState state : {GameVideoState::Calm, GameVideoState::Reaction, GameVideoState::WinGame}) {
    engine::GameObject& o = CreateStretched(videos, "GameVideo" + std::string(EnumName(state))).gameObject();
    GameVideoStateConfig config;
    config.VideoRawImage = &o.AddComponent<engine::RawImage>();
    config.VideoPlayer = &o.AddComponent<engine::VideoPlayer>();
    b.videoSources->videoAudioSources.emplace_back(config.VideoPlayer.Get());
    // Layers begin transparent, so the black background is what shows until something raises a
    // layer's alpha.
    o.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    config.VideoState = state;
    b.videoLayers.push_back(config);
  }
  engine::GameObject& ownerObject = scene.CreateObject("TutorialSceneOwner");
  b.settings = &ownerObject.AddComponent<TutorialSceneSettings>();
  b.installers = &scene.CreateObject("Installers");
  return b;
}

// The services every tutorial scene binds before its tutorial's installers.
void AddServices(engine::Scene& scene, SceneBase& b) {
  engine::GameObject& installers = *b.installers;
  TutorialSceneSettings& settings = *b.settings;
  installers.AddComponent<GameTutorialCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  installers.AddComponent<BasicLoadersInstaller>();
  // The scripts' click, right and wrong sounds, and the area's music.
  engine::GameObject& audio = scene.CreateObject("Audio");
  // Interface sounds and music get separate sources under one Audio object, so that one can play
  // or be silenced without the other.
  auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  auto& musicSource = audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
  interfaceSounds.controller = &audio.AddComponent<InterfaceSoundController>();
  interfaceSounds.interfaceAudioSource = &interfaceSource;
  interfaceSounds.soundsConfig = settings.interfaceSounds;
  auto& music = installers.AddComponent<MusicControllerInstaller>();
  music.musicAudioSource = &musicSource;
  installers.AddComponent<AddressablesManagerInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  AddLoadingScreen(scene, b.canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  // Asks for the girl scene's loader as well, which the pause window's quit needs to leave the
  // tutorial.
  installers.AddComponent<SceneLoadingManagersInstaller>().girlSceneLoader = true;
  // Episode 3, for example, asks for the config named Episode3VideoClipNames. The name is fixed
  // when the scene is built, so a later change of episode does not alter it.
  installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("Episode" + std::to_string(SceneSignature::EpisodeNumber()) +
                                         "VideoClipNames")};
  installers.AddComponent<VideoClipsExtractorInstaller>();
  installers.AddComponent<TutorialModelInstaller>();
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = b.videoSources;
  // The switches as the player left them, counted as the games' pause window counts them.
  installers.AddComponent<StoredSoundSwitchesInstaller>().missingSwitch = MissingSoundSwitch::Off;
  installers.AddComponent<GameVideoPlayerInstaller>().videoStateConfigs = b.videoLayers;
}

// Both installers get the same window rect: one animates it while the other fills in its text and
// next arrow. The overlap image is the dimming overlay made by the screen builder.
void AddPopupAndAnimations(SceneBase& b, const TutorialPopupObjects& popup) {
  auto& animations = b.installers->AddComponent<GameTutorialAnimationsInstaller>();
  animations.popupWindowRect = popup.window;
  animations.overlapImage = popup.overlap;
  auto& popupInstaller = b.installers->AddComponent<TutorialPopupInstaller>();
  popupInstaller.popupWindowRect = popup.window;
  popupInstaller.localizedText = popup.text;
  popupInstaller.skipImage = popup.nextArrow;
}

// The four watched types belong to the audio, localization and video services set up in
// AddServices, so the starter comes after them.
void AddStarter(SceneBase& b) {
  auto& starter = b.installers->AddComponent<GameStarterInstaller>();
  starter.Watch<MusicController>();
  starter.Watch<InterfaceSoundController>();
  starter.Watch<LocalizationService>();
  starter.Watch<GameVideoStateRepository>();
}

// One tutorial scene: its screen over the base with the pause window over both, then the
// tutorial's own installer last but the starter.
template <class Installer, class Screen>
void BuildTutorialScene(engine::Scene& scene,
                        Screen (*buildScreen)(engine::RectTransform&, TutorialPopupObjects&)) {
  // Screen is deduced from the builder function and Installer is named by the caller; the
  // assignment to tutorial.screen fails to compile if the two do not fit together.
  SceneBase b = BuildBase(scene);
  // Starts with null pointers and is filled by buildScreen; AddPopupAndAnimations reads it further
  // down, so the screen has to be built first.
  TutorialPopupObjects popup;
  Screen screen = buildScreen(*b.canvas.workspace, popup);
  // Pause, resume, the sound switches and quit (back to the girl scene, the tutorial not done).
  GamePauseWindowBuilt pause = BuildGamePauseWindow(b.canvas.workspace->gameObject(), *b.installers);
  KeepResumeAndQuitOnly(pause);
  WirePauseSoundSwitches(scene, *pause.installer);
  AddServices(scene, b);
  AddPopupAndAnimations(b, popup);
  auto& tutorial = b.installers->AddComponent<Installer>();
  tutorial.screen = screen;
  AddStarter(b);
}

}  // namespace

void BuildTickleGameTutorialScene(engine::Scene& scene) {
  BuildTutorialScene<TickleGameTutorialInstaller>(scene, &BuildTickleTutorialScreen);
}

void BuildExploreGameTutorialScene(engine::Scene& scene) {
  BuildTutorialScene<ExploreGameTutorialInstaller>(scene, &BuildExploreTutorialScreen);
}

}  // namespace tickle
