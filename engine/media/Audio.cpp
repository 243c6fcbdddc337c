/*
 * Plays clips through one shared output that is opened when first asked for. An AudioSource keeps
 * the voice id of its own clip and a list of one-shot voices, and passes volume, pause and stop on
 * to the output by those ids. A voice id of 0 means there is no voice. One paused flag covers the
 * clip and the one-shots together.
 */
#include "engine/media/Audio.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
std::atomic<bool> g_headless{false};
}

AudioSystem::AudioSystem() {
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] {
    // Tests the pointer instead of calling Output(), so that running frames does not open a device
    // before anything needs sound.
    if (output_) output_->Update();
  });
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetHeadless(bool headless) { g_headless = headless; }

IAudioOutput& AudioSystem::Output() {
  if (!output_) {
    if (!g_headless) {
      auto device = OpenDeviceAudioOutput();
      if (device)
        output_ = std::move(device).value();
      else
        Debug::Log("Audio: " + device.error() + "; sound is silent");
    }
    // Reached both when headless and when the device failed to open, so the reference returned
    // below is always valid.
    if (!output_) output_ = std::make_unique<SilentAudioOutput>();
  }
  return *output_;
}

void AudioSystem::SetOutput(std::unique_ptr<IAudioOutput> output) { output_ = std::move(output); }

RecordingAudioOutput& AudioSystem::Record() {
  auto rec = std::make_unique<RecordingAudioOutput>();
  // The reference is taken before ownership moves; it holds until the output is replaced.
  auto& ref = *rec;
  output_ = std::move(rec);
  return ref;
}

AudioSource::~AudioSource() {
  // OnDisable has stopped the voices when the object went through its lifecycle; a source
  // destroyed without it must not leave voices behind either.
  if (auto* audio = Engine::Get().FindModule<AudioSystem>()) {
    if (voice_) audio->Output().Stop(voice_);
    for (auto& s : shots_) audio->Output().Stop(s.voice);
  }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves it playing.
  if (clip == clip_) return;
  if (voice_) {
    Audio().Output().Stop(voice_);
    voice_ = 0;
  }
  // Paused one-shots still need the flag, because UnPause does nothing without it.
  if (shots_.empty()) paused_ = false;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  auto* audio = Engine::Get().FindModule<AudioSystem>();
  // Without an audio system only the stored settings change; Play and PlayOneShot read them when
  // they start a voice.
  if (!audio) return;
  if (voice_) audio->Output().SetVolume(voice_, Effective());
  for (auto& s : shots_) audio->Output().SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::Play() {
  if (paused_) {
    UnPause();
    // If only one-shots were paused, or the clip's voice is no longer active, resuming is not
    // enough and the clip starts from its beginning below.
    if (voice_ && Audio().Output().IsActive(voice_)) return;
  }
  if (!clip_ || !isActiveAndEnabled()) return;
  auto& out = Audio().Output();
  if (voice_) out.Stop(voice_);
  voice_ = out.Start(VoiceStart{clip_, 0, Effective(), loop_, gameObject().name()});
}

void AudioSource::Pause() {
  auto& out = Audio().Output();
  bool any = false;
  if (voice_ && out.IsActive(voice_)) {
    out.Pause(voice_);
    any = true;
  }
  for (auto& s : shots_)
    if (out.IsActive(s.voice)) {
      out.Pause(s.voice);
      any = true;
    }
  // Pausing with nothing active leaves the flag unset, while a second Pause keeps an earlier one.
  paused_ = paused_ || any;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  auto& out = Audio().Output();
  if (voice_) out.Resume(voice_);
  for (auto& s : shots_) out.Resume(s.voice);
}

void AudioSource::Stop() {
  auto* audio = Engine::Get().FindModule<AudioSystem>();
  if (audio) {
    if (voice_) audio->Output().Stop(voice_);
    for (auto& s : shots_) audio->Output().Stop(s.voice);
  }
  voice_ = 0;
  shots_.clear();
  paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Debug::LogWarning("AudioSource " + gameObject().name() + ": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  auto& out = Audio().Output();
  // Finished one-shots are dropped here, before a new one is added, so the list does not grow with
  // every sound played.
  shots_.erase(
      std::remove_if(shots_.begin(), shots_.end(), [&](const Shot& s) { return !out.IsActive(s.voice); }),
      shots_.end());
  // Negative scales count as 0, but there is no upper limit here: volume 0.5 with scale 1.5 starts
  // at 0.75.
  float scale = std::max(0.f, volumeScale);
  VoiceId v = out.Start(VoiceStart{std::move(clip), 0, Effective(scale), false, gameObject().name()});
  if (v) shots_.push_back(Shot{v, scale});
}

bool AudioSource::isPlaying() const {
  auto* audio = Engine::Get().FindModule<AudioSystem>();
  return audio && voice_ && !paused_ && audio->Output().IsActive(voice_);
}

}  // namespace engine
