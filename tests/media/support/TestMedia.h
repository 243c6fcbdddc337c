#pragma once
// Small media files made in code for tests: a silent WAV and a one-colour PNG. Header-only, so
// that the suites of other layers can use them too.

#include <cstdint>
#include <string>

#include "engine/base/Texture.h"
#include "engine/media/Image.h"

namespace tickle::testing {

// A mono 16-bit PCM WAV of silence.
inline std::string MakeWav(double seconds, int rate = 22050) {
  const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t dataBytes = samples * 2;
  std::string out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  out.append(dataBytes, '\0');
  return out;
}

inline std::string MakePng(int size = 4) {
  engine::Texture texture(size, size, "test");
  for (auto& b : texture.pixels) b = 200;
  auto png = engine::EncodePng(texture);
  return png.ok() ? png.value() : std::string();
}

}  // namespace tickle::testing
