/*
 * Stands in for a real video decoder by following a script of sizes, frame counts, offsets and
 * errors. Open picks the clip's own script if it has one, checks it, sizes the texture and draws
 * frame 0; DecodeTo then moves the current frame and redraws. Each picture carries its frame
 * number in its colour, which SimulatedFrameOf reads back.
 */
#include <algorithm>

#include "engine/media/VideoDecoder.h"

namespace engine {
namespace {

class SimulatedVideoDecoder final : public IVideoDecoder {
 public:
  explicit SimulatedVideoDecoder(SimulatedClipScript defaults) : script_(std::move(defaults)) {}

  // Reads the clip's script directly, so it works before Open has been called.
  int PrepareDelayFrames(const VideoClip& clip) const override {
    const auto* s = clip.simulation();
    return std::max(0, s ? s->prepareDelayFrames : script_.prepareDelayFrames);
  }

  void Choose(const VideoClip& clip) {
    if (auto* s = clip.simulation()) script_ = *s;
  }

  Result<VideoInfo> Open(const VideoClip& clip, Texture& out) override {
    Choose(clip);
    if (!script_.prepareError.empty()) return Error{script_.prepareError};
    if (script_.frameCount <= 0 || script_.frameRate <= 0) return Error{"the simulated clip has no frames"};
    VideoInfo i;
    i.frameCount = script_.frameCount;
    i.frameRate = script_.frameRate;
    i.width = std::max(1, script_.width);
    i.height = std::max(1, script_.height);
    i.allIntra = true;
    i.hasAudio = script_.hasAudio;
    i.audioTracks = script_.hasAudio ? 1 : 0;
    // 48 frames at 24 per second last 2 seconds; the silent audio track gets the same length.
    i.length = static_cast<double>(i.frameCount) / i.frameRate;
    audio_.clear();
    if (script_.hasAudio) audio_.push_back(AudioClip::Silence(clip.name(), i.length));
    if (out.width != i.width || out.height != i.height) out.Resize(i.width, i.height);
    current_ = 0;
    errorReported_ = false;
    Draw(out);
    return i;
  }

  Result<std::int64_t> DecodeTo(std::int64_t index, bool seek, Texture& out, std::int64_t* skipped) override {
    std::int64_t target = index;
    // The scripted offset makes a seek land off its mark, but within the clip: index 1 with an
    // offset of -2 lands on 0.
    if (seek) target = std::clamp<std::int64_t>(index + script_.seekOffset, 0, script_.frameCount - 1);
    // Counts the frames jumped over when playing forward: from 3 to 7 it is 3 (frames 4, 5 and 6).
    // Seeks report 0.
    if (skipped) *skipped = !seek && target > current_ + 1 ? target - current_ - 1 : 0;
    // The error fires once per Open, when forward playback reaches or crosses the frame. The
    // current frame stays put, so a repeated call goes through.
    if (!seek && script_.errorAtFrame >= 0 && !errorReported_ && current_ < script_.errorAtFrame &&
        target >= script_.errorAtFrame) {
      errorReported_ = true;
      return Error{script_.errorMessage};
    }
    current_ = target;
    Draw(out);
    return current_;
  }

  std::vector<std::shared_ptr<AudioClip>> AudioTracks() const override { return audio_; }

 private:
  // Red holds the low byte of the frame number and green the next one, so numbers repeat after
  // 65536 frames. Frame 300 gives red 44 and green 1.
  void Draw(Texture& out) const {
    const std::uint8_t r = static_cast<std::uint8_t>(current_ & 0xff);
    const std::uint8_t g = static_cast<std::uint8_t>((current_ >> 8) & 0xff);
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
      out.pixels[i] = r;
      out.pixels[i + 1] = g;
      out.pixels[i + 2] = 128;
      out.pixels[i + 3] = 255;
    }
    out.Touch();
  }

  SimulatedClipScript script_;
  std::int64_t current_ = 0;
  bool errorReported_ = false;
  std::vector<std::shared_ptr<AudioClip>> audio_;
};

}  // namespace

std::unique_ptr<IVideoDecoder> MakeSimulatedVideoDecoder(SimulatedClipScript defaults) {
  return std::make_unique<SimulatedVideoDecoder>(std::move(defaults));
}

// Undoes the colour coding from the first pixel, 44 + 256 * 1 = 300, and returns -1 when the
// texture has no pixel.
std::int64_t SimulatedFrameOf(const Texture& t) {
  if (t.pixels.size() < 4) return -1;
  return t.pixels[0] + 256 * static_cast<std::int64_t>(t.pixels[1]);
}

}  // namespace engine
