#pragma once
// The video player: a component that plays a VideoClip into an RGBA texture, in step with the
// frame loop's scaled time, and plays the clip's sound tracks through the audio system.
//
// Decoding runs on the player's own thread (one per prepared player): it opens the clip, seeks,
// and decodes a few frames ahead of playback. The frame loop only takes the frame that the
// clip's timestamps say is due at the player's time (frames passed over are reported through
// `frameDropped`). The texture, the frame number and every event still change only inside the
// player's own calls and its Update, on the frame-loop thread. How long those wait for the
// decoding thread is the VideoSystem's choice:
//   - by default a call or Update that needs a frame waits until it is decoded, so a run driven
//     by a hand clock (tests, fixed-step runs) sees the same frames on every run;
//   - in real time (`VideoSystem::SetRealTime`, a game following the wall clock) nothing waits:
//     a frame not decoded when due is passed over, and a preparation or a seek lands in a later
//     Update (until then `frame` reports the frame still shown).
//
// Lifecycle, as the game sees it:
//   SetClip      a new clip stops the player and drops what it had prepared
//   Prepare      starts preparing; `isPrepared` turns true in a later Update (the decoder's
//                prepare delay; 1 frame for real clips), once the first frame is in the texture
//   Play         plays from the current frame (preparing first when needed); after Pause it
//                resumes
//   Pause        holds the current frame (preparing first when needed)
//   Stop         stops and lets go of the decoder (its thread ends on its own, without holding
//                up the frame): not prepared, frame -1
//   SetFrame     seeks (-1 and below mean the start): an all-intra clip lands on the frame
//                itself; others decode forward from the key frame before it. Before the clip is
//                prepared the frame is remembered and shown once it is.
// At the last frame a playing player holds that frame and stays playing, so a seek back plays
// on. Disabling the component stops it. Errors (a clip that cannot be opened or decoded) fire
// `errorReceived` once per failure and stop playback; they never throw. A damaged frame is
// passed over, not an error.
//
// Which decoder a player uses is chosen by the VideoSystem module when the clip is prepared:
// FFmpeg for real clips, the simulation for simulated clips, or the simulation for all clips
// once a test called `VideoSystem::UseSimulation`.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Event.h"
#include "engine/base/Texture.h"
#include "engine/media/AudioOutput.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/scene/Component.h"

namespace engine {

class VideoPlayer;
namespace media_detail {
class VideoWorker;
}  // namespace media_detail

class VideoSystem {
 public:
  VideoSystem();
  ~VideoSystem();  // waits for the decoding threads of stopped players to end
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  using DecoderFactory = std::function<std::unique_ptr<IVideoDecoder>(const VideoClip&)>;

  // The decoder for a clip, as chosen by the current factory.
  std::unique_ptr<IVideoDecoder> MakeDecoder(const VideoClip& clip) const;
  // Players given a clip from now on decode with `factory`; null restores the default.
  void SetDecoderFactory(DecoderFactory factory) { factory_ = std::move(factory); }
  // Every clip plays through the simulation; file and bundle clips act as `defaults`.
  void UseSimulation(SimulatedClipScript defaults = {});
  // Players never wait for their decoding threads (see VideoPlayer); off by default.
  void SetRealTime(bool realTime) { realTime_ = realTime; }
  bool realTime() const { return realTime_; }

  // Takes a stopped player's decoding thread: it is told to stop and ends on its own, so a
  // stop never waits for a decoder in the middle of a frame.
  void Retire(std::unique_ptr<media_detail::VideoWorker> worker);

 private:
  DecoderFactory factory_;
  bool realTime_ = false;
  std::vector<std::unique_ptr<media_detail::VideoWorker>> retired_;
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
  // Seconds into the clip (from the frames' timestamps).
  double time() const { return state_ == State::Prepared ? time_ : 0; }

  // The picture. Made at the first successful preparation; the same object for the player's
  // whole life (its size follows the clip, its version changes with every new frame).
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  // Audio tracks in the clip's order; each plays with its own volume and mute.
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;
  void SetDirectAudioMute(int track, bool mute);
  bool GetDirectAudioMute(int track) const;

  // (source, message), inside the call or the Update that met the error.
  Event<VideoPlayer&, const std::string&> errorReceived;
  // Once per frame passed over without being shown (never for a seek).
  Event<VideoPlayer&> frameDropped;

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  enum class State { Idle, Preparing, Prepared };
  static constexpr std::size_t kDecodeAhead = 3;
  bool WaitsForDecoding() const;
  void TakeOpening(bool wait);
  void AskSeek(std::int64_t frame);
  void TakeLanding(bool wait);
  void Advance(double dt);
  void Show(std::unique_ptr<Texture> picture);
  void ReportError(const std::string& message);
  void StartSound();
  void StopSound();
  float TrackLevel(int track) const;

  std::shared_ptr<VideoClip> clip_;
  std::unique_ptr<media_detail::VideoWorker> worker_;
  std::shared_ptr<Texture> texture_;
  State state_ = State::Idle;
  VideoInfo info_;
  bool opened_ = false;   // the worker's open answer is taken (Preparing may still await a seek)
  bool seeking_ = false;  // a seek was asked and has not landed
  bool playing_ = false;  // asked to play (acts once prepared)
  bool paused_ = false;
  int prepareCountdown_ = 0;
  std::int64_t frame_ = -1;
  std::optional<std::int64_t> pendingFrame_;
  double time_ = 0;
  std::array<float, kMaxAudioTracks> volume_;
  std::array<bool, kMaxAudioTracks> mute_{};
  std::vector<std::shared_ptr<AudioClip>> sounds_;
  std::vector<VoiceId> voices_;  // per sound track; 0 where none plays
};

}  // namespace engine
