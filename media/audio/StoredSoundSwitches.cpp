/*
 * Applies the stored sound and subtitle switches to the controllers a scene has. The installer
 * passes on the rule for missing values, Inject collects the controllers, and Initialize reads one
 * preference for each and hands over the result.
 */
#include "media/audio/StoredSoundSwitches.h"

#include <memory>

#include "engine/storage/PlayerPrefs.h"
#include "media/audio/SoundControllers.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"

namespace tickle {

bool StoredSoundSwitchState(std::string_view key, MissingSoundSwitch missing) {
  const std::string name(key);
  // Presence is tested first because a stored 0 must stay off even where a missing switch counts
  // as on.
  if (!engine::PlayerPrefs::HasKey(name)) return missing == MissingSoundSwitch::On;
  // Only 1 means on; a stored 2, for instance, reads as off.
  return engine::PlayerPrefs::GetInt(name) == 1;
}

void StoredSoundSwitches::Inject(const engine::Resolver& resolver) {
  resolver.Optional(music_, interfaceSounds_, itemSounds_, videoSound_, subtitles_);
}

void StoredSoundSwitches::Initialize() {
  auto stored = [this](const char* key) { return StoredSoundSwitchState(key, missing_); };
  if (music_) music_->ChangeMusicState(stored(SoundSwitchKeys::Music));
  if (interfaceSounds_) interfaceSounds_->ChangeInterfaceSoundState(stored(SoundSwitchKeys::InterfaceSound));
  if (itemSounds_) itemSounds_->ChangeItemsSoundState(stored(SoundSwitchKeys::ItemsSound));
  if (videoSound_) videoSound_->ChangeVideoSoundState(stored(SoundSwitchKeys::VideoSound));
  if (subtitles_) subtitles_->ChangeSubtitlesState(stored(SoundSwitchKeys::Subtitles));
}

void StoredSoundSwitchesInstaller::InstallBindings(engine::Container& container) {
  // The value is copied so that the factory does not depend on the installer when it runs.
  const MissingSoundSwitch missing = missingSwitch;
  container.Bind<StoredSoundSwitches>()
      .FromMethod([missing](const engine::Resolver&) { return std::make_unique<StoredSoundSwitches>(missing); })
      .AsSingle()
      .NonLazy();
}

}  // namespace tickle
