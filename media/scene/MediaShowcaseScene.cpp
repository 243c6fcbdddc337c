/*
 * Builds a self-running demo scene for video, subtitles, sound and music. The builder opens the
 * bundles, creates the director, the two video layers and the audio sources, then adds installers
 * that are wired to them by pointer. The layers installer does not bind the video state machine
 * but stores it in the director, whose start routine needs it. That routine prepares both clips,
 * waits a limited time for the modules, turns the switches on and plays the two states in turn.
 */
#include "media/scene/MediaShowcaseScene.h"

#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>
#include "core/logging/Log.h"

#include "core/config/JsonFileLoader.h"
#include "core/logging/CustomLogger.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/Extractors.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Resources.h"
#include "engine/media/Audio.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundControllers.h"
#include "media/states/GirlSceneVideoStates.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

namespace {

using S = GirlAreasVideoState;

constexpr Log kLog{"MediaShowcase"};
constexpr const char* kStoryClip = "E1_StoryVideo";
constexpr const char* kCalmClip = "E1_ArmpitsArea_Background_Calm";
// The demo bundles holding the two clips.
constexpr const char* kBundles[] = {"e1_assets_all.bundle", "e1z1_assets_all.bundle"};
constexpr float kShowSeconds = 0.3f;
// Counted from the switch to the Idle state, so loading time does not shorten it.
constexpr double kSwitchAfterSeconds = 2.6;
constexpr float kFadeSeconds = 1.f;
// Loading gives up waiting after this many frames and plays what it has.
constexpr int kLoadingFrameLimit = 600;

// The loaders of packaged JSON, the scene's signals and the preparer of its layers.
class MediaShowcaseBasicsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<IAssetDataFileLoader>().To<JsonFileLoader>().AsSingle();
    c.Bind<AssetDataLoader>().AsSingle();
    // One type bound twice, told apart by id; the director resolves "SceneModulesLoaded" under the
    // same string, so the two spellings must match.
    for (const char* id : {"SceneModulesLoaded", "LocalizationLoaded"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    // IfNotBound keeps a preparer that another installer has already bound, so the layers share
    // one.
    c.Bind<VideoPreparer>().AsSingle().IfNotBound();
  }
};

// Runs the showcase: loads, then plays the story, then switches with a fade and a sound.
class MediaShowcaseDirector : public engine::Component, public engine::IInjectable {
 public:
  // Held here because the localization installer is given the addresses of both font configs. They
  // have to stay in place for as long as that installer uses them.
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  // Filled by the scene builder before its address goes to the subtitle set-up.
  VideoSubtitlesConfigsModel subtitlesConfigs;
  engine::Ref<engine::Text> status;
  // Declared before the controller, which keeps a raw pointer to it: members are destroyed in
  // reverse order, so the controller goes first.
  std::unique_ptr<GirlSceneVideoStateRepository> repository;
  std::unique_ptr<GirlSceneVideoStateController> controller;

  void Inject(const engine::Resolver& r) override {
    // Every service here is optional: the routine tests each pointer before use, so a scene
    // without music, for example, still plays its video.
    interfaceSounds = r.TryResolve<InterfaceSoundController>();
    music = r.TryResolve<MusicController>();
    subtitles = r.TryResolve<VideoSubtitlesController>();
    subtitlesLoader = r.TryResolve<VideoSubtitlesLoader>();
    videoSound = r.TryResolve<VideoSoundController>();
    playSound = r.TryResolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
    modulesLoaded = r.TryResolve<CustomSignal>("SceneModulesLoaded");
  }
  void Start() override { StartRoutine(Run()); }
  void OnDestroy() override {
    // The controller goes before the repository it points to, the same order the member
    // declarations give.
    controller.reset();
    repository.reset();
  }

 private:
  void Say(const std::string& text) {
    kLog.Message(text);
    if (status) status->SetText(text);
  }

  static std::shared_ptr<engine::VideoClip> LoadClip(const std::string& name) {
    // The load is finished when the call returns, so no waiting is needed here. On failure the
    // reason is logged and the null clip is passed on to PrepareVideo.
    auto asset = engine::Assets().LoadAsset(name, engine::AssetType::VideoClip);
    if (!asset.ok()) {
      kLog.Error("LoadClip failed, cuz {0}: {1}", name, asset.error());
      return nullptr;
    }
    // std::get throws if the asset holds another type, so this alternative must match the
    // AssetType asked for above.
    return std::get<std::shared_ptr<engine::VideoClip>>(asset.value());
  }

  bool Loaded() const {
    // A module that was not resolved counts as finished; otherwise its absence would hold up the
    // scene until the frame limit.
    auto done = [](ILoadable* module) { return !module || module->GetLoadProgress() >= 1.f; };
    return storyReady && calmReady && subtitlesReady && done(interfaceSounds) && done(music) &&
           done(subtitlesLoader);
  }

