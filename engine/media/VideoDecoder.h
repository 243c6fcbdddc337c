#pragma once
// What a video player decodes with. A decoder belongs to one player, which runs it on the
// player's own decoding thread (VideoWorker): every call but Interrupt comes from that thread,
// one at a time. Two exist: FFmpeg (libavformat, libavcodec, libswscale) for real clips, and
// the simulation for tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"

namespace engine {

// What a decoder did since it was opened: container seeks, and pictures that came out of the
// codec (shown or passed over). Decoding cost in counts rather than time.
struct VideoDecodeCounts {
  std::int64_t seeks = 0;
  std::int64_t pictures = 0;
};

class IVideoDecoder {
 public:
  virtual ~IVideoDecoder() = default;
  // Frames between a Prepare call and the open of `clip` (the player counts them down in its
  // Update; 0 opens inside Prepare). Called on the frame-loop thread, before the others.
  virtual int PrepareDelayFrames(const VideoClip& clip) const { return 1; }
  // Opens the clip and decodes its first frame into `out` (resized to the clip).
  virtual Result<VideoInfo> Open(const VideoClip& clip, Texture& out) = 0;
  // Makes `out` (of the clip's size) show frame `index` (0 <= index < frameCount). `seek` tells a
  // jump asked by the game from the advance of playback. Answers the frame now in `out`, which a
  // seek may place near the asked one and a damaged frame after it; -1 when no frame from
  // `index` on can be decoded (`out` unchanged). `*skipped` counts frames passed over.
  virtual Result<std::int64_t> DecodeTo(std::int64_t index, bool seek, Texture& out,
                                        std::int64_t* skipped) = 0;
  // The clip's sound tracks in the container's order (empty when it has none); valid after Open.
  virtual std::vector<std::shared_ptr<AudioClip>> AudioTracks() const = 0;
  // Any thread: the running call and every later one end soon with an error (stop and destroy).
  virtual void Interrupt() {}
  virtual VideoDecodeCounts Counts() const { return {}; }
};

// Decodes real clips through FFmpeg. Frame-exact: an all-intra clip seeks straight to the frame's
// packet; another clip seeks to the key frame before it and decodes forward. `threads` is the
// codec's thread count (0: up to 4, as the machine has).
std::unique_ptr<IVideoDecoder> MakeFfmpegVideoDecoder(int threads = 0);

// Plays a simulated clip: its script's frames at its rate, ready after its prepare delay, with its
// scripted errors, and seeks landing `seekOffset` frames from the asked one. Frame n fills the
// texture with red = n % 256, green = n / 256 % 256, blue 128. A real clip given to it plays as
// a simulated clip of `defaults` with its own name.
std::unique_ptr<IVideoDecoder> MakeSimulatedVideoDecoder(SimulatedClipScript defaults = {});

// The frame number a simulated frame shows (from its texture).
std::int64_t SimulatedFrameOf(const Texture& t);

namespace media_detail {
Result<VideoInfo> ProbeVideo(const VideoClip& clip);
}

}  // namespace engine
