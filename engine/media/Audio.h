#pragma once
// Sound: the audio system (an engine module that owns the output) and the AudioSource
// component that plays clips on it.
//
// The output is chosen on first use: the device (SDL2_mixer) when there is one, else the silent
// output (see AudioOutput.h). `SetHeadless(true)`, or SDL_AUDIODRIVER=dummy, skips the device.
// Tests install a recording output with `AudioSystem::Record()`.

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Event.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioOutput.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();

  // Process-wide wish for no audio device (the game's --headless flag); set before first use.
  static void SetHeadless(bool headless);

  IAudioOutput& Output();
  // Replaces the output; voices of the old one end with it.
  void SetOutput(std::unique_ptr<IAudioOutput> output);
  // Installs a fresh recording output and answers it.
  RecordingAudioOutput& Record();

 private:
  std::unique_ptr<IAudioOutput> output_;
  Subscription phase_;
};

inline AudioSystem& Audio() { return Engine::Get().Module<AudioSystem>(); }

// Plays clips: one clip of its own (`clip` + `Play`, looping or not) and any number of one-shots
// laid over it. Volume and mute apply to both at once. Disabling or destroying the component
// stops everything it plays.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the one playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // Resumes what Pause paused; otherwise starts the clip from its beginning. Without a clip, or
  // while the component is not active and enabled, nothing plays.
  void Play();
  // Pauses the clip and the one-shots.
  void Pause();
  void UnPause();
  // Stops the clip and the one-shots.
  void Stop();
  // Plays `clip` once over whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

  // The source's own clip is playing (not paused, not at its end). One-shots do not count.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  void OnDisable() override { Stop(); }

 private:
  float Effective(float scale = 1) const { return mute_ ? 0.f : volume_ * scale; }
  void ApplyVolume();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  bool paused_ = false;
  VoiceId voice_ = 0;
  struct Shot {
    VoiceId voice;
    float scale;
  };
  std::vector<Shot> shots_;
};

}  // namespace engine