  engine::Routine Run() {
    Say("Loading the clips, subtitles, sounds and music...");
    // Gives up the rest of this frame before LoadClip starts its blocking reads.
    co_await engine::NextFrame();
    if (controller) {
      // The clip is loaded inside this call, but the layer reports readiness through the callback,
      // so the flag and not the return is what Loaded() watches.
      controller->PrepareVideo(S::Idle, LoadClip(kStoryClip), [this] { storyReady = true; });
      controller->PrepareVideo(S::ArmpitsArea, LoadClip(kCalmClip), [this] { calmReady = true; });
    }
    if (subtitles)
      subtitles->PrepareVideoSubtitles(kStoryClip, [this] { subtitlesReady = true; });
    else
      subtitlesReady = true;
    // The limit is in frames, not seconds: 600 waits take about 10 s at 60 frames a second and
    // longer on a slow machine. The counter rises only while something is still unfinished.
    int frames = 0;
    while (!Loaded() && frames++ < kLoadingFrameLimit) co_await engine::NextFrame();
    // The loop ends for either of two reasons, so the test is repeated to tell a timeout from
    // success.
    if (!Loaded()) kLog.Warning("Loading did not finish in time; playing what there is");
    // Fired after a timeout as well, so listeners are not left waiting when a module fails to
    // finish.
    if (modulesLoaded) modulesLoaded->Invoke();

    // What the settings panel would do with the stored toggles.
    if (interfaceSounds) interfaceSounds->ChangeInterfaceSoundState(true);
    if (music) music->ChangeMusicState(true);
    if (subtitles) subtitles->ChangeSubtitlesState(true);
    if (videoSound) videoSound->ChangeVideoSoundState(true);

    if (controller) controller->SetVideoState(S::Idle, kShowSeconds, nullptr, 0, 0.94f, false);
    Say(std::string("State Idle: ") + kStoryClip + " with its subtitles");
    // The Idle layer goes on playing while this routine is suspended; nothing here waits for the
    // clip to end.
    co_await engine::WaitForSeconds(kSwitchAfterSeconds);

    if (playSound) playSound->Invoke({std::string(AudioDefinitions::InterfaceSounds::DefaultClickSound)});
    if (controller) controller->SetVideoState(S::ArmpitsArea, kFadeSeconds, nullptr, 0, 0.94f, false);
    Say(std::string("Sound DefaultClickSound; state ArmpitsArea: ") + kCalmClip + " (1 s fade)");
  }

  // Set by the preparation callbacks and read once a frame by Loaded(); they are not set back to
  // false.
  bool storyReady = false, calmReady = false, subtitlesReady = false;
  InterfaceSoundController* interfaceSounds = nullptr;
  MusicController* music = nullptr;
  VideoSubtitlesController* subtitles = nullptr;
  VideoSubtitlesLoader* subtitlesLoader = nullptr;
  VideoSoundController* videoSound = nullptr;
  CustomSignal* playSound = nullptr;
  CustomSignal* modulesLoaded = nullptr;
};

// Carries one layer from the scene builder to the installer. The pointers do not own anything: the
// components belong to the layer's scene object, which has to outlive the copies.
struct Layer {
  S state;
  int height;
  engine::RawImage* image;
  engine::VideoPlayer* player;
  engine::CanvasGroup* group;
};

// Builds the two layers (queued for injection: subtitles, video sound, preparer) and their machine.
class MediaShowcaseLayersInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<MediaShowcaseDirector> director;
  // In the order the builder created them, lowest first.
  std::vector<Layer> layers;

  // InstallBindings uses the director without a test, so this has to pass before it runs.
  bool CheckDependencies() override {
    if (director) return true;
    kLog.Error("CheckDependencies failed, cuz 'director' is null!");
    return false;
  }
  void InstallBindings(engine::Container& c) override {
    GirlAreasVideoLayers built;
    // Collects the finished layers by state; the repository takes them over in one move at the
    // end.
    for (const Layer& l : layers) {
      auto video = std::make_unique<Video>(director.Get(), std::make_unique<VideoVisibilityController>(),
                                           l.player, l.image, l.image->rectTransform(), l.group,
                                           std::make_unique<VideoPlayerLooper>("GirlAreasVideoController"));
      // Queued while `video` still owns the object. The move into a state below changes the owner
      // but not the address, so the queued reference stays good.
      c.QueueForInject(*video);
      // Idle is the bottom layer and gets the basic state; the one above it gets the extended
      // state. The game layers are split the same way, by state key 0.
      if (l.state == S::Idle)
        built.emplace_back(l.state, std::make_unique<VideoBasicState>(std::move(video), l.height));
      else
        built.emplace_back(l.state, std::make_unique<VideoExtendedState>(std::move(video), l.height));
    }
    // The repository must be stored first, since the controller on the next line is built from its
    // raw pointer. Both have to exist before the director's routine starts preparing clips.
    director->repository = std::make_unique<GirlSceneVideoStateRepository>(std::move(built), false);
    director->controller = std::make_unique<GirlSceneVideoStateController>(director->repository.get());
  }
};

}  // namespace

