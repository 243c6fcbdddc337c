#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/media/Audio.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::unique_ptr<IVideoDecoder> VideoSystem::MakeDecoder(const VideoClip& clip) const {
  if (factory_) return factory_(clip);
  if (clip.simulation()) return MakeSimulatedVideoDecoder();
  return MakeFfmpegVideoDecoder();
}

void VideoSystem::UseSimulation(SimulatedClipScript defaults) {
  factory_ = [defaults](const VideoClip&) { return MakeSimulatedVideoDecoder(defaults); };
}

VideoPlayer::VideoPlayer() { volume_.fill(1.f); }

VideoPlayer::~VideoPlayer() { StopSound(); }

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void VideoPlayer::Prepare() {
  if (!clip_ || state_ != State::Idle) return;
  if (!decoder_) decoder_ = Videos().MakeDecoder(*clip_);
  state_ = State::Preparing;
  prepareCountdown_ = decoder_->PrepareDelayFrames(*clip_);
  if (prepareCountdown_ <= 0) OpenNow();
}

void VideoPlayer::OpenNow() {
  if (!texture_) texture_ = std::make_shared<Texture>();
  auto opened = decoder_->Open(*clip_, *texture_);
  if (!opened) {
    state_ = State::Idle;
    playing_ = false;
    paused_ = false;
    decoder_.reset();
    ReportError(opened.error());
    return;
  }
  info_ = opened.value();
  texture_->name = clip_->name();
  state_ = State::Prepared;
  frame_ = 0;
  time_ = 0;
  sound_ = decoder_->AudioTrack();
  if (pendingFrame_) {
    std::int64_t f = *pendingFrame_;
    pendingFrame_.reset();
    if (f > 0) SetFrame(f);
  }
  if (state_ == State::Prepared && playing_) StartSound();
}

void VideoPlayer::Play() {
  if (!clip_) return;
  paused_ = false;
  if (state_ == State::Prepared) {
    if (playing_) return;
    playing_ = true;
    if (voice_ && Audio().Output().IsPaused(voice_))
      Audio().Output().Resume(voice_);
    else
      StartSound();
    return;
  }
  playing_ = true;
  Prepare();
}

void VideoPlayer::Pause() {
  if (!clip_) return;
  if (state_ == State::Idle) Prepare();
  if (state_ == State::Idle) return;  // preparation failed at once
  playing_ = false;
  paused_ = true;
  if (voice_) Audio().Output().Pause(voice_);
}

void VideoPlayer::Stop() {
  StopSound();
  decoder_.reset();
  state_ = State::Idle;
  playing_ = false;
  paused_ = false;
  frame_ = -1;
  time_ = 0;
  pendingFrame_.reset();
  sound_.reset();
  info_ = {};
}

void VideoPlayer::SetFrame(std::int64_t frame) {
  if (frame < 0) frame = 0;
  if (state_ != State::Prepared) {
    pendingFrame_ = frame;
    return;
  }
  frame = std::min<std::int64_t>(frame, info_.frameCount - 1);
  auto landed = decoder_->DecodeTo(frame, true, *texture_, nullptr);
  if (!landed) {
    ReportError(landed.error());
    playing_ = false;
    StopSound();
    return;
  }
  frame_ = landed.value();
  time_ = static_cast<double>(frame_) / info_.frameRate;
  if (playing_) {
    StopSound();
    StartSound();
  }
}

std::uint64_t VideoPlayer::frameCount() const {
  return state_ == State::Prepared ? static_cast<std::uint64_t>(info_.frameCount) : 0;
}

double VideoPlayer::frameRate() const {
  if (state_ == State::Prepared) return info_.frameRate;
  return clip_ && state_ != State::Idle ? clip_->frameRate() : 0;
}

void VideoPlayer::Update() {
  if (state_ == State::Preparing) {
    if (--prepareCountdown_ <= 0) OpenNow();
    return;
  }
  if (state_ == State::Prepared && playing_) Advance(DeltaTime());
}

void VideoPlayer::Advance(double dt) {
  if (dt <= 0 || info_.frameRate <= 0) return;
  const double last = static_cast<double>(info_.frameCount - 1) / info_.frameRate;
  time_ = std::min(time_ + dt, std::max(last, time_));
  std::int64_t target = static_cast<std::int64_t>(std::floor(time_ * info_.frameRate + 1e-4));
  target = std::clamp<std::int64_t>(target, 0, info_.frameCount - 1);
  if (target == frame_) return;
  std::int64_t skipped = 0;
  auto shown = decoder_->DecodeTo(target, false, *texture_, &skipped);
  if (!shown) {
    playing_ = false;
    StopSound();
    ReportError(shown.error());
    return;
  }
  frame_ = shown.value();
  for (std::int64_t i = 0; i < skipped; ++i) frameDropped.Fire(*this);
}

void VideoPlayer::ReportError(const std::string& message) {
  Debug::LogWarning("VideoPlayer " + (clip_ ? clip_->name() : std::string("(no clip)")) + ": " + message);
  errorReceived.Fire(*this, message);
}

float VideoPlayer::TrackLevel() const { return mute_[0] ? 0.f : volume_[0]; }

void VideoPlayer::StartSound() {
  StopSound();
  if (!sound_ || !isActiveAndEnabled()) return;
  voice_ = Audio().Output().Start(VoiceStart{sound_, time_, TrackLevel(), false, gameObject().name()});
}

void VideoPlayer::StopSound() {
  if (!voice_) return;
  if (auto* audio = Engine::Get().FindModule<AudioSystem>()) audio->Output().Stop(voice_);
  voice_ = 0;
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track < 0 || track >= kMaxAudioTracks) return;
  volume_[static_cast<std::size_t>(track)] = std::clamp(volume, 0.f, 1.f);
  if (track == 0 && voice_) Audio().Output().SetVolume(voice_, TrackLevel());
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
  return track >= 0 && track < kMaxAudioTracks ? volume_[static_cast<std::size_t>(track)] : 0.f;
}

void VideoPlayer::SetDirectAudioMute(int track, bool mute) {
  if (track < 0 || track >= kMaxAudioTracks) return;
  mute_[static_cast<std::size_t>(track)] = mute;
  if (track == 0 && voice_) Audio().Output().SetVolume(voice_, TrackLevel());
}

bool VideoPlayer::GetDirectAudioMute(int track) const {
  return track >= 0 && track < kMaxAudioTracks && mute_[static_cast<std::size_t>(track)];
}

}  // namespace engine
