#pragma once
// A sound in memory: decoded PCM, 16-bit signed, interleaved stereo at 44,100 Hz (the format
// every audio output plays). Clips come from WAV or OGG files, packaged or in a bundle, and from
// the sound track of a video clip.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Result.h"

namespace engine {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  AudioClip(std::string name, std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  // Sample frames (one sample per channel each).
  std::size_t frames() const { return samples_.size() / kChannels; }
  double length() const { return static_cast<double>(frames()) / kSampleRate; }
  const std::vector<std::int16_t>& samples() const { return samples_; }

  // Decodes a WAV or OGG (Vorbis) file held in memory. Anything else, or a damaged file, is an
  // error value.
  static Result<std::shared_ptr<AudioClip>> Decode(std::string name, std::string_view bytes);
  // A clip of `seconds` of silence (simulated video sound, tests).
  static std::shared_ptr<AudioClip> Silence(std::string name, double seconds);

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
};

}  // namespace engine
