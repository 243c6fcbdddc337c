#pragma once
// Pictures in memory: an RGBA texture and a sprite (a rectangle of a texture). Video frames,
// PNG pictures and rendered text all end up as textures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA8, rows from top to bottom
  std::uint64_t version = 0;         // bumped on every change, so renderers re-upload

  Texture() = default;
  Texture(int w, int h, std::string n = {}) { Resize(w, h); name = std::move(n); }
  void Resize(int w, int h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    ++version;
  }
  void Touch() { ++version; }
  std::uint8_t* Pixel(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* Pixel(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  void Fill(Color c);
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;             // the sprite's area of the texture, in pixels (y up from the bottom)
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;        // left, bottom, right, top, for nine-slicing
  float pixelsPerUnit = 100;

  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> t, std::string name = {});
};

}  // namespace engine
