/*
 * Renders the UI into an SDL surface in memory and hands the result out as a texture or a PNG. The
 * constructor builds surface, renderer and UiRenderer in that order, and a failure leaves ok()
 * false with the reason in error(). Render must come before ReadPixels or SavePng, which read what
 * the surface holds.
 */
#include "engine/render/Offscreen.h"

#include <SDL.h>

#include <cstring>

#include "engine/Engine.h"
#include "engine/render/TextureFiles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : width_(width > 0 ? width : Screen::width()), height_(height > 0 ? height : Screen::height()) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make an offscreen picture: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
    return;
  }
  ui_ = std::make_unique<UiRenderer>(renderer_);
  // Nothing but the UI draws into the picture: each render draws only what changed.
  ui_->SetKeepsPicture(true);
}

// Taken down in reverse order of making: the UiRenderer was given the SDL renderer, and that one
// draws into the surface.
OffscreenRenderer::~OffscreenRenderer() {
  ui_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Render(Color background) {
  if (!ok()) return;
  ui_->Render(background);
  // SDL may queue draw commands; the flush makes them reach the surface, which ReadPixels reads
  // directly.
  SDL_RenderFlush(renderer_);
}

std::shared_ptr<Texture> OffscreenRenderer::ReadPixels() const {
  auto tex = std::make_shared<Texture>(width_, height_, "screen");
  if (!ok()) return tex;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return tex;
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width times 4 bytes.
  for (int y = 0; y < height_; ++y)
    std::memcpy(tex->Pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(width_) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  tex->Touch();
  return tex;
}

Status OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
  if (!ok()) return Error(error_);
  return SaveTexturePng(*ReadPixels(), file);
}

namespace {
struct KeptOffscreens {
  std::unique_ptr<OffscreenRenderer> renderer;
};
}  // namespace

OffscreenRenderer& KeptOffscreen(int width, int height) {
  auto& kept = Engine::Get().Module<KeptOffscreens>().renderer;
  // Pass real sizes: a 0 is replaced by the screen's size inside the renderer, so it would not
  // match on the next call. A rebuild destroys the old renderer and ends references to it.
  if (!kept || kept->width() != width || kept->height() != height)
    kept = std::make_unique<OffscreenRenderer>(width, height);
  return *kept;
}

Status SaveScreenshot(const std::filesystem::path& file) {
  Canvas::ForceUpdateCanvases();
  // A renderer of its own at the screen's current size, so the kept one and its picture are left
  // alone.
  OffscreenRenderer r;
  if (!r.ok()) return Error(r.error());
  r.Render();
  return r.SavePng(file);
}

}  // namespace engine
