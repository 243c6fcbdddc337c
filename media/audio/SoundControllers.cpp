/*
 * Plays a scene's interface, game and item sounds and its music, and binds each controller to its
 * audio source. Installers put sources, tables and signals into the container, Inject fetches
 * them, and Initialize subscribes the interface and music controllers to their signals. Interface
 * and game sounds go from a key through a SoundConfig to a clip and then to a source, whereas
 * music is requested by path from the extractor. Each controller tests its own on/off flag before
 * it plays.
 */
#include "media/audio/SoundControllers.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/Engine.h"
#include "media/audio/AudioDefinitions.h"

namespace tickle {

namespace {
constexpr Log kInterfaceLog{"InterfaceSoundController"};
}

// ---- InterfaceSoundController

void InterfaceSoundController::Inject(const engine::Resolver& resolver) {
  // The source is asked for without an id; the installer's binding applies only to this class,
  // which keeps it apart from the music source.
  interfaceAudioSource = resolver.Resolve<engine::AudioSource>();
  soundsConfig = resolver.Resolve<SoundConfig>();
  onSceneModulesLoadedSignal =
      resolver.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
  playSoundSignal = resolver.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
}

void InterfaceSoundController::Initialize() {
  if (playSoundSignal)
    playSound_ =
        playSoundSignal->Subscribe(CustomDelegate::Of(this, &InterfaceSoundController::HandlePlaySoundEvent));
  if (onSceneModulesLoadedSignal) {
    // The subscription is kept in a member, as is the one for the play signal, so that it lasts
    // beyond this call.
    modulesLoaded_ = onSceneModulesLoadedSignal->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { isActive = true; }));
    // The modules may have loaded before this subscription was made, and then the handler above
    // has missed the call. Without this check the controller could stay inactive and drop the
    // sounds asked of it.
    if (onSceneModulesLoadedSignal->WasCalledOnce()) isActive = true;
  }
}

void InterfaceSoundController::HandlePlaySoundEvent(const SignalArgs& args) {
  if (!isSoundEnabled || !isActive) return;
  // Gives null both for an argument that is not a string and for an empty string, so the checks
  // below treat the two alike. The pointer refers into the signal's arguments and is used only
  // during this call.
  auto key = [&args](std::size_t i) -> const std::string* {
    const std::string* s = args.Get<std::string>(i);
    return s && !s->empty() ? s : nullptr;
  };
  switch (args.Count()) {
    case 0:
      kInterfaceLog.Error("HandlePlaySoundEvent 'args' is empty!");
      return;
    case 1:
      if (!key(0)) {
        kInterfaceLog.Error("HandlePlaySoundEvent 'args[0]' is not a string!");
        return;
      }
      PlaySound(*key(0));
      return;
    case 2: {
      if (!key(0)) {
        kInterfaceLog.Error("HandlePlaySoundEvent 'args[0]' is not a string!");
        return;
      }
      // Both keys are checked before the draw, so a bad second key is reported each time and not
      // just when it happens to be picked.
      if (!key(1)) {
        kInterfaceLog.Error("HandlePlaySoundEvent 'args[1]' is not a string!");
        return;
      }
      const int pick = engine::Engine::Get().Random().Range(0, 2);
      // Only a draw of 1 takes the second key; any other value falls back to the first, which
      // keeps the index within the two arguments.
      PlaySound(*key(pick == 1 ? 1 : 0));
      return;
    }
    default:
      kInterfaceLog.Error("HandlePlaySoundEvent failed, cuz Random from three sounds not supported yet!");
  }
}

void InterfaceSoundController::PlaySound(const std::string& soundName) {
  // A null table and a key without a clip both end in the error below. In the second case
  // GetAudioClip has already logged the key, so one miss leaves two log entries.
  auto clip = soundsConfig ? soundsConfig->GetAudioClip(soundName) : nullptr;
  if (!clip) {
    kInterfaceLog.Error("PlaySound failed, 'sound' {0} not found in 'SoundsConfig' {1}!", soundName,
                        soundsConfig ? soundsConfig->name() : std::string("null"));
    return;
  }
  if (interfaceAudioSource) interfaceAudioSource->PlayOneShot(std::move(clip));
}

// ---- InterfaceSoundInstaller

bool InterfaceSoundInstaller::CheckDependencies() {
  // The checks stop at the first null, so one call reports at most one missing field.
  constexpr std::string_view title = "InterfaceSoundInstaller";
  if (!controller) {
    CustomLogger::LogError(title, "CheckDependencies 'controller' is null!");
    return false;
  }
  if (!interfaceAudioSource) {
    CustomLogger::LogError(title, "CheckDependencies 'interfaceAudioSource' is null!");
    return false;
  }
  if (!soundsConfig) {
    CustomLogger::LogError(title, "CheckDependencies 'soundsConfig' is null!");
    return false;
  }
  return true;
}

