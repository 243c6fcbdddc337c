/*
 * Plays voices by arithmetic on unscaled time instead of sound. Start stores a voice with its
 * start time, and IsActive works out from the clock, the offset and the paused time whether its
 * clip would still be running; Update drops the voices for which it would not. The recording
 * output leaves the playing to this base class and appends events to a list, with name and volume
 * maps of its own that outlast the voices.
 */
#include "engine/media/AudioOutput.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

double SilentAudioOutput::Now() { return Engine::Get().Time().unscaledTime; }

VoiceId SilentAudioOutput::Start(const VoiceStart& start) {
  if (!start.clip) return 0;
  if (!start.loop && start.offset >= start.clip->length()) return 0;
  // An empty clip must not loop: IsActive answers true for every looping voice, so this one would
  // stay until stopped.
  if (start.loop && start.clip->frames() == 0) return 0;
  Voice v;
  v.start = start;
  if (v.start.loop || v.start.offset < 0) v.start.offset = 0;
  v.startedAt = Now();
  VoiceId id = next_++;
  voices_.emplace(id, std::move(v));
  return id;
}

const SilentAudioOutput::Voice* SilentAudioOutput::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioOutput::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.start.volume = volume;
}

void SilentAudioOutput::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  // A voice past its end is left alone: once paused it would count as active again and Update
  // would keep it.
  if (it == voices_.end() || it->second.paused || !IsActive(voice)) return;
  it->second.paused = true;
  it->second.pausedAt = Now();
}

void SilentAudioOutput::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.paused) return;
  it->second.paused = false;
  it->second.pausedFor += Now() - it->second.pausedAt;
}

void SilentAudioOutput::Stop(VoiceId voice) { voices_.erase(voice); }

bool SilentAudioOutput::IsActive(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v) return false;
  if (v->start.loop || v->paused) return true;
  // Started at 10 with offset 2, paused for 3 in all, now 18: played is 5 and the position 7, so
  // an 8-second clip is still active.
  double played = Now() - v->startedAt - v->pausedFor;
  return v->start.offset + played < v->start.clip->length();
}

bool SilentAudioOutput::IsPaused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->paused;
}

void SilentAudioOutput::Update() {
  for (auto it = voices_.begin(); it != voices_.end();)
    it = IsActive(it->first) ? std::next(it) : voices_.erase(it);
}

VoiceId RecordingAudioOutput::Start(const VoiceStart& start) {
  VoiceId id = SilentAudioOutput::Start(start);
  // A refused start leaves neither an event nor map entries.
  if (id == 0) return 0;
  names_[id] = {start.source, start.clip ? start.clip->name() : std::string()};
  volumes_[id] = start.volume;
  AudioEvent e{AudioEvent::Kind::Play,
               Now(),
               Engine::Get().Time().frameCount,
               start.source,
               start.clip ? start.clip->name() : std::string(),
               start.volume,
               start.offset,
               start.loop,
               id};
  events_.push_back(std::move(e));
  return id;
}

void RecordingAudioOutput::Record(AudioEvent::Kind kind, VoiceId voice, float volume) {
  // names_ keeps its entry after the voice ends, so Stop can still be recorded once the voice is
  // erased.
  auto n = names_.find(voice);
  if (n == names_.end()) return;
  events_.push_back(AudioEvent{kind, Now(), Engine::Get().Time().frameCount, n->second.first,
                               n->second.second, volume, 0, false, voice});
}

void RecordingAudioOutput::SetVolume(VoiceId voice, float volume) {
  SilentAudioOutput::SetVolume(voice, volume);
  // Setting the volume a voice already has adds no event.
  if (volumes_.count(voice) && volumes_[voice] != volume) {
    volumes_[voice] = volume;
    Record(AudioEvent::Kind::Volume, voice, volume);
  }
}

void RecordingAudioOutput::Pause(VoiceId voice) {
  if (!IsActive(voice) || IsPaused(voice)) return;
  SilentAudioOutput::Pause(voice);
  Record(AudioEvent::Kind::Pause, voice, volumes_[voice]);
}

void RecordingAudioOutput::Resume(VoiceId voice) {
  if (!IsPaused(voice)) return;
  SilentAudioOutput::Resume(voice);
  Record(AudioEvent::Kind::Resume, voice, volumes_[voice]);
}

void RecordingAudioOutput::Stop(VoiceId voice) {
  // Read before the base class erases the voice, after which it would be false; stopping an ended
  // voice records nothing.
  bool active = IsActive(voice);
  SilentAudioOutput::Stop(voice);
  if (active) Record(AudioEvent::Kind::Stop, voice, volumes_[voice]);
}

std::vector<AudioEvent> RecordingAudioOutput::Played() const {
  std::vector<AudioEvent> out;
  for (auto& e : events_)
    if (e.kind == AudioEvent::Kind::Play) out.push_back(e);
  return out;
}

std::vector<AudioEvent> RecordingAudioOutput::PlayedBy(std::string_view source) const {
  std::vector<AudioEvent> out;
  for (auto& e : events_)
    if (e.kind == AudioEvent::Kind::Play && e.source == source) out.push_back(e);
  return out;
}

}  // namespace engine
