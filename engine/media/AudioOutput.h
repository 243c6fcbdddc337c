#pragma once
// Where sounds go. An output plays voices: one clip each, started at an offset, with a volume,
// once or looping. Three outputs exist:
//   - the device output, over SDL2_mixer (a window run with a sound card);
//   - the silent output, used when there is no audio device (headless runs, SDL_AUDIODRIVER=dummy,
//     a device that fails to open): nothing is heard, but voices start, pause and end on the
//     frame loop's unscaled time as if they played, so `isPlaying` answers the same;
//   - the recording output for tests: the silent output plus a list of everything asked of it.
// Outputs are used from the frame-loop thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Result.h"
#include "engine/media/AudioClip.h"

namespace engine {

using VoiceId = std::uint64_t;

struct VoiceStart {
  std::shared_ptr<const AudioClip> clip;
  double offset = 0;  // seconds into the clip (ignored when looping: loops start at 0)
  float volume = 1;   // 0..1
  bool loop = false;
  std::string source;  // who asked (for recordings and logs)
};

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  virtual std::string_view Name() const = 0;
  // Starts a voice; 0 when it cannot play (no clip, an offset at or past the end, no channel).
  virtual VoiceId Start(const VoiceStart& start) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // Started and neither stopped nor at its end (a paused voice is still playing here).
  virtual bool IsActive(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Once a frame: forgets finished voices.
  virtual void Update() {}
};

class SilentAudioOutput : public IAudioOutput {
 public:
  std::string_view Name() const override { return "silent"; }
  VoiceId Start(const VoiceStart& start) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsActive(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  void Update() override;
  std::size_t voiceCount() const { return voices_.size(); }

 protected:
  struct Voice {
    VoiceStart start;
    double startedAt = 0;  // unscaled frame-loop time
    double pausedAt = 0;
    double pausedFor = 0;
    bool paused = false;
  };
  const Voice* Find(VoiceId voice) const;
  static double Now();

 private:
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

// What was asked of the audio output, in order.
struct AudioEvent {
  enum class Kind { Play, Pause, Resume, Stop, Volume };
  Kind kind;
  double time;         // unscaled frame-loop time
  std::int64_t frame;  // frame count
  std::string source;  // VoiceStart::source
  std::string clip;    // clip name
  float volume;        // volume at that moment
  double offset;       // Play: where in the clip it started
  bool loop;
  VoiceId voice;
};

class RecordingAudioOutput final : public SilentAudioOutput {
 public:
  std::string_view Name() const override { return "recording"; }
  VoiceId Start(const VoiceStart& start) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;

  const std::vector<AudioEvent>& events() const { return events_; }
  // Play events only.
  std::vector<AudioEvent> Played() const;
  // Play events of one source.
  std::vector<AudioEvent> PlayedBy(std::string_view source) const;
  void Clear() { events_.clear(); }

 private:
  void Record(AudioEvent::Kind kind, VoiceId voice, float volume);
  std::map<VoiceId, std::pair<std::string, std::string>> names_;  // voice -> (source, clip)
  std::map<VoiceId, float> volumes_;
  std::vector<AudioEvent> events_;
};

// The SDL2_mixer output, or why it cannot be opened (no device, dummy driver, ...).
Result<std::unique_ptr<IAudioOutput>> OpenDeviceAudioOutput();

// Whether this machine can play sound: a sound server (PulseAudio, PipeWire) answers, or the
// kernel lists a sound card, or SDL_AUDIODRIVER names a driver. Without one, opening the device
// would only fill the console with the sound library's errors.
bool SoundDevicePresent();

}  // namespace engine
