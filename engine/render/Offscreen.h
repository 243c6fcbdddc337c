#pragma once
// Drawing the UI into memory, with no display at all: SDL's software renderer over a surface.
// The software renderer is slow on large translucent areas; keep offscreen pictures small or
// few in tests.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"
#include "engine/render/UiRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class OffscreenRenderer {
 public:
  // A picture of `width` x `height` pixels (0: the screen's size now). When that differs from
  // the screen, the screen is scaled into it.
  explicit OffscreenRenderer(int width = 0, int height = 0);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // False when SDL could not make the surface or the renderer (see error()).
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the UI as it stands now (run a frame or Canvas::ForceUpdateCanvases first).
  void Render(Color background = Color::black());
  // The pixels of the last render: RGBA, rows from the top.
  std::shared_ptr<Texture> ReadPixels() const;
  Status SavePng(const std::filesystem::path& file) const;
  UiRenderer& ui() { return *ui_; }

 private:
  int width_ = 0, height_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiRenderer> ui_;
  std::string error_;
};

// An offscreen picture of `width` x `height` that the running engine keeps for looks at the
// screen made again and again (the scripted and the random players'): its textures and texts stay
// uploaded, and each render draws only what changed since the last. Made again when the size
// changes; gone with the engine.
OffscreenRenderer& KeptOffscreen(int width, int height);

// Updates the canvases and writes the UI as it stands now to a PNG of the screen's size.
Status SaveScreenshot(const std::filesystem::path& file);

}  // namespace engine