void InterfaceSoundInstaller::InstallBindings(engine::Container& container) {
  // BindInterfaceSoundsModel
  container.Bind<SoundConfig>().FromInstance(soundsConfig.get()).AsSingle();
  // Both services may be null here, and LoadSoundTable copes with that, but it dereferences the
  // table unconditionally, so soundsConfig must be set. The container gets a raw pointer while the
  // installer's shared pointer owns the table, so the installer has to keep it for as long as the
  // controller uses it.
  LoadSoundTable(soundsConfig, container.TryResolve<AssetDataLoader>(),
                 container.TryResolve<ISoundsExtractor>(), "InterfaceSoundInstaller");
  // BindInterfaceSoundController
  container.Bind<engine::AudioSource>()
      .FromInstance(interfaceAudioSource.Get())
      .WhenInjectedInto<InterfaceSoundController>();
  container.Bind<InterfaceSoundController>().FromInstance(controller.Get()).AsSingle();
  // BindPlaySoundSignal: the only place this id is bound.
  container.Bind<CustomSignal>().WithId(std::string(AudioDefinitions::CustomSignalIds::PlaySound)).AsCached();
}

// ---- GameSoundController

void GameSoundController::Inject(const engine::Resolver& resolver) {
  gameAudioSource = resolver.Resolve<engine::AudioSource>(AudioDefinitions::GameAudioSource);
  soundsModel = resolver.Resolve<SoundConfig>();
}

void GameSoundController::Play(const std::string& key) {
  if (!isSoundEnabled || !soundsModel || !gameAudioSource) return;
  auto clip = soundsModel->GetAudioClip(key);
  // No log is needed here, since GetAudioClip has already reported the missing key.
  if (!clip) return;
  // The source holds one clip at a time, so a new game sound replaces the previous one, unlike
  // interface sounds, which are handed over with PlayOneShot.
  gameAudioSource->SetClip(std::move(clip));
  gameAudioSource->Play();
}

void GameSoundController::PlayCorrectSound() {
  Play(std::string(AudioDefinitions::GameSounds::CorrectSound));
}
void GameSoundController::PlayWrongSound() { Play(std::string(AudioDefinitions::GameSounds::WrongSound)); }

bool GameSoundInstaller::CheckDependencies() {
  if (!gameAudioSource) {
    CustomLogger::LogError("GameSoundInstaller", "CheckDependencies 'gameAudioSource' is null!");
    return false;
  }
  if (!soundsConfig) {
    CustomLogger::LogError("GameSoundInstaller", "CheckDependencies 'soundsConfig' is null!");
    return false;
  }
  return true;
}

void GameSoundInstaller::InstallBindings(engine::Container& container) {
  // The interface table is the scene's plain SoundConfig; the game table goes to its controller.
  container.Bind<SoundConfig>().FromInstance(soundsConfig.get()).WhenInjectedInto<GameSoundController>();
  LoadSoundTable(soundsConfig, container.TryResolve<AssetDataLoader>(),
                 container.TryResolve<ISoundsExtractor>(), "GameSoundInstaller");
  // This source is told apart by its id, not by the class it is injected into, so the id must stay
  // the one that GameSoundController::Inject asks for.
  container.Bind<engine::AudioSource>()
      .WithId(std::string(AudioDefinitions::GameAudioSource))
      .FromInstance(gameAudioSource.Get())
      .AsCached();
  container.Bind<GameSoundController>().AsSingle();
}

// ---- ItemsSoundController

void ItemsSoundController::Inject(const engine::Resolver& resolver) {
  itemsAudioSource = resolver.Resolve<engine::AudioSource>(AudioDefinitions::ItemsAudioSource);
}

void ItemsSoundController::PlayItemSound() {
  if (!isSoundEnabled || !itemsAudioSource || !itemSound) return;
  itemsAudioSource->SetClip(itemSound);
  itemsAudioSource->Play();
}

bool ItemsSoundInstaller::CheckDependencies() {
  if (!itemsAudioSource) {
    CustomLogger::LogError("ItemsSoundInstaller", "CheckDependencies 'itemsAudioSource' is null!");
    return false;
  }
  return true;
}

void ItemsSoundInstaller::InstallBindings(engine::Container& container) {
  container.Bind<engine::AudioSource>()
      .WithId(std::string(AudioDefinitions::ItemsAudioSource))
      .FromInstance(itemsAudioSource.Get())
      .AsCached();
  container.Bind<ItemsSoundController>().AsSingle();
}

// ---- MusicController

MusicController::MusicController(int episodeNumber, int areaNumber) {
  // Episode 0 ignores the area. For example, (0, 2) gives "Music/M/M", (3, 0) gives "Music/E3/I"
  // and (3, 2) gives "Music/E3/G".
  if (episodeNumber == 0) {
    prefix = "M";
    postfix = "M";
  } else {
    prefix = "E" + std::to_string(episodeNumber);
    postfix = areaNumber != 0 ? "G" : "I";
  }
}

