/*
 * Makes clips from a path, a byte range or a script, and answers what is known of them. The
 * factories only store the source; nothing is opened before OpenBytes or the first Probe. Probe
 * and RememberFacts share one once flag, so whichever runs first settles info_ for the clip's
 * life, a failed read included. The getters go through Probe and turn a failure into 0, while
 * TimeOf and FrameAt convert between frame numbers and seconds.
 */
#include "engine/media/VideoClip.h"

#include <algorithm>
#include <cmath>

#include "engine/media/VideoDecoder.h"

namespace engine {

std::shared_ptr<VideoClip> VideoClip::FromFile(std::string name, std::filesystem::path path) {
  std::shared_ptr<VideoClip> c(new VideoClip());
  c->name_ = std::move(name);
  c->source_ = Source::File;
  c->path_ = std::move(path);
  return c;
}

std::shared_ptr<VideoClip> VideoClip::FromBytes(std::string name, ByteRange bytes) {
  std::shared_ptr<VideoClip> c(new VideoClip());
  c->name_ = std::move(name);
  c->source_ = Source::BundleEntry;
  c->bytes_ = std::move(bytes);
  return c;
}

std::shared_ptr<VideoClip> VideoClip::Simulated(std::string name, SimulatedClipScript script) {
  std::shared_ptr<VideoClip> c(new VideoClip());
  c->name_ = std::move(name);
  c->source_ = Source::Simulated;
  c->sim_ = std::move(script);
  return c;
}

Result<ByteRange> VideoClip::OpenBytes() const {
  switch (source_) {
    case Source::File: {
      auto f = FileByteSource::Open(path_);
      if (!f) return Error{f.error()};
      // Read before the braces: a braced list is evaluated left to right, so the handle would
      // already be moved from by the second value.
      auto size = f.value()->Size();
      return ByteRange{std::move(f).value(), 0, size};
    }
    case Source::BundleEntry:
      if (!bytes_.valid()) return Error{"clip \"" + name_ + "\" has no data"};
      return bytes_;
    case Source::Simulated:
      break;
  }
  return Error{"clip \"" + name_ + "\" is simulated and has no bytes"};
}

double VideoInfo::TimeOf(std::int64_t frame) const {
  if (frame <= 0 || frameCount <= 0) return 0;
  // A frame past the end gets the last frame's start, not the clip's length: 100 frames at 25 per
  // second give 99 / 25 = 3.96.
  frame = std::min(frame, frameCount - 1);
  if (frameTimes && static_cast<std::int64_t>(frameTimes->size()) == frameCount)
    return (*frameTimes)[static_cast<std::size_t>(frame)];
  return frameRate > 0 ? static_cast<double>(frame) / frameRate : 0;
}

std::int64_t VideoInfo::FrameAt(double seconds) const {
  if (frameCount <= 0) return 0;
  // A clock summed from frame times lands a hair before a frame's start; that still shows it.
  constexpr double kSlack = 1e-4;
  std::int64_t n = 0;
  if (frameTimes && static_cast<std::int64_t>(frameTimes->size()) == frameCount) {
    // The first start after `seconds`, less one, is the frame showing: starts 0, 0.04, 0.1 at 0.05
    // give index 2, so frame 1.
    auto it = std::upper_bound(frameTimes->begin(), frameTimes->end(), seconds + kSlack);
    n = static_cast<std::int64_t>(it - frameTimes->begin()) - 1;
  } else if (frameRate > 0) {
    // At 25 per second, 0.11999 s is 2.99975 frames; the slack of 0.0025 frames lifts it to frame
    // 3.
    n = static_cast<std::int64_t>(std::floor(seconds * frameRate + kSlack * frameRate));
  }
  return std::clamp<std::int64_t>(n, 0, frameCount - 1);
}

void VideoClip::RememberFacts(const VideoInfo& info) const {
  std::call_once(probed_, [&] { info_ = std::make_unique<Result<VideoInfo>>(info); });
}

Result<VideoInfo> VideoClip::Probe() const {
  std::call_once(probed_, [this] {
    if (source_ == Source::Simulated) {
      VideoInfo i;
      i.frameCount = sim_.frameCount;
      i.frameRate = sim_.frameRate;
      i.width = sim_.width;
      i.height = sim_.height;
      i.allIntra = true;
      i.hasAudio = sim_.hasAudio;
      i.audioTracks = sim_.hasAudio ? 1 : 0;
      i.length = sim_.frameRate > 0 ? static_cast<double>(sim_.frameCount) / sim_.frameRate : 0;
      info_ = std::make_unique<Result<VideoInfo>>(i);
    } else {
      info_ = std::make_unique<Result<VideoInfo>>(media_detail::ProbeVideo(*this));
    }
  });
  // call_once returns only once info_ is filled, also to a thread that lost the race, so this
  // never reads null.
  return *info_;
}

std::int64_t VideoClip::frameCount() const {
  auto i = Probe();
  return i ? i->frameCount : 0;
}
double VideoClip::frameRate() const {
  auto i = Probe();
  return i ? i->frameRate : 0;
}
int VideoClip::width() const {
  auto i = Probe();
  return i ? i->width : 0;
}
int VideoClip::height() const {
  auto i = Probe();
  return i ? i->height : 0;
}
double VideoClip::length() const {
  auto i = Probe();
  return i ? i->length : 0;
}

}  // namespace engine
