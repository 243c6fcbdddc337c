#pragma once
// The video-sound switch: mutes audio track 0 (the clip's sound) of every listed video player of
// the scene at once, and gives the mute state that every layer applies when it starts. It starts
// off (video sound on, nothing muted) until the settings toggle sets it.

#include <vector>

#include "engine/di/Container.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

// Every video player of the scene whose sound the switch governs (set by the scene's builder).
class VideoAudioSources : public engine::Component {
 public:
  std::vector<engine::Ref<engine::VideoPlayer>> videoAudioSources;

  // Mutes or unmutes track 0 of each player in order; a missing one is logged and skipped.
  void SetMuteState(bool state);
};

class VideoSoundController : public engine::IInjectable {
 public:
  // The scene's VideoAudioSources under the id "VideoAudioSources".
  void Inject(const engine::Resolver& resolver) override;
  void SetAudioSources(VideoAudioSources* sources) { audioSources = sources; }

  // true: video sound on.
  void ChangeVideoSoundState(bool videoSoundState);
  bool GetMuteState() const { return muteState; }

 private:
  bool muteState = false;
  VideoAudioSources* audioSources = nullptr;
};

class VideoSoundInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<VideoAudioSources> videoAudioSources;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
