#pragma once
// The video player: a component that plays a VideoClip into an RGBA texture, in step with the
// frame loop's scaled time, and plays the clip's sound (audio track 0) through the audio system.
//
// Decoding happens on the frame-loop thread, in the player's Update: a playing player decodes at
// most the one frame that the elapsed time asks for (frames it has to pass over are skipped and
// reported through `frameDropped`), and a seek decodes the asked frame inside SetFrame. So the
// texture, the frame number and every event change only inside the player's own calls and its
// Update, and a test that drives the clock by hand sees the same frames on every run.
//
// Lifecycle, as the game sees it:
//   SetClip      a new clip stops the player and drops what it had prepared
//   Prepare      starts preparing; `isPrepared` turns true in a later Update (the decoder's
//                prepare delay; 1 frame for real clips), once the first frame is in the texture
//   Play         plays from the current frame (preparing first when needed); after Pause it
//                resumes
//   Pause        holds the current frame (preparing first when needed)
//   Stop         stops and releases the decoder: not prepared, frame -1
//   SetFrame     seeks (-1 and below mean the start): an all-intra clip lands on the frame
//                itself; others decode forward from the key frame before it. Before the clip is
//                prepared the frame is remembered and shown once it is.
// At the last frame a playing player holds that frame and stays playing, so a seek back plays
// on. Disabling the component stops it. Errors (a clip that cannot be opened or decoded) fire
// `errorReceived` once per failure and stop playback; they never throw.
//
// Which decoder a player uses is chosen by the VideoSystem module when the clip is set: FFmpeg
// for real clips, the simulation for simulated clips, or the simulation for all clips once a
// test called `VideoSystem::UseSimulation`.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Event.h"
#include "engine/base/Texture.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/scene/Component.h"

namespace engine {

class VideoPlayer;

class VideoSystem {
 public:
  using DecoderFactory = std::function<std::unique_ptr<IVideoDecoder>(const VideoClip&)>;

  // The decoder for a clip, as chosen by the current factory.
  std::unique_ptr<IVideoDecoder> MakeDecoder(const VideoClip& clip) const;
  // Players given a clip from now on decode with `factory`; null restores the default.
  void SetDecoderFactory(DecoderFactory factory) { factory_ = std::move(factory); }
  // Every clip plays through the simulation; file and bundle clips act as `defaults`.
  void UseSimulation(SimulatedClipScript defaults = {});

 private:
  DecoderFactory factory_;
};

inline VideoSystem& Videos() { return Engine::Get().Module<VideoSystem>(); }

class VideoPlayer : public Component {
 public:
  static constexpr int kMaxAudioTracks = 64;

  VideoPlayer();
  ~VideoPlayer() override;

  const std::shared_ptr<VideoClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<VideoClip> clip);

  void Prepare();
  bool isPrepared() const { return state_ == State::Prepared; }
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return state_ == State::Prepared && playing_; }
  bool isPaused() const { return paused_; }

  // The frame shown, or -1 when nothing is prepared.
  std::int64_t frame() const { return state_ == State::Prepared ? frame_ : -1; }
  void SetFrame(std::int64_t frame);
  // Frames of the prepared clip (0 until prepared). The clip's own count is clip()->frameCount().
  std::uint64_t frameCount() const;
  // Frames per second of the prepared clip, else of the clip, else 0.
  double frameRate() const;
  // Seconds into the clip.
  double time() const { return state_ == State::Prepared ? time_ : 0; }

  // The picture. Made at the first successful preparation; the same object for the player's
  // whole life (its size follows the clip, its version changes with every new frame).
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  // Audio tracks (only track 0, the clip's sound, is heard).
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;
  void SetDirectAudioMute(int track, bool mute);
  bool GetDirectAudioMute(int track) const;

  // (source, message), inside the call or the Update that met the error.
  Event<VideoPlayer&, const std::string&> errorReceived;
  // Once per frame passed over without being shown.
  Event<VideoPlayer&> frameDropped;

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  enum class State { Idle, Preparing, Prepared };
  void OpenNow();
  void Advance(double dt);
  void ReportError(const std::string& message);
  void StartSound();
  void StopSound();
  float TrackLevel() const;

  std::shared_ptr<VideoClip> clip_;
  std::unique_ptr<IVideoDecoder> decoder_;
  std::shared_ptr<Texture> texture_;
  State state_ = State::Idle;
  VideoInfo info_;
  bool playing_ = false;  // asked to play (acts once prepared)
  bool paused_ = false;
  int prepareCountdown_ = 0;
  std::int64_t frame_ = -1;
  std::optional<std::int64_t> pendingFrame_;
  double time_ = 0;
  std::array<float, kMaxAudioTracks> volume_;
  std::array<bool, kMaxAudioTracks> mute_{};
  std::shared_ptr<AudioClip> sound_;
  VoiceId voice_ = 0;
};

}  // namespace engine
