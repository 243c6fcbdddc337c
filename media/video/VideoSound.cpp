/*
 * Carries one sound on/off choice to audio track 0 of a group of video players. The installer
 * binds the group under an id, injection resolves it by that same id, and the controller then
 * forwards each change to it.
 */
#include "media/video/VideoSound.h"

#include "core/logging/CustomLogger.h"
#include "media/audio/AudioDefinitions.h"

namespace tickle {

void VideoAudioSources::SetMuteState(bool state) {
  for (std::size_t i = 0; i < videoAudioSources.size(); ++i) {
    auto* player = videoAudioSources[i].Get();
    if (!player) {
      CustomLogger::LogError("VideoAudioSources",
                             "SetMuteState failed, cuz 'videoAudioSources' at index {0} is null!", i);
      // A destroyed player is logged and skipped, so the remaining ones still get the state.
      continue;
    }
    player->SetDirectAudioMute(0, state);
  }
}

void VideoSoundController::Inject(const engine::Resolver& resolver) {
  audioSources = resolver.Resolve<VideoAudioSources>(AudioDefinitions::VideoAudioSources);
}

void VideoSoundController::ChangeVideoSoundState(bool videoSoundState) {
  // Sound on (true) becomes mute false; the flag is stored even when there are no sources to
  // forward it to.
  muteState = !videoSoundState;
  if (audioSources) audioSources->SetMuteState(muteState);
}

bool VideoSoundInstaller::CheckDependencies() {
  if (!videoAudioSources) {
    CustomLogger::LogError("VideoSoundInstaller", "CheckDependencies 'videoAudioSources' is null!");
    return false;
  }
  return true;
}

void VideoSoundInstaller::InstallBindings(engine::Container& container) {
  container.Bind<VideoAudioSources>()
      .WithId(std::string(AudioDefinitions::VideoAudioSources))
      .FromInstance(videoAudioSources.Get())
      .AsCached();
  container.Bind<VideoSoundController>().AsSingle();
}

}  // namespace tickle
