#pragma once
// The player's sound switches as stored: one int per switch under the switch's name (1 on, 0 off),
// written by the menu's settings panel and the games' pause window. A scene applies them to its
// sound controllers when it starts, so that a scene with no panel of its own (the girl scene, the
// tutorials) sounds as the player chose; a scene with a panel has the panel do it.

#include <string_view>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class MusicController;
class InterfaceSoundController;
class ItemsSoundController;
class VideoSoundController;
class VideoSubtitlesController;

// The preference keys: the names of the switch objects of the settings panel and the pause window.
struct SoundSwitchKeys {
  static constexpr const char* Subtitles = "SubtitlesToggle";
  static constexpr const char* Music = "MusicToggle";
  static constexpr const char* ItemsSound = "ItemsSoundToggle";
  static constexpr const char* VideoSound = "VideoSoundToggle";
  static constexpr const char* InterfaceSound = "InterfaceSoundToggle";
};

// How a switch never stored starts: on in the hubs (as the settings panel counts it), off in the
// game scenes (as the pause window counts it).
enum class MissingSoundSwitch { On, Off };

// The state a switch starts in: its stored value, or `missing` when there is none.
bool StoredSoundSwitchState(std::string_view key, MissingSoundSwitch missing);

class StoredSoundSwitches : public engine::IInjectable, public engine::IInitializable {
 public:
  explicit StoredSoundSwitches(MissingSoundSwitch missing) : missing_(missing) {}
  // The scene's music, interface-sound, item-sound, video-sound and subtitles controllers, those
  // it has.
  void Inject(const engine::Resolver& resolver) override;
  // Switches each controller the scene has to its stored state.
  void Initialize() override;

 private:
  MissingSoundSwitch missing_;
  MusicController* music_ = nullptr;
  InterfaceSoundController* interfaceSounds_ = nullptr;
  ItemsSoundController* itemSounds_ = nullptr;
  VideoSoundController* videoSound_ = nullptr;
  VideoSubtitlesController* subtitles_ = nullptr;
};

// Binds StoredSoundSwitches, made once every installer has bound its controllers (before any
// component of the scene starts).
class StoredSoundSwitchesInstaller : public engine::MonoInstaller {
 public:
  MissingSoundSwitch missingSwitch = MissingSoundSwitch::On;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
