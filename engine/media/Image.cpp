/*
 * Converts between PNG bytes in memory and RGBA textures through SDL surfaces. Decoding goes from
 * the bytes to a surface, then to an RGBA surface, then row by row into a new texture. Encoding
 * wraps the texture's own pixels in a surface and saves it into a string through a custom stream.
 * Failures come back as Error values.
 */
#include "engine/media/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace engine {
namespace {

constexpr int kMaxSide = 16384;

void InitImage() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

// A write-only SDL_RWops that appends to a string.
struct StringSink {
  static SDL_RWops* Make(std::string* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = out;
    rw->hidden.unknown.data2 = nullptr;
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(Out(c).size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
      Sint64 size = static_cast<Sint64>(Out(c).size());
      Sint64& pos = Pos(c);
      // RW_SEEK_END and any unknown whence count from the end of the string.
      Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos : size;
      if (base + offset < 0) return -1;
      pos = base + offset;
      return pos;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
      std::string& s = Out(c);
      Sint64& pos = Pos(c);
      std::size_t bytes = size * n;
      // Grows only when the write runs past the end. With 10 bytes held and the position at 8,
      // writing 4 bytes resizes to 12 and overwrites bytes 8 and 9.
      if (static_cast<std::size_t>(pos) + bytes > s.size()) s.resize(static_cast<std::size_t>(pos) + bytes);
      std::memcpy(s.data() + pos, p, bytes);
      pos += static_cast<Sint64>(bytes);
      return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
      // Frees the position counter and the stream but not the string, which belongs to the caller.
      delete reinterpret_cast<Sint64*>(c->hidden.unknown.data2);
      SDL_FreeRW(c);
      return 0;
    };
    rw->hidden.unknown.data2 = new Sint64(0);
    return rw;
  }
  static std::string& Out(SDL_RWops* c) { return *static_cast<std::string*>(c->hidden.unknown.data1); }
  static Sint64& Pos(SDL_RWops* c) { return *static_cast<Sint64*>(c->hidden.unknown.data2); }
};

}  // namespace

Result<std::shared_ptr<Texture>> DecodePng(std::string_view bytes, std::string name) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), sig, 8) != 0)
    return Error{"\"" + name + "\" is not a PNG"};
  InitImage();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Error{"out of memory"};
  SDL_Surface* surface = IMG_LoadPNG_RW(rw);
  // The stream reads the caller's bytes in place, and the surface has its own pixels, so the
  // stream can go before the result is checked.
  SDL_RWclose(rw);
  if (!surface) return Error{"cannot decode PNG \"" + name + "\": " + IMG_GetError()};
  if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
    SDL_FreeSurface(surface);
    return Error{"PNG \"" + name + "\" has an unsupported size"};
  }
  // RGBA32 means the byte order R, G, B, A on any endianness, which lets the rows be copied
  // unchanged.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return Error{"cannot convert PNG \"" + name + "\": " + SDL_GetError()};
  auto tex = std::make_shared<Texture>(rgba->w, rgba->h, std::move(name));
  SDL_LockSurface(rgba);
  // Rows are copied one at a time because the surface's pitch may be larger than width * 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(tex->Pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return tex;
}

Result<std::string> EncodePng(const Texture& texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.pixels.size() != static_cast<std::size_t>(texture.width) * texture.height * 4)
    return Error{"texture \"" + texture.name + "\" has no pixels"};
  InitImage();
  // The surface borrows the texture's pixels without copying; the const_cast is sound because
  // saving only reads them.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.pixels.data()), texture.width,
                                         texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return Error{std::string("cannot wrap the texture: ") + SDL_GetError()};
  std::string out;
  SDL_RWops* rw = StringSink::Make(&out);
  // The 1 makes the save close the stream itself, so rw must not be used or closed afterwards.
  int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
  SDL_FreeSurface(s);
  if (rc != 0) return Error{std::string("cannot encode PNG: ") + IMG_GetError()};
  return out;
}

}  // namespace engine
