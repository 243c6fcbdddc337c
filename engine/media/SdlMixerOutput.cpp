// The device audio output over SDL2_mixer. Voices map to mixer channels; a channel's end is
// reported by SDL_mixer on its audio thread, so each channel counts its endings atomically and a
// voice is over once its channel has ended since the voice started.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/media/AudioOutput.h"

namespace engine {
namespace {

// Both the number of mixer channels allocated at opening and the size of the counter table, so
// every channel has a counter.
constexpr int kChannels = 64;
// Global because SDL_mixer's callback is a plain function with no user pointer. The counts are
// compared only for inequality and never reset.
std::array<std::atomic<std::uint32_t>, kChannels> g_endings{};

void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < kChannels) g_endings[channel].fetch_add(1, std::memory_order_release);
}

class SdlMixerOutput final : public IAudioOutput {
 public:
  // Halting comes first so that the mixer no longer reads any chunk when it is freed.
  // Mix_FreeChunk releases only the chunk header here, since the samples belong to the clip; the
  // clips go later, with the map.
  ~SdlMixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [id, v] : voices_) Mix_FreeChunk(v.chunk);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string_view Name() const override { return "device"; }

  // Plays a clip on a free channel and returns its id, or 0 when there is no clip, nothing left to
  // play after the offset, or no channel to be had.
  VoiceId Start(const VoiceStart& s) override {
    if (!s.clip) return 0;
    const auto& samples = s.clip->samples();
    std::size_t skip = 0;
    if (!s.loop && s.offset > 0)
      skip = static_cast<std::size_t>(s.offset * AudioClip::kSampleRate) * AudioClip::kChannels;
    if (skip >= samples.size()) return 0;
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data() + skip)),
                          static_cast<Uint32>((samples.size() - skip) * sizeof(std::int16_t)));
    if (!chunk) return 0;
    // -1 as the channel picks the first free one; -1 as the loop count repeats without end, while
    // 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
      if (channel >= 0) Mix_HaltChannel(channel);
      Mix_FreeChunk(chunk);
      return 0;
    }
    // The channel's ending count after this start; the start itself may have ended a voice that
    // had the channel before (SDL_mixer reuses channels that are free only).
    Voice v{s.clip, chunk, channel, g_endings[channel].load(std::memory_order_acquire), false};
    // A channel keeps its volume from one sound to the next, so each start has to set it.
    Mix_Volume(channel, ToMixer(s.volume));
    VoiceId id = next_++;
    voices_.emplace(id, v);
    return id;
  }
  void SetVolume(VoiceId id, float volume) override {
    if (auto* v = Live(id)) Mix_Volume(v->channel, ToMixer(volume));
  }
  void Pause(VoiceId id) override {
    if (auto* v = Live(id); v && !v->paused) {
      Mix_Pause(v->channel);
      v->paused = true;
    }
  }
  void Resume(VoiceId id) override {
    if (auto* v = Live(id); v && v->paused) {
      Mix_Resume(v->channel);
      v->paused = false;
    }
  }
  // Frees the voice at once, whether or not it has ended; an unknown id is ignored.
  void Stop(VoiceId id) override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // An ended voice's channel may already be playing another voice, and halting it would cut that
    // one off.
    if (Ended(it->second) == false) Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    voices_.erase(it);
  }
  bool IsActive(VoiceId id) const override {
    auto it = voices_.find(id);
    return it != voices_.end() && !Ended(it->second);
  }
  bool IsPaused(VoiceId id) const override {
    auto it = voices_.find(id);
    return it != voices_.end() && !Ended(it->second) && it->second.paused;
  }
  // Drops the voices that have ended. Their chunks are freed here and not in the finish callback,
  // because SDL_mixer functions must not be called from that callback.
  void Update() override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (Ended(it->second)) {
        Mix_FreeChunk(it->second.chunk);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // owns the samples the chunk points into
    Mix_Chunk* chunk;
    int channel;
    std::uint32_t endingsAtStart;
    bool paused;
  };
  // Maps 0..1 to 0..MIX_MAX_VOLUME (128), rounding to the nearest step: 0.3 gives 38.4 + 0.5, cut
  // to 38. Values outside the range are clamped first.
  static int ToMixer(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }
  bool Ended(const Voice& v) const {
    return g_endings[v.channel].load(std::memory_order_acquire) != v.endingsAtStart;
  }
  // Finds a voice that still owns its channel. The volume, pause and resume calls go through it so
  // that a stale id cannot change a later voice on the same channel.
  Voice* Live(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() || Ended(it->second) ? nullptr : &it->second;
  }
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace

// Guesses from the environment and the file system, without opening audio. A driver or sound
// server named in the environment counts as present without a check.
bool SoundDevicePresent() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const fs::path dir(runtime);
    // The error_code overloads report failure as false instead of throwing.
    if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
  }
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  // Without cards, ALSA's list has a first line that says "no soundcards"; a missing or empty file
  // also means no card.
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos &&
         !first.empty();
}

Result<std::unique_ptr<IAudioOutput>> OpenDeviceAudioOutput() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) return Error{"the dummy audio driver was asked for"};
  if (!SoundDevicePresent()) return Error{"no sound card found"};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error{std::string("no audio: ") + SDL_GetError()};
  // No allowed changes: SDL converts to whatever the device plays, so clips keep their format.
  if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
      0) {
    // Copied before the subsystem shuts down, since later SDL calls may replace the error text.
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{"cannot open the audio device: " + why};
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  if (freq != AudioClip::kSampleRate || format != AUDIO_S16SYS || channels != AudioClip::kChannels) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{"the audio device does not take 44.1 kHz 16-bit stereo"};
  }
  Mix_AllocateChannels(kChannels);
  Mix_ChannelFinished(&OnChannelFinished);
  return std::unique_ptr<IAudioOutput>(new SdlMixerOutput());
}

}  // namespace engine
