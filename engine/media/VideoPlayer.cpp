/*
 * Keeps a texture, a frame number and the sound voices in step with a clip that a VideoWorker
 * decodes. Prepare makes the worker, TakeOpening accepts its first answer, and AskSeek with
 * TakeLanding does the same for a jump; after that Update moves time_ on through Advance, which
 * takes the frames that are due. Show hands the texture's old pixels back to the worker. A seek
 * drops the voices and the landing starts them again at time_, so sound follows the picture.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoWorker.h"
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

VideoSystem::VideoSystem() = default;
VideoSystem::~VideoSystem() = default;

void VideoSystem::Retire(std::unique_ptr<media_detail::VideoWorker> worker) {
  if (!worker) return;
  worker->RequestStop();
  // Destroying a worker joins its thread, so only those already past their work are dropped here;
  // the others wait for a later Retire or for the destructor.
  std::erase_if(retired_, [](const auto& w) { return w->finished(); });
  retired_.push_back(std::move(worker));
}

VideoPlayer::VideoPlayer() { volume_.fill(1.f); }

VideoPlayer::~VideoPlayer() {
  StopSound();
  if (auto* engine = Engine::Current())
    if (auto* videos = engine->FindModule<VideoSystem>()) videos->Retire(std::move(worker_));
}

bool VideoPlayer::WaitsForDecoding() const {
  auto* videos = Engine::Get().FindModule<VideoSystem>();
  return !videos || !videos->realTime();
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  if (clip == clip_) return;
  // Stop also forgets a frame remembered by SetFrame, so a start frame must be set after the clip.
  Stop();
  clip_ = std::move(clip);
}

void VideoPlayer::Prepare() {
  if (!clip_ || state_ != State::Idle) return;
  auto decoder = Videos().MakeDecoder(*clip_);
  prepareCountdown_ = decoder->PrepareDelayFrames(*clip_);
  // The thread opens the clip at once; the countdown only says when the game may see it.
  worker_ = std::make_unique<media_detail::VideoWorker>(std::move(decoder), clip_, kDecodeAhead);
  state_ = State::Preparing;
  opened_ = false;
  // A delay of 0 waits for the open even in real time, so the player can be prepared, or idle
  // again after a failure, when this returns.
  if (prepareCountdown_ <= 0) TakeOpening(true);
}

void VideoPlayer::TakeOpening(bool wait) {
  auto opened = worker_->Opened(wait);
  if (!opened) return;  // still opening: a later Update looks again
  if (!opened->ok()) {
    const std::string message = opened->error();
    // A failed open ends the worker's loop, so this join does not wait for decoding. The state is
    // settled before the event fires, so a handler may call Prepare again; pendingFrame_ is kept
    // for that.
    worker_.reset();
    state_ = State::Idle;
    playing_ = false;
    paused_ = false;
    ReportError(message);
    return;
  }
  info_ = opened->value();
  if (!texture_) texture_ = std::make_shared<Texture>();
  texture_->name = clip_->name();
  sounds_ = worker_->AudioTracks();
  opened_ = true;
  // The open's first frame is the first answer, already there.
  if (auto first = worker_->Next(0, true); first && first->picture) Show(std::move(first->picture));
  frame_ = 0;
  time_ = 0;
  if (pendingFrame_) {
    // Frame 500 of 100 becomes 99. Frame 0 needs no seek, since the open already showed it.
    const std::int64_t f = std::min<std::int64_t>(*pendingFrame_, info_.frameCount - 1);
    pendingFrame_.reset();
    if (f > 0) {
      AskSeek(f);  // prepared once it lands
      TakeLanding(WaitsForDecoding());
      return;
    }
  }
  state_ = State::Prepared;
  if (playing_) StartSound();
}

void VideoPlayer::Play() {
  if (!clip_) return;
  paused_ = false;
  if (state_ == State::Prepared) {
    if (playing_) return;
    playing_ = true;
    if (seeking_) return;  // the sound starts where the seek lands
    // The tracks pause and resume together: the first that plays tells.
    auto playing = std::find_if(voices_.begin(), voices_.end(), [](VoiceId v) { return v != 0; });
    // Paused voices go on from where they were held. A seek while paused has cleared them, and
    // then new ones start at time_.
    if (playing != voices_.end() && Audio().Output().IsPaused(*playing)) {
      for (VoiceId v : voices_)
        if (v) Audio().Output().Resume(v);
    } else {
      StartSound();
    }
    return;
  }
  // Set before Prepare, which may finish opening inside the call: TakeOpening reads it to start
  // the sound and clears it on failure.
  playing_ = true;
  Prepare();
}

void VideoPlayer::Pause() {
  if (!clip_) return;
  if (state_ == State::Idle) Prepare();
  if (state_ == State::Idle) return;  // preparation failed at once
  playing_ = false;
  paused_ = true;
  for (VoiceId v : voices_)
    if (v) Audio().Output().Pause(v);
}

void VideoPlayer::Stop() {
  StopSound();
  if (worker_) Videos().Retire(std::move(worker_));
  state_ = State::Idle;
  opened_ = false;
  seeking_ = false;
  playing_ = false;
  paused_ = false;
  frame_ = -1;
  time_ = 0;
  pendingFrame_.reset();
  sounds_.clear();
  info_ = {};
}

void VideoPlayer::SetFrame(std::int64_t frame) {
  if (frame < 0) frame = 0;
  if (state_ == State::Idle || !opened_) {
    pendingFrame_ = frame;
    return;
  }
  frame = std::min<std::int64_t>(frame, info_.frameCount - 1);
  AskSeek(frame);
  TakeLanding(WaitsForDecoding());
}

void VideoPlayer::AskSeek(std::int64_t frame) {
  StopSound();
  // Drops the frames decoded ahead and outdates a decode still running, so the next answer is this
  // seek's.
  worker_->Seek(frame);
  seeking_ = true;
}

void VideoPlayer::TakeLanding(bool wait) {
  // A due of -1 lets no playback frame through, while a seek's answer passes whatever its index.
  auto landed = worker_->Next(-1, wait);
  if (!landed) return;  // still on its way
  seeking_ = false;
  state_ = State::Prepared;
  if (!landed->error.empty()) {
    playing_ = false;
    ReportError(landed->error);
    return;
  }
  if (landed->picture) {
    Show(std::move(landed->picture));
    frame_ = landed->index;
  }
  time_ = info_.TimeOf(frame_);
  if (playing_) StartSound();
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
    if (!opened_) {
      // A delay of 1 reaches 0 in the first Update. In real time it stays at 0 and each Update
      // looks again until the open is done.
      if (prepareCountdown_ > 0) --prepareCountdown_;
      if (prepareCountdown_ <= 0) TakeOpening(WaitsForDecoding());
    } else if (seeking_) {
      TakeLanding(WaitsForDecoding());
    }
    return;
  }
  if (state_ != State::Prepared) return;
  if (seeking_) {
    TakeLanding(WaitsForDecoding());
    return;
  }
  if (playing_) Advance(DeltaTime());
}

void VideoPlayer::Advance(double dt) {
  if (dt <= 0 || info_.frameCount <= 0) return;
  const double last = info_.TimeOf(info_.frameCount - 1);
  // The clock halts at the last frame's start, 3.96 for 100 frames at 25 per second. The max keeps
  // it from stepping back if already beyond.
  time_ = std::min(time_ + dt, std::max(last, time_));
  const std::int64_t due = info_.FrameAt(time_);
  if (due <= frame_) return;
  const bool wait = WaitsForDecoding();
  // Take every frame up to the one due; only the last is shown.
  std::unique_ptr<Texture> latest;
  std::int64_t latestIndex = frame_;
  std::string error;
  while (latestIndex < due) {
    // Passing `due` tells the worker how far behind it is: its next decode aims there instead of
    // at every frame between.
    auto f = worker_->Next(due, wait);
    if (!f) break;
    if (!f->error.empty()) {
      error = f->error;
      break;
    }
    if (latest) worker_->Recycle(std::move(latest));
    latest = std::move(f->picture);
    latestIndex = f->index;
  }
  if (latest) {
    const std::int64_t before = frame_;
    Show(std::move(latest));
    frame_ = latestIndex;
    // From frame 4 to 7 this fires for 5 and 6. frame_ is already 7, so handlers see the new
    // frame.
    for (std::int64_t i = before + 1; i < frame_; ++i) frameDropped.Fire(*this);
  }
  // Handled after the frames decoded before it are shown. playing_ is cleared before the event, so
  // a Play in the handler is not undone.
  if (!error.empty()) {
    playing_ = false;
    StopSound();
    ReportError(error);
  }
}

void VideoPlayer::Show(std::unique_ptr<Texture> picture) {
  // The picture takes the texture's old pixels back to the worker for reuse.
  std::swap(texture_->width, picture->width);
  std::swap(texture_->height, picture->height);
  texture_->pixels.swap(picture->pixels);
  texture_->Touch();
  if (worker_) worker_->Recycle(std::move(picture));
}

void VideoPlayer::ReportError(const std::string& message) {
  Debug::LogWarning("VideoPlayer " + (clip_ ? clip_->name() : std::string("(no clip)")) + ": " + message);
  errorReceived.Fire(*this, message);
}

float VideoPlayer::TrackLevel(int track) const {
  const auto t = static_cast<std::size_t>(track);
  return mute_[t] ? 0.f : volume_[t];
}

void VideoPlayer::StartSound() {
  StopSound();
  if (!isActiveAndEnabled()) return;
  const std::size_t tracks = std::min<std::size_t>(sounds_.size(), kMaxAudioTracks);
  // One slot per track even where no sound exists, so index k means the same track in voices_,
  // volume_ and mute_.
  voices_.assign(tracks, 0);
  for (std::size_t k = 0; k < tracks; ++k)
    if (sounds_[k])
      voices_[k] = Audio().Output().Start(
          VoiceStart{sounds_[k], time_, TrackLevel(static_cast<int>(k)), false, gameObject().name()});
}

void VideoPlayer::StopSound() {
  if (voices_.empty()) return;
  if (auto* audio = Engine::Get().FindModule<AudioSystem>())
    for (VoiceId v : voices_)
      if (v) audio->Output().Stop(v);
  voices_.clear();
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track < 0 || track >= kMaxAudioTracks) return;
  // Kept even while muted or silent: TrackLevel answers 0 under mute, and the volume returns on
  // unmute.
  volume_[static_cast<std::size_t>(track)] = std::clamp(volume, 0.f, 1.f);
  if (static_cast<std::size_t>(track) < voices_.size() && voices_[static_cast<std::size_t>(track)])
    Audio().Output().SetVolume(voices_[static_cast<std::size_t>(track)], TrackLevel(track));
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
  return track >= 0 && track < kMaxAudioTracks ? volume_[static_cast<std::size_t>(track)] : 0.f;
}

void VideoPlayer::SetDirectAudioMute(int track, bool mute) {
  if (track < 0 || track >= kMaxAudioTracks) return;
  mute_[static_cast<std::size_t>(track)] = mute;
  if (static_cast<std::size_t>(track) < voices_.size() && voices_[static_cast<std::size_t>(track)])
    Audio().Output().SetVolume(voices_[static_cast<std::size_t>(track)], TrackLevel(track));
}

bool VideoPlayer::GetDirectAudioMute(int track) const {
  return track >= 0 && track < kMaxAudioTracks && mute_[static_cast<std::size_t>(track)];
}

}  // namespace engine
