/*
 * Builds sound clips from encoded bytes or as silence. Decode recognises the container by its
 * first bytes, opens a copy of them through FormatInput with that one demuxer, and hands the best
 * audio stream to DecodeAudioStream. The first step that fails ends it with an error naming the
 * clip.
 */
#include "engine/media/AudioClip.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/media/FfmpegInput.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
  // Drops a trailing half frame, so frames() times kChannels equals the sample count: 5 samples
  // become 4.
  samples_.resize(samples_.size() - samples_.size() % kChannels);
}

Result<std::shared_ptr<AudioClip>> AudioClip::Decode(std::string name, std::string_view bytes) {
  const char* format = nullptr;
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
    format = "wav";
  else if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS")
    format = "ogg";
  else
    return Error{"audio clip \"" + name + "\" is neither WAV nor OGG"};
  ByteRange range{std::make_shared<MemoryByteSource>(std::string(bytes)), 0, bytes.size()};
  media_detail::FormatInput input;
  std::string error;
  if (!input.Open(std::move(range), format, error)) return Error{"audio clip \"" + name + "\": " + error};
  int stream = av_find_best_stream(input.ctx(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream < 0) return Error{"audio clip \"" + name + "\" has no sound"};
  auto clip = media_detail::DecodeAudioStream(input, stream, name);
  if (!clip) return Error{"audio clip \"" + name + "\": " + clip.error()};
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, double seconds) {
  // Negative and NaN lengths give zero frames; 0.5 seconds gives 22,050 frames, hence 44,100 zero
  // samples.
  std::size_t frames = seconds > 0 ? static_cast<std::size_t>(seconds * kSampleRate) : 0;
  return std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>(frames * kChannels, 0));
}

}  // namespace engine
