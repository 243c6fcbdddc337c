#pragma once
// Small media files built in memory for tests: PCM WAV files and textures.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/Texture.h"

namespace engine::testing {

// A 16-bit PCM WAV of a sine tone.
inline std::string MakeWav(double seconds, int rate = 22050, int channels = 1, double hz = 440) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::string data;
  for (std::uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      auto v = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * hz * i / rate));
      data.push_back(static_cast<char>(v & 0xff));
      data.push_back(static_cast<char>((v >> 8) & 0xff));
    }
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::string w = "RIFF";
  le(w, 36 + static_cast<std::uint32_t>(data.size()), 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);
  le(w, static_cast<std::uint32_t>(channels), 2);
  le(w, static_cast<std::uint32_t>(rate), 4);
  le(w, static_cast<std::uint32_t>(rate * channels * 2), 4);
  le(w, static_cast<std::uint32_t>(channels * 2), 2);
  le(w, 16, 2);
  w += "data";
  le(w, static_cast<std::uint32_t>(data.size()), 4);
  return w + data;
}

// A texture whose pixel (x, y) is (x, y, x ^ y, 255).
inline Texture MakePattern(int w, int h) {
  Texture t(w, h, "pattern");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = t.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = 255;
    }
  return t;
}

}  // namespace engine::testing
