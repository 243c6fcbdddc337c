#pragma once
// What a video player decodes with. A decoder belongs to one player and is used from the
// frame-loop thread only. Two exist: FFmpeg (libavformat, libavcodec, libswscale) for real
// clips, and the simulation for tests.

#include <cstdint>
#include <memory>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"

namespace engine {

class IVideoDecoder {
 public:
  virtual ~IVideoDecoder() = default;
  // Frames between a Prepare call and the open of `clip` (the player counts them down in its
  // Update; 0 opens inside Prepare).
  virtual int PrepareDelayFrames(const VideoClip& clip) const { return 1; }
  // Opens the clip and decodes its first frame into `out` (resized to the clip).
  virtual Result<VideoInfo> Open(const VideoClip& clip, Texture& out) = 0;
  // Makes `out` show frame `index` (0 <= index < frameCount). `seek` tells a jump asked by the
  // game from the advance of playback. Answers the frame now shown, which a seek may place near
  // the asked one; `*skipped` counts frames passed over without being shown.
  virtual Result<std::int64_t> DecodeTo(std::int64_t index, bool seek, Texture& out,
                                        std::int64_t* skipped) = 0;
  // The clip's sound track (null when it has none); valid after Open.
  virtual std::shared_ptr<AudioClip> AudioTrack() const = 0;
};

// Decodes real clips through FFmpeg. Frame-exact: an all-intra clip seeks straight to the frame's
// packet; another clip seeks to the key frame before it and decodes forward.
std::unique_ptr<IVideoDecoder> MakeFfmpegVideoDecoder();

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