void BuildMediaShowcaseScene(engine::Scene& scene) {
  // Episode 1's girl scene: its music and its subtitle table.
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(0);
  // The bundles are opened before the routine asks for clips by name. One that fails to open is
  // logged and the build goes on; its clip then fails in LoadClip.
  for (const char* bundle : kBundles) {
    auto opened = engine::Assets().OpenBundle(engine::ContentDir() / "bundles" / bundle);
    if (!opened.ok()) kLog.Error("OpenBundle failed, cuz {0}", opened.error());
  }

  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(engine::Color(0, 0, 0, 1));

  engine::GameObject& directorObject = scene.CreateObject("MediaShowcase");
  auto& director = directorObject.AddComponent<MediaShowcaseDirector>();
  director.subtitlesConfigs = EpisodesVideoSubtitlesConfigs(1);

  // The layers, lowest first, each full-screen and hidden until shown.
  engine::GameObject& videos = CreateStretched(ws, "Videos").gameObject();
  std::vector<Layer> layers;
  // Gathers the players of all layers, so that the video sound installer below can be given them
  // as one object.
  auto& videoSources = videos.AddComponent<VideoAudioSources>();
  // Heights 1 and 2 follow the order of creation, so the ArmpitsArea layer lies above Idle and can
  // fade in over it.
  for (auto [state, height, name] :
       {std::tuple{S::Idle, 1, "IdleVideoPlayer"}, std::tuple{S::ArmpitsArea, 2, "ArmpitsAreaVideoPlayer"}}) {
    engine::GameObject& o = CreateStretched(videos, name).gameObject();
    // Braced initialisers are evaluated left to right, so the raw image is added first, then the
    // player, then the canvas group.
    Layer l{state, height, &o.AddComponent<engine::RawImage>(), &o.AddComponent<engine::VideoPlayer>(),
            &o.AddComponent<engine::CanvasGroup>()};
    l.group->SetAlpha(0);
    videoSources.videoAudioSources.emplace_back(l.player);
    layers.push_back(l);
  }

  // What runs, at the top.
  engine::RectTransform& top = CreateInArea(ws, "Status", {60, 960, 1800, 90});
  top.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 0.55f));
  engine::RectTransform& statusRect = CreateStretched(top.gameObject(), "Text", {24, 0}, {-24, 0});
  auto& status = statusRect.gameObject().AddComponent<engine::Text>();
  status.SetFont(engine::Font::FromResources("Inter-Bold"));
  status.SetFontSize(36);
  status.SetColor(engine::Color::white());
  status.SetAlignment(engine::TextAnchor::MiddleLeft);
  // The text takes no part in hit tests, so pointer input passes through it to whatever lies
  // behind.
  status.SetRaycastTarget(false);
  director.status = &status;

  // Effects and music get separate sources, so each controller can change its own without touching
  // the other.
  engine::GameObject& audio = scene.CreateObject("Audio");
  auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  auto& musicSource = audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();

  // Installers, in the order their bindings build on each other.
  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<MediaShowcaseBasicsInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  // Addresses of director members, which is why the director is created before the installers.
  localization.languageBasicFonts = &director.basicFonts;
  localization.languageAdvancedFonts = &director.advancedFonts;
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
  // The controller is a component of the audio object; the installer only receives its address.
  interfaceSounds.controller = &audio.AddComponent<InterfaceSoundController>();
  interfaceSounds.interfaceAudioSource = &interfaceSource;
  interfaceSounds.soundsConfig = std::make_shared<SoundConfig>("InterfaceSounds");
  auto& music = installers.AddComponent<MusicControllerInstaller>();
  music.musicAudioSource = &musicSource;
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &videoSources;
  // The subtitle block; the subtitles put it on the playing layer.
  AddVideoSubtitles(ws, {210, 120, 1500, 130}, installers, &director.subtitlesConfigs);
  auto& layersInstaller = installers.AddComponent<MediaShowcaseLayersInstaller>();
  layersInstaller.director = &director;
  // A copy, because the local vector ends with this function; the component pointers inside it
  // remain valid.
  layersInstaller.layers = layers;
}

}  // namespace tickle