void MusicController::Inject(const engine::Resolver& resolver) {
  musicAudioSource = resolver.Resolve<engine::AudioSource>();
  soundsExtractor = resolver.Resolve<ISoundsExtractor>();
  onSceneModulesLoadedSignal =
      resolver.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
}

void MusicController::Initialize() {
  // The clip and the signal may come in either order. If the signal is first, its handler finds no
  // clip and the load callback starts the music; if the clip is first, the handler does. A signal
  // fired before this subscription is covered by the WasCalledOnce check in that callback.
  LoadBackgroundMusic();
  if (onSceneModulesLoadedSignal) {
    modulesLoaded_ =
        onSceneModulesLoadedSignal->Subscribe(CustomDelegate(Bind(this, [this](const SignalArgs&) {
          if (backgroundMusic) PlayBackgroundMusic();
        })));
  }
}

void MusicController::LoadBackgroundMusic() {
  if (!soundsExtractor) {
    CustomLogger::LogError("MusicController", "LoadBackgroundMusic failed, cuz 'soundsExtractor' is null!");
    loadingProgress = 1;  // no music can come; the loading screen must not wait for it
    return;
  }
  soundsExtractor->ExtractSound(
      MusicPath(), Bind(this, [this](std::shared_ptr<engine::AudioClip> clip) {
        // Progress is completed before the clip is examined, so a track that was not found does
        // not block loading either.
        loadingProgress = 1;
        backgroundMusic = std::move(clip);
        if (!backgroundMusic)
          CustomLogger::LogError("MusicController", "LoadBackgroundMusic failed, cuz {0} was not found!",
                                 MusicPath());
        // A null clip may get this far; PlayBackgroundMusic returns on it.
        if (onSceneModulesLoadedSignal && onSceneModulesLoadedSignal->WasCalledOnce()) PlayBackgroundMusic();
      }));
}

void MusicController::PlayBackgroundMusic() {
  if (!isMusicEnabled || !musicAudioSource || !backgroundMusic) return;
  // Both the signal handler and the load callback can lead here, and this test keeps a second call
  // from restarting a track that is already playing.
  if (musicAudioSource->clip() == backgroundMusic && musicAudioSource->isPlaying()) return;  // already on
  // The clip is set only when it differs, so a paused track is left in place and Play can go on
  // with it.
  if (musicAudioSource->clip() != backgroundMusic) musicAudioSource->SetClip(backgroundMusic);
  musicAudioSource->SetLoop(true);
  musicAudioSource->Play();
}

void MusicController::StopBackgroundMusic() {
  // The music switch is left as it is, so a later PlayBackgroundMusic can resume the track.
  if (musicAudioSource) musicAudioSource->Pause();
}

void MusicController::ChangeMusicState(bool musicState) {
  if (musicState == isMusicEnabled) return;
  // The flag has to change before the call below, because PlayBackgroundMusic tests it. If the
  // clip has not arrived yet, that call does nothing and the flag lets the load callback or the
  // signal handler start the music later.
  isMusicEnabled = musicState;
  if (musicState)
    PlayBackgroundMusic();
  else
    StopBackgroundMusic();
}

bool MusicControllerInstaller::CheckDependencies() {
  if (!musicAudioSource) {
    CustomLogger::LogError("AudioManagerInstaller", "CheckDependencies 'musicAudioSource' is null!");
    return false;
  }
  return true;
}

void MusicControllerInstaller::InstallBindings(engine::Container& container) {
  container.Bind<engine::AudioSource>()
      .FromInstance(musicAudioSource.Get())
      .WhenInjectedInto<MusicController>();
  container.Bind<MusicController>()
      .FromMethod([](const engine::Resolver&) {
        // Episode and area are read when the controller is made, not when the binding is declared,
        // and they fix the track path for its whole life.
        return std::make_unique<MusicController>(SceneSignature::EpisodeNumber(),
                                                 SceneSignature::AreaNumber());
      })
      .AsSingle()
      .NonLazy();
}

// The extractor installer is added ahead of the interface one, which looks up ISoundsExtractor
// while it is still binding. AssetDataLoader is not added here, so the scene has to supply it
// through another installer.
void AddSceneAudio(engine::Scene& scene, engine::GameObject& installers, bool itemSounds) {
  engine::GameObject& audio = scene.CreateObject("Audio");
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
  interfaceSounds.controller = &audio.AddComponent<InterfaceSoundController>();
  interfaceSounds.interfaceAudioSource =
      &audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  interfaceSounds.soundsConfig = std::make_shared<SoundConfig>("InterfaceSounds");
  auto& music = installers.AddComponent<MusicControllerInstaller>();
  music.musicAudioSource = &audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();
  if (itemSounds)
    installers.AddComponent<ItemsSoundInstaller>().itemsAudioSource =
        &audio.AddChild("ItemsAudioSource").AddComponent<engine::AudioSource>();
}

}  // namespace tickle
