#pragma once
// Interface, game and item sounds, and the scene's music. Every switch starts off; the stored
// switch states are applied when the scene starts (by its settings panel or pause window, or by
// StoredSoundSwitches in a scene without one), and the panel changes them from there.
//
// Interface sounds: any component fires "PlaySound" with one sound key (or two, of which one plays
// at random); the controller plays the key's clip once on the interface source, but only after
// "SceneModulesLoaded" and while interface sound is on (fires before are dropped silently).
// Music: "Music/M/M" in the menu (episode 0), "Music/E{n}/I" in the girl scene of episode n (area
// 0), "Music/E{n}/G" in its games; it starts once both the clip and the scene's modules are there
// and loops until paused.

#include <memory>
#include <string>

#include "core/config/JsonFileLoader.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/Extractors.h"
#include "engine/assets/Resources.h"
#include "engine/di/Container.h"
#include "engine/media/Audio.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "media/audio/SoundConfig.h"

namespace tickle {

class InterfaceSoundController : public engine::Component,
                                 public ILoadable,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  // The interface source (for this controller), the interface sound table, "SceneModulesLoaded"
  // and "PlaySound".
  void Inject(const engine::Resolver& resolver) override;
  void Setup(engine::AudioSource* source, SoundConfig* config, CustomSignal* modulesLoaded,
             CustomSignal* playSound) {
    interfaceAudioSource = source;
    soundsConfig = config;
    onSceneModulesLoadedSignal = modulesLoaded;
    playSoundSignal = playSound;
  }
  // Subscribes to "PlaySound" and "SceneModulesLoaded".
  void Initialize() override;

  void HandlePlaySoundEvent(const SignalArgs& args);
  void PlaySound(const std::string& soundName);
  void ChangeInterfaceSoundState(bool state) { isSoundEnabled = state; }
  bool IsSoundEnabled() const { return isSoundEnabled; }
  bool IsActive() const { return isActive; }

  float GetLoadProgress() override { return soundsConfig ? soundsConfig->GetLoadProgress() : 0.f; }
  std::string GetModuleName() override { return "InterfaceSoundController"; }

 private:
  bool isSoundEnabled = false;
  bool isActive = false;
  engine::Ref<engine::AudioSource> interfaceAudioSource;
  SoundConfig* soundsConfig = nullptr;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  engine::Subscription playSound_, modulesLoaded_;
};

class InterfaceSoundInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<InterfaceSoundController> controller;
  engine::Ref<engine::AudioSource> interfaceAudioSource;
  std::shared_ptr<SoundConfig> soundsConfig;  // the interface sound table asset

  bool CheckDependencies() override;
  // Binds the table (and loads it with the scene's AssetDataLoader and ISoundsExtractor, bound by
  // earlier installers), the controller and the one "PlaySound" signal.
  void InstallBindings(engine::Container& container) override;
};

class GameSoundController : public ILoadable, public engine::IInjectable {
 public:
  // The game source (id "GameAudioSource") and the game sound table.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(engine::AudioSource* source, SoundConfig* config) {
    gameAudioSource = source;
    soundsModel = config;
  }
  void PlayCorrectSound();
  void PlayWrongSound();
  void ChangeGameSoundState(bool state) { isSoundEnabled = state; }
  float GetLoadProgress() override { return soundsModel ? soundsModel->GetLoadProgress() : 0.f; }
  std::string GetModuleName() override { return "GameSoundController"; }

 private:
  void Play(const std::string& key);
  bool isSoundEnabled = false;
  engine::Ref<engine::AudioSource> gameAudioSource;
  SoundConfig* soundsModel = nullptr;
};

class GameSoundInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::AudioSource> gameAudioSource;
  std::shared_ptr<SoundConfig> soundsConfig;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

class ItemsSoundController : public ILoadable, public engine::IInjectable {
 public:
  // The items source (id "ItemsAudioSource").
  void Inject(const engine::Resolver& resolver) override;
  void SetAudioSource(engine::AudioSource* source) { itemsAudioSource = source; }
  // Plays `itemSound` when item sounds are on (nothing sets a clip yet, so nothing sounds).
  void PlayItemSound();
  void ChangeItemsSoundState(bool state) { isSoundEnabled = state; }
  bool IsSoundEnabled() const { return isSoundEnabled; }
  float GetLoadProgress() override { return request ? request->progress() : 0.f; }
  std::string GetModuleName() override { return "ItemsSoundController"; }

 private:
  std::shared_ptr<engine::AudioClip> itemSound;
  std::shared_ptr<engine::ResourceRequest> request;
  bool isSoundEnabled = false;
  engine::Ref<engine::AudioSource> itemsAudioSource;
};

class ItemsSoundInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::AudioSource> itemsAudioSource;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

class MusicController : public engine::Object,
                        public ILoadable,
                        public engine::IInjectable,
                        public engine::IInitializable {
 public:
  MusicController(int episodeNumber, int areaNumber);

  // The music source, the sounds extractor and "SceneModulesLoaded".
  void Inject(const engine::Resolver& resolver) override;
  void Setup(engine::AudioSource* source, ISoundsExtractor* extractor, CustomSignal* modulesLoaded) {
    musicAudioSource = source;
    soundsExtractor = extractor;
    onSceneModulesLoadedSignal = modulesLoaded;
  }
  // Loads the track and waits for "SceneModulesLoaded"; whichever comes last starts the music.
  void Initialize() override;

  void LoadBackgroundMusic();
  // Plays the track in a loop when music is on (resumes it after StopBackgroundMusic).
  void PlayBackgroundMusic();
  // Pauses the track; the clip stays.
  void StopBackgroundMusic();
  void ChangeMusicState(bool musicState);
  bool IsMusicEnabled() const { return isMusicEnabled; }
  // "Music/" + prefix + "/" + postfix.
  std::string MusicPath() const { return "Music/" + prefix + "/" + postfix; }

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "MusicController"; }

 private:
  std::shared_ptr<engine::AudioClip> backgroundMusic;
  std::string prefix, postfix;
  float loadingProgress = 0;
  bool isMusicEnabled = false;
  engine::Ref<engine::AudioSource> musicAudioSource;
  ISoundsExtractor* soundsExtractor = nullptr;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  engine::Subscription modulesLoaded_;
};

class MusicControllerInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::AudioSource> musicAudioSource;

  bool CheckDependencies() override;
  // Binds the MusicController of the scene signature's episode and area, made at once.
  void InstallBindings(engine::Container& container) override;
};

// A scene's music and interface sounds as the hub scenes have them: an "Audio" object with the
// two audio sources, and the sounds extractor, interface sound and music installers on
// `installers`; with `itemSounds`, the item sounds' source and installer too.
void AddSceneAudio(engine::Scene& scene, engine::GameObject& installers, bool itemSounds = false);

// A scene installer that binds nothing.
class AudioModelBuilderInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container&) override {}
};

// A record holding one clip; nothing reads it.
struct TickleGameAudioModel {
  std::shared_ptr<engine::AudioClip> AudioClip;
};

}  // namespace tickle
