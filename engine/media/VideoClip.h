#pragma once
// A video clip: a file in the bundle cache, an entry of an asset bundle, or a simulated clip
// for tests. Clips are shared (`std::shared_ptr<VideoClip>`) between the asset store, the game
// and the players; a clip holds no decoding state, so one clip may play in several players.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/ByteSource.h"
#include "engine/base/Result.h"

namespace engine {

// The facts of a clip's video track.
struct VideoInfo {
  std::int64_t frameCount = 0;
  double frameRate = 0;  // frames over length: the average for a clip of variable rate
  int width = 0;
  int height = 0;
  bool allIntra = false;  // every frame is a key frame (seeks are frame-exact without decoding others)
  bool hasAudio = false;
  int audioTracks = 0;
  // When frame i starts, in seconds from the first frame (ascending, from the frames'
  // timestamps); null when frame i starts at i / frameRate.
  std::shared_ptr<const std::vector<double>> frameTimes;
  double length = 0;  // seconds from the start of the first frame to the end of the last

  double TimeOf(std::int64_t frame) const;
  // The frame showing at `seconds` (clamped to the clip).
  std::int64_t FrameAt(double seconds) const;
};

// How a simulated clip behaves in a player (see SimulatedVideoDecoder).
struct SimulatedClipScript {
  std::int64_t frameCount = 100;
  double frameRate = 25;
  int width = 16;
  int height = 9;
  int prepareDelayFrames = 1;      // frames from Prepare to isPrepared (0: inside Prepare)
  std::string prepareError;        // when set, preparation fails with this message
  std::int64_t errorAtFrame = -1;  // playback reaching this frame reports `errorMessage` once
  std::string errorMessage = "simulated decoding error";
  int seekOffset = 0;    // a seek lands this many frames from the asked one (clamped to the clip)
  bool hasAudio = true;  // a silent sound track the length of the clip
};

class VideoClip {
 public:
  enum class Source { File, BundleEntry, Simulated };

  static std::shared_ptr<VideoClip> FromFile(std::string name, std::filesystem::path path);
  static std::shared_ptr<VideoClip> FromBytes(std::string name, ByteRange bytes);
  static std::shared_ptr<VideoClip> Simulated(std::string name, SimulatedClipScript script = {});

  const std::string& name() const { return name_; }
  Source source() const { return source_; }
  // The simulation's script; null for real clips.
  const SimulatedClipScript* simulation() const { return source_ == Source::Simulated ? &sim_ : nullptr; }
  const std::filesystem::path& path() const { return path_; }
  // The clip's bytes (a file is opened anew for each reader).
  Result<ByteRange> OpenBytes() const;

  // The clip's facts, read from the file on first use (a simulated clip answers its script).
  Result<VideoInfo> Probe() const;
  // Keeps facts a player has read while opening the clip, so that a later Probe need not read
  // the file again (no effect once probed). Any thread.
  void RememberFacts(const VideoInfo& info) const;
  // 0 when the clip cannot be read.
  std::int64_t frameCount() const;
  double frameRate() const;
  int width() const;
  int height() const;
  double length() const;

 private:
  VideoClip() = default;
  std::string name_;
  Source source_ = Source::File;
  std::filesystem::path path_;
  ByteRange bytes_;
  SimulatedClipScript sim_;
  mutable std::once_flag probed_;
  mutable std::unique_ptr<Result<VideoInfo>> info_;
};

}  // namespace engine
