/*
 * Draws the UI in two stages: items become queued draw records, then the queue is reduced and
 * handed to SDL. Render collects the items and passes them to DrawItem, which sets the clip, picks
 * the image, raw image or text path and ends in Queue. Flush then leaves out covered draws,
 * compares the rest with the previous frame's list and redraws one changed rectangle. Uploaded
 * pictures, rasterised text and scaled copies are cached between frames, and a stamp that rises
 * with new contents tells old pixels from new ones behind the same pointer. SetClip must run
 * before an item's draws, because Queue copies the current clip into them.
 */
#include "engine/render/UiRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Adding one half before the cast turns truncation into rounding: 0.5 gives 127.5 + 0.5 = 128. The
// clamp keeps the result within 0 to 255.
Uint8 To8(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
bool Near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) < eps; }
// The tolerance absorbs the float error of multiplying a 0..1 coordinate by a texture size.
bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

// Where a ray from `c` (inside or on the unit square) in direction `deg` leaves the square.
Vector2 RayToSquare(Vector2 c, float deg) {
  // The ray leaves through the side it meets first, so t ends as the smallest distance to a side
  // ahead of it. From (0.5, 0.5) at 0 degrees t is 0.5 and the exit is (1, 0.5).
  float a = deg * Mathf::Deg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  // The cosine of 90 degrees comes out as a tiny negative number. From (0, 0) that would find the
  // left side at distance 0 and return the start instead of (0, 1), so near-zero components are
  // made exactly zero.
  if (std::fabs(d.x) < 1e-6f) d.x = 0;
  if (std::fabs(d.y) < 1e-6f) d.y = 0;
  float t = 1e30f;
  if (d.x > 0) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < 0) t = std::min(t, -c.x / d.x);
  if (d.y > 0) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < 0) t = std::min(t, -c.y / d.y);
  if (t > 1e29f) t = 0;
  // Rounding can put the exit point slightly outside the square; the clamp brings it back so that
  // positions and texture coordinates stay in range.
  return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

// The filled part of the unit square for a radial fill: a fan around `center` from `start`
// degrees through `sweep` degrees (negative turns clockwise).
std::vector<Vector2> RadialFan(Vector2 center, float start, float sweep) {
  // The centre must come first, because DrawFan joins its triangles at point 0. The other points
  // follow in the direction of the sweep.
  std::vector<Vector2> pts{center, RayToSquare(center, start)};
  const float dir = sweep < 0 ? -1.f : 1.f, total = std::fabs(sweep);
  struct Corner {
    float rel;
    Vector2 p;
  };
  std::vector<Corner> corners;
  for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    // A corner that coincides with the centre has no direction. This happens for Radial90, whose
    // centre is itself a corner.
    if ((p - center).sqrMagnitude() < 1e-12f) continue;
    float ang = std::atan2(p.y - center.y, p.x - center.x) * Mathf::Rad2Deg;
    // The angle is measured from the start along the turning direction, then brought into 0..360.
    // Starting at 90 and turning clockwise from (0, 0), the corner (1, 1) lies at 45 degrees, so
    // rel is (45 - 90) * -1 = 45.
    float rel = std::fmod((ang - start) * dir, 360.f);
    if (rel < 0) rel += 360;
    // Corners at the very start or end are left out, since the two ray points already stand there
    // and a repeat would add an empty triangle. With the corner at 45, a sweep of 67.5 takes it in
    // and a sweep of 45 does not.
    if (rel > 1e-4f && rel < total - 1e-4f) corners.push_back({rel, p});
  }
  // The loop visits corners in a fixed order, so they are sorted by angle to make the outline
  // follow the sweep without crossing itself.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
  for (auto& c : corners) pts.push_back(c.p);
  pts.push_back(RayToSquare(center, start + sweep));
  return pts;
}

// Screen bounds (y up) of a local rectangle.
Rect ScreenBounds(const Matrix4x4& world, const Rect& local) {
  // All four corners are transformed, because under a rotation any of them may become the
  // outermost one.
  const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0},
                              {local.xMin(), local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0},
                              {local.xMax(), local.yMin(), 0}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const auto& c : corners) {
    const Vector3 w = world.MultiplyPoint(c);
    x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// A rectangle with neither width nor height counts as not started yet. Without that test, growing
// a zero rectangle would pull the origin into the result.
Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Walks up to the root and puts each parent's name in front, giving a form such as
// "Menu/Panel/Label".
std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  // The software renderer blits fastest from its surfaces' own layout.
  SDL_RendererInfo info{};
  // This flag selects more than a byte order: it also makes sliced images draw patch by patch and
  // allows pictures to be scaled once and kept.
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string(info.name) == "software")
    swizzle_ = true;
}

// The SDL renderer itself is not destroyed here. It has to outlive this object, because SDL frees
// a renderer's textures together with it.
UiRenderer::~UiRenderer() { ClearCaches(); }

// Destroys the three kinds of cached textures. The next Render uploads and rasterises again
// whatever it needs.
void UiRenderer::ClearCaches() {
  for (auto& [k, e] : stretched_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  stretched_.clear();
  // The kept list names textures that are being destroyed, so it goes too, and clearing sizeKept_
  // makes the next Flush redraw the whole output.
  drawn_.clear();
  sizeKept_ = false;
  for (auto& [k, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  textures_.clear();
  for (auto& [k, e] : texts_)
    for (auto& line : e.lines)
      for (auto& r : line)
        if (r.texture) SDL_DestroyTexture(r.texture);
  texts_.clear();
}

// Frees textures whose owner is gone. Both caches are keyed by address and do not keep their owner
// alive, so dead entries stay until this runs. The kept draw list may still hold such a pointer,
// but Flush merely compares it.
void UiRenderer::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (!it->second.owner) {
      for (auto& line : it->second.lines)
        for (auto& r : line)
          if (r.texture) SDL_DestroyTexture(r.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Says whether the output still holds the last frame's pixels when the next one begins. Either
// setting forgets the kept list, so the next Flush starts from a whole redraw.
void UiRenderer::SetKeepsPicture(bool keeps) {
  keepsPicture_ = keeps;
  sizeKept_ = false;
  drawn_.clear();
}

void UiRenderer::Render(Color background) {
  stats_ = {};
  // A picture smaller or larger than the screen is drawn at its own pixels rather than scaled
  // by SDL afterwards: a scaled copy samples the nearest rows, dropping thin lines such as a
  // strike-through and opening gaps between patches that meet on whole screen pixels.
  int ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(renderer_, &ow, &oh);
  // The logical size is 0 by 0 when none was set; the real output size then serves instead.
  if (ow <= 0 || oh <= 0) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  outputWidth_ = ow;
  outputHeight_ = oh;
  {
    int rw = 0, rh = 0;
    float sx = 1, sy = 1;
    SDL_GetRendererOutputSize(renderer_, &rw, &rh);
    // A scale other than 1, or a logical size unlike the real one, means one unit here is not one
    // pixel there.
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // Covers and scaled copies are trusted only where a draw lands on the output pixel for pixel.
    oneToOne_ = rw == ow && rh == oh && sx == 1 && sy == 1;
  }
  // Output pixels per screen unit, for each axis. A 1920 wide screen drawn into 960 pixels gives
  // 0.5; a size of zero falls back to 1 so that nothing is divided by zero.
  outputScale_ = {
      Screen::width() > 0 && ow > 0 ? static_cast<float>(ow) / static_cast<float>(Screen::width()) : 1.f,
      Screen::height() > 0 && oh > 0 ? static_cast<float>(oh) / static_cast<float>(Screen::height()) : 1.f};
  clipOn_ = false;
  draws_.clear();
  UiSystem::Get().CollectDrawList(items_);
  record_ = {};
  record_.frame = FrameCount();
  record_.width = Screen::width();
  record_.height = Screen::height();
  // An item adds at most one record, so with this space reserved the vector does not move its
  // elements while current_ points at one of them.
  record_.graphics.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) DrawItem(items_[i], static_cast<int>(i));
  // current_ points into record_, which is replaced at the start of the next frame, so it must not
  // outlast the loop.
  current_ = nullptr;
  // Has to wait until all items are queued, since whether a draw is covered depends on the draws
  // after it.
  Flush(background, ow, oh);
  SetLastDrawRecord(record_);
  // The counter rises after the frame's work, so it has one value throughout a Render and Upload
  // can use it to mark what was uploaded in this frame.
  if (++frames_ % 120 == 0) Sweep();
}

// Equality is exact. The stamp is needed besides the texture pointer, because the same texture may
// have received new pixels. The bounds are not compared: they follow from these fields and the
// output size, and a change of that size discards the kept picture anyway.
bool UiRenderer::Draw::SameAs(const Draw& o) const {
  // SDL_Vertex has no equality operator. The vertex counts are compared before std::equal runs, as
  // it reads as many elements from the second list as the first one holds.
  auto sameVertex = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
  };
  return kind == o.kind && texture == o.texture && stamp == o.stamp && srcX == o.srcX && srcY == o.srcY &&
         srcW == o.srcW && srcH == o.srcH && dstX == o.dstX && dstY == o.dstY && dstW == o.dstW &&
         dstH == o.dstH && flip == o.flip && r == o.r && g == o.g && b == o.b && a == o.a && blend == o.blend &&
         clipped == o.clipped && clipX == o.clipX && clipY == o.clipY && clipW == o.clipW && clipH == o.clipH &&
         indices == o.indices && vertices.size() == o.vertices.size() &&
         std::equal(vertices.begin(), vertices.end(), o.vertices.begin(), sameVertex);
}

// Completes a draw with its pixel bounds, a copy of the current clip and the opaque flag, and
// appends it unless nothing of it would show. No SDL drawing happens here.
void UiRenderer::Queue(Draw d) {
  // Whatever SDL may touch: the rectangle, or the triangles' bounds with a pixel around them for
  // their edges; inside the clip and the output.
  float fx0, fy0, fx1, fy1;
  if (d.kind == Draw::Kind::Triangles) {
    if (d.vertices.empty() || d.indices.empty()) return;
    fx0 = fy0 = 1e30f, fx1 = fy1 = -1e30f;
    for (const auto& v : d.vertices) {
      fx0 = std::min(fx0, v.position.x), fx1 = std::max(fx1, v.position.x);
      fy0 = std::min(fy0, v.position.y), fy1 = std::max(fy1, v.position.y);
    }
    // Vertices from 10.2 to 20.5 give bounds of 9 to 22. Bounds that were too tight would leave
    // old pixels at the edges when Flush redraws an area.
    fx0 = std::floor(fx0) - 1, fy0 = std::floor(fy0) - 1, fx1 = std::ceil(fx1) + 1, fy1 = std::ceil(fy1) + 1;
  } else {
    fx0 = std::floor(d.dstX), fy0 = std::floor(d.dstY);
    fx1 = std::ceil(d.dstX + d.dstW), fy1 = std::ceil(d.dstY + d.dstH);
  }
  const int ow = outputWidth_, oh = outputHeight_;
  auto clampTo = [](float v, int lo, int hi) {
    // Clamped while still a float, because converting a float outside the range of int is
    // undefined.
    return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
  };
  d.x0 = clampTo(fx0, 0, ow), d.x1 = clampTo(fx1, 0, ow);
  d.y0 = clampTo(fy0, 0, oh), d.y1 = clampTo(fy1, 0, oh);
  // The clip is stored in the draw, since later items change the members before Flush submits
  // anything.
  d.clipped = clipOn_;
  if (clipOn_) {
    d.clipX = clipX_, d.clipY = clipY_, d.clipW = clipW_, d.clipH = clipH_;
    d.x0 = std::max(d.x0, clipX_), d.y0 = std::max(d.y0, clipY_);
    d.x1 = std::min(d.x1, clipX_ + clipW_), d.y1 = std::min(d.y1, clipY_ + clipH_);
  }
  // Outside the output or the clip, or fully transparent: nothing to draw.
  if (d.x1 <= d.x0 || d.y1 <= d.y0 || (d.blend && d.a == 0 && d.kind != Draw::Kind::Triangles)) {
    // Triangles are exempt from the alpha test above because their alpha sits in the vertices and
    // not in d.a.
    ++stats_.covered;
    return;
  }
  // A rectangle drawn without blending sets each of its pixels. Its edges lie on whole pixels.
  d.opaque = !d.blend && d.kind != Draw::Kind::Triangles && d.flip == 0 &&
             std::floor(d.dstX) == d.dstX && std::floor(d.dstY) == d.dstY && std::floor(d.dstW) == d.dstW &&
             std::floor(d.dstH) == d.dstH;
  // The bounds have been cut to the clip by now, so an opaque draw fills exactly the rectangle
  // that Flush uses as a cover.
  draws_.push_back(std::move(d));
}

// Returns the source part scaled to the destination size, made on first use and kept under a key
// with the stamp, so new pixels get a new copy. Null means no copy is available and Submit lets
// SDL scale instead.
SDL_Texture* UiRenderer::Stretch(const Draw& d) {
  // The size test below multiplies in 64 bits to avoid overflow. For a 1920 by 1080 output the
  // limit is 8294400 pixels, so a 4096 by 2048 copy, with 8388608, is refused.
  const int w = static_cast<int>(d.dstW), h = static_cast<int>(d.dstH);
  const Texture& from = *d.source;
  // Larger than a few pictures of the output: not worth keeping.
  if (static_cast<long long>(w) * h > 4LL * std::max(1, outputWidth_) * std::max(1, outputHeight_)) return nullptr;
  // Looking up creates an empty entry when there is none. If the copy fails, that entry keeps a
  // null texture and the next call tries again.
  Stretched& s = stretched_[StretchKey{d.stamp, d.srcX, d.srcY, d.srcW, d.srcH, w, h}];
  s.used = true;
  if (s.texture) return s.texture;
  // This surface borrows the texture's pixels without copying them. The cast is there because SDL
  // takes a pointer to non-const; the pixels are just read.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(from.pixels.data()), from.width,
                                                           from.height, 32, from.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const SDL_Rect part{d.srcX, d.srcY, d.srcW, d.srcH};
  void* dst = nullptr;
  int pitch = 0;
  // The steps depend on each other from left to right. The texture is created after the scaling
  // has worked, so in the failure branch a texture that exists is one that could not be locked.
  if (source && scaled && SDL_SoftStretchLinear(source, &part, scaled, nullptr) == 0 &&
      (s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h)) &&
      SDL_LockTexture(s.texture, nullptr, &dst, &pitch) == 0) {
    for (int y = 0; y < h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(scaled->pixels) +
                                                              static_cast<std::size_t>(y) * scaled->pitch);
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst) + static_cast<std::size_t>(y) * pitch);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = in[x];
        // Exchanges the lowest byte with the third and leaves the other two in place: 0xff332211
        // becomes 0xff112233.
        out[x] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
      }
    }
    SDL_UnlockTexture(s.texture);
  } else if (s.texture) {
    SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
  }
  // Reached on success and failure alike. Freeing the source surface leaves the borrowed pixels
  // alone.
  if (source) SDL_FreeSurface(source);
  if (scaled) SDL_FreeSurface(scaled);
  return s.texture;
}

// Issues one queued draw. The area is left, top, right, bottom and limits the draw to the part
// being redrawn; null means the draw's own clip alone applies.
void UiRenderer::Submit(const Draw& d, const int* area) {
  ++stats_.calls;
  SDL_Rect clip{0, 0, outputWidth_, outputHeight_};
  if (d.clipped) clip = {d.clipX, d.clipY, d.clipW, d.clipH};
  if (area) {
    const SDL_Rect cut{area[0], area[1], area[2] - area[0], area[3] - area[1]};
    SDL_Rect both{};
    // SDL would take an empty clip rectangle differently from "draw nothing", so the draw stops
    // here when clip and area do not meet.
    if (!SDL_IntersectRect(&clip, &cut, &both)) return;
    SDL_RenderSetClipRect(renderer_, &both);
  } else if (d.clipped) {
    SDL_RenderSetClipRect(renderer_, &clip);
  } else {
    // The clip of the previous draw is still set in the renderer and has to be removed for a draw
    // without one.
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  switch (d.kind) {
    case Draw::Kind::Fill: {
      const SDL_FRect dst{d.dstX, d.dstY, d.dstW, d.dstH};
      SDL_SetRenderDrawBlendMode(renderer_, d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, d.r, d.g, d.b, d.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    case Draw::Kind::Copy: {
      SDL_Rect src{d.srcX, d.srcY, d.srcW, d.srcH};
      const SDL_FRect dst{d.dstX, d.dstY, d.dstW, d.dstH};
      SDL_Texture* texture = d.texture;
      // Copied from its picture scaled once, a scaled copy draws what SDL's scaling draws, and it
      // can be cut.
      if (d.Scaled() && d.source)
        if (SDL_Texture* scaled = Stretch(d)) {
          texture = scaled;
          // The copy holds just the wanted part at its final size, so it is taken whole, from its
          // own origin.
          src = {0, 0, static_cast<int>(d.dstW), static_cast<int>(d.dstH)};
        }
      // Tint, alpha and blend mode belong to the texture, not to the call, and one texture may
      // serve several draws. They are therefore set before each copy.
      SDL_SetTextureColorMod(texture, d.r, d.g, d.b);
      SDL_SetTextureAlphaMod(texture, d.a);
      SDL_SetTextureBlendMode(texture, d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(d.flip));
      return;
    }
    case Draw::Kind::Triangles:
      // The vertex colours carry tint and alpha, so the texture itself is drawn untinted.
      if (d.texture) {
        // A tint left by an earlier copy of the same texture would otherwise multiply the vertex
        // colours.
        SDL_SetTextureColorMod(d.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(d.texture, 255);
        SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      }
      SDL_RenderGeometry(renderer_, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                         d.indices.data(), static_cast<int>(d.indices.size()));
      return;
  }
}

// Works in three steps: drop covered draws, find the rectangle that differs from the kept picture,
// then clear and redraw that rectangle in the original order. Afterwards the list is kept for the
// next comparison.
void UiRenderer::Flush(Color background, int width, int height) {
  // Left out: what a later opaque draw covers whole. The largest covers are kept.
  constexpr std::size_t kCovers = 8;
  // The pointers refer into draws_, which stays untouched until the search for covers is over.
  std::vector<const Draw*> covers;
  std::vector<bool> keep(draws_.size(), true);
  // Going from last to first means the covers collected so far all lie above the current draw. One
  // cover must contain it alone; two that cover it together do not count.
  for (std::size_t i = draws_.size(); i-- > 0;) {
    const Draw& d = draws_[i];
    for (const Draw* c : covers)
      if (c->x0 <= d.x0 && c->y0 <= d.y0 && c->x1 >= d.x1 && c->y1 >= d.y1) {
        keep[i] = false;
        break;
      }
    // Scaled, a cover's edge may round inside what it covers.
    if (!keep[i] || !d.opaque || !oneToOne_) continue;
    covers.push_back(&d);
    // Sorted largest first, so dropping the last element of a full list loses the smallest cover.
    // The areas are multiplied in 64 bits.
    std::sort(covers.begin(), covers.end(), [](const Draw* a, const Draw* b) {
      return static_cast<long long>(a->x1 - a->x0) * (a->y1 - a->y0) >
             static_cast<long long>(b->x1 - b->x0) * (b->y1 - b->y0);
    });
    if (covers.size() > kCovers) covers.pop_back();
  }
  std::vector<Draw> shown;
  shown.reserve(draws_.size());
  // Moving the draws leaves the cover pointers looking at emptied elements, so covers must not be
  // read from here on.
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    if (keep[i])
      shown.push_back(std::move(draws_[i]));
    else
      ++stats_.covered;
  }
  draws_.clear();

  // What changed since the kept picture: where a draw differs from the one at its place then (or
  // has none), both are redrawn. Elsewhere the same draws lie over each pixel in the same order,
  // so it keeps its colour.
  const bool kept = keepsPicture_ && sizeKept_ && keptWidth_ == width && keptHeight_ == height &&
                    keptBackground_ == background;
  // Without a usable kept picture the area is the whole output.
  int rx0 = 0, ry0 = 0, rx1 = width, ry1 = height;
  if (kept) {
    // A right edge of -1 marks an area with nothing in it. A queued draw cannot produce that
    // value, as its right edge is at least 1.
    rx0 = ry0 = 0, rx1 = ry1 = -1;
    auto grow = [&](const Draw& d) {
      if (rx1 < 0) {
        rx0 = d.x0, ry0 = d.y0, rx1 = d.x1, ry1 = d.y1;
      } else {
        rx0 = std::min(rx0, d.x0), ry0 = std::min(ry0, d.y0), rx1 = std::max(rx1, d.x1), ry1 = std::max(ry1, d.y1);
      }
    };
    // Draws are matched by position in the list. If A B C becomes A X B C, then B, C and the new
    // end all differ from their places, so their bounds are redrawn as well as those of X.
    for (std::size_t i = 0; i < std::max(shown.size(), drawn_.size()); ++i) {
      if (i < shown.size() && i < drawn_.size() && shown[i].SameAs(drawn_[i])) continue;
      if (i < shown.size()) grow(shown[i]);
      if (i < drawn_.size()) grow(drawn_[i]);
    }
    // A draw that would draw otherwise when cut is drawn whole: the area takes it in whole.
    for (bool grew = rx1 >= 0; grew;) {
      // One growth can make the area touch a draw already passed, so the search repeats until
      // nothing grows. With an area of 10 to 20, a draw from 15 to 40 widens it to 40, which then
      // reaches one starting at 35. It ends because bounds stay inside the output.
      grew = false;
      for (const Draw& d : shown)
        if (!d.CutExactly() && d.x0 < rx1 && d.x1 > rx0 && d.y0 < ry1 && d.y1 > ry0 &&
            (d.x0 < rx0 || d.y0 < ry0 || d.x1 > rx1 || d.y1 > ry1)) {
          rx0 = std::min(rx0, d.x0), ry0 = std::min(ry0, d.y0), rx1 = std::max(rx1, d.x1), ry1 = std::max(ry1, d.y1);
          grew = true;
        }
    }
  }
  // When nothing changed the area is empty and no drawing call is made, so the output keeps its
  // picture.
  if (rx1 > rx0 && ry1 > ry0) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The background has to replace the old pixels. Blending it would let them show through
    // wherever it is translucent.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    if (rx0 == 0 && ry0 == 0 && rx1 == width && ry1 == height) {
      SDL_RenderClear(renderer_);
    } else {
      const SDL_Rect area{rx0, ry0, rx1 - rx0, ry1 - ry0};
      // SDL_RenderClear ignores the clip and wipes the whole target, so part of the output is
      // cleared with a filled rectangle.
      SDL_RenderFillRect(renderer_, &area);
    }
    stats_.redrawn = (rx1 - rx0) * (ry1 - ry0);
    const bool whole = rx0 == 0 && ry0 == 0 && rx1 == width && ry1 == height;
    const int area[4] = {rx0, ry0, rx1, ry1};
    // Draws that merely touch the area are redrawn too, because the clearing removed their pixels
    // there. Those that cannot be cut get no area; the growth above has made sure they lie inside
    // it.
    for (const Draw& d : shown)
      if (d.x0 < rx1 && d.x1 > rx0 && d.y0 < ry1 && d.y1 > ry0)
        Submit(d, whole || !d.CutExactly() ? nullptr : area);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  // Scaled pictures that no draw shows any more go (those of draws left as they were stay).
  for (const Draw& d : shown)
    if (d.Scaled() && d.source) {
      // A draw outside the redrawn area was not submitted, so Stretch did not mark its copy. It is
      // marked here, or the next loop would destroy a copy that is still on screen.
      const auto it = stretched_.find(StretchKey{d.stamp, d.srcX, d.srcY, d.srcW, d.srcH,
                                                 static_cast<int>(d.dstW), static_cast<int>(d.dstH)});
      if (it != stretched_.end()) it->second.used = true;
    }
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (!it->second.used) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = stretched_.erase(it);
    } else {
      // The mark is cleared for the next frame, where it has to be earned again.
      it->second.used = false;
      ++it;
    }
  }
  clipOn_ = false;
  if (keepsPicture_) {
    // The kept list must match what the output now shows, including the draws that were left as
    // they were.
    drawn_ = std::move(shown);
    sizeKept_ = true;
    keptWidth_ = width, keptHeight_ = height;
    keptBackground_ = background;
  }
}

// Screen y runs upwards and output y downwards. With an output height of 540 and a scale of 0.5, a
// screen y of 100 lands at 540 - 50 = 490.
Vector2 UiRenderer::ToOutput(Vector3 screen) const {
  return {screen.x * outputScale_.x, static_cast<float>(outputHeight_) - screen.y * outputScale_.y};
}

// Sets the clip that Queue copies into the following draws. It returns false when the mask covers
// no whole pixel; the item must then not be drawn, as the previous clip is still in place.
bool UiRenderer::SetClip(const UiDrawItem& item) {
  if (!item.clipped) {
    clipOn_ = false;
    return true;
  }
  // The mask's upper edge is its yMax, which becomes the smaller y in the output, so it belongs to
  // the low corner.
  const Vector2 lo = ToOutput({item.clip.xMin(), item.clip.yMax(), 0}),
                hi = ToOutput({item.clip.xMax(), item.clip.yMin(), 0});
  // Rounded the same way as the quads in DrawQuad, so a picture and a mask with the same edge end
  // on the same pixel.
  int x0 = static_cast<int>(std::lround(lo.x)), x1 = static_cast<int>(std::lround(hi.x));
  int y0 = static_cast<int>(std::lround(lo.y)), y1 = static_cast<int>(std::lround(hi.y));
  if (x1 <= x0 || y1 <= y0) return false;
  clipX_ = x0, clipY_ = y0, clipW_ = x1 - x0, clipH_ = y1 - y0;
  clipOn_ = true;
  return true;
}

// Returns the cache entry holding the texture's current pixels, uploading them if the version or
// size changed. Null means there is no usable picture: no texture, a pixel array that does not
// match width * height * 4, or an SDL failure.
UiRenderer::TextureEntry* UiRenderer::Upload(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->pixels.size() != static_cast<std::size_t>(texture->width) * texture->height * 4)
    return nullptr;
  // The key is an address, which a new texture may get after an old one is freed. The weak owner
  // tells them apart.
  TextureEntry& e = textures_[texture.get()];
  if (e.texture && (e.owner.lock() != texture)) {
    // Another texture now lives at this address.
    SDL_DestroyTexture(e.texture);
    e = {};
  }
  if (e.texture && e.version == texture->version && e.width == texture->width && e.height == texture->height)
    return &e;
  // An SDL texture cannot change its size, so a new size needs a new one. A new version at the
  // same size reuses it.
  if (e.texture && (e.width != texture->width || e.height != texture->height)) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, swizzle_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                                  SDL_TEXTUREACCESS_STREAMING, texture->width, texture->height);
    if (!e.texture) {
      Debug::LogError("UiRenderer: cannot make a texture for '" + texture->name + "': " + SDL_GetError());
      // Removes the empty entry made by the lookup, so that the next call starts afresh.
      textures_.erase(texture.get());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  }
  // One pass copies the pixels (in the renderer's own byte order) and finds out whether all of
  // them are opaque, so opaque pictures (video frames) are drawn without blending.
  void* dst = nullptr;
  // A locked row may be longer than width * 4 bytes, so output rows are found through the pitch
  // rather than packed one after another.
  int pitch = 0;
  if (SDL_LockTexture(e.texture, nullptr, &dst, &pitch) != 0) {
    Debug::LogError("UiRenderer: cannot update the texture of '" + texture->name + "': " + SDL_GetError());
    // The stored version has not been updated at this point, so the next call tries the upload
    // again.
    return nullptr;
  }
  // Collects the AND of the pixels. A single alpha of 0xfe clears a bit for good, so the top byte
  // is still 0xff at the end just when all alphas are 0xff.
  std::uint32_t all = 0xffffffffu;
  const int w = texture->width;
  for (int y = 0; y < texture->height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(texture->Pixel(0, y));
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst) +
                                                 static_cast<std::size_t>(y) * pitch);
    if (swizzle_) {
      // RGBA bytes to ARGB8888 words: red and blue change places.
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = in[x];
        all &= v;
        out[x] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
      }
    } else {
      for (int x = 0; x < w; ++x) all &= in[x];
      std::memcpy(out, in, static_cast<std::size_t>(w) * 4);
    }
  }
  SDL_UnlockTexture(e.texture);
  const bool opaque = (all >> 24) == 0xffu;  // byte 3 of every RGBA pixel is its alpha
  e.owner = texture;
  e.version = texture->version;
  e.width = texture->width;
  e.height = texture->height;
  e.opaque = opaque;
  // The new stamp makes queued draws of this texture differ from the kept ones and gives scaled
  // copies a new key, although the pointer may be unchanged.
  e.stamp = ++stamps_;
  e.uploadedIn = frames_;
  ++stats_.uploads;
  return &e;
}

// Corners are expected in the order bottom left, top left, top right, bottom right, with matching
// texture coordinates. An upright quad becomes a fill or a copy; other cases become two triangles.
// Without a texture the colour alone is drawn.
void UiRenderer::DrawQuad(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp, bool opaque,
                          const Vector2 (&local)[4], const Vector2 (&uv)[4], Color color, const Texture* source) {
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) s[i] = ToOutput(item.world.MultiplyPoint({local[i].x, local[i].y, 0}));
  const SDL_Color c = ToSdl(color);
  // Tests that the left and right edges are still vertical and the other two horizontal. A quarter
  // turn fails this as well, since its left edge lies flat, and goes to the triangles.
  const bool axisAligned =
      Near(s[0].x, s[1].x) && Near(s[1].y, s[2].y) && Near(s[2].x, s[3].x) && Near(s[0].y, s[3].y);
  if (axisAligned) {
    // Edges snap to whole pixels, so that quads sharing an edge (nine-slice patches) meet
    // without a gap.
    const float x0 = std::round(std::min(s[0].x, s[2].x)), x1 = std::round(std::max(s[0].x, s[2].x));
    // Minimum and maximum are taken first because a mirrored quad has its corners swapped. Edges
    // at 10.4 and 20.6 become 10 and 21.
    const float y0 = std::round(std::min(s[0].y, s[1].y)), y1 = std::round(std::max(s[0].y, s[1].y));
    Draw d;
    d.dstX = x0, d.dstY = y0, d.dstW = x1 - x0, d.dstH = y1 - y0;
    // A quad too thin to reach a second whole pixel disappears: 10.1 to 10.4 rounds to 10 and 10.
    if (d.dstW <= 0 || d.dstH <= 0) return;
    d.r = c.r, d.g = c.g, d.b = c.b, d.a = c.a;
    if (!texture) {
      d.kind = Draw::Kind::Fill;
      d.blend = c.a < 255;
      Queue(std::move(d));
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Texture v runs upwards while SDL counts rows from the top, so the source begins at the
    // quad's upper v. With 64 rows and v from 0.25 to 0.75, sy is 16 and sh is 32.
    float sx = uv[0].x * tw, sy = (1 - uv[2].y) * th, sw = (uv[2].x - uv[0].x) * tw,
          sh = (uv[2].y - uv[0].y) * th;
    // SDL copies take a source rectangle in whole texels. Parts of texels and reversed
    // coordinates, which give a negative size, are left to the triangles.
    if (NearInteger(sx) && NearInteger(sy) && NearInteger(sw) && NearInteger(sh) && sw > 0.5f && sh > 0.5f) {
      d.kind = Draw::Kind::Copy;
      d.texture = texture;
      d.stamp = stamp;
      d.srcX = static_cast<int>(std::lround(sx)), d.srcY = static_cast<int>(std::lround(sy));
      d.srcW = static_cast<int>(std::lround(sw)), d.srcH = static_cast<int>(std::lround(sh));
      if (s[2].x < s[0].x) d.flip |= SDL_FLIP_HORIZONTAL;
      // In the output the top edge normally has the smaller y; the reverse means the item is
      // mirrored vertically.
      if (s[1].y > s[0].y) d.flip |= SDL_FLIP_VERTICAL;
      // Blending can be left out when neither the picture nor the tint is translucent, and such a
      // draw can then hide others in Flush.
      d.blend = !(opaque && c.a == 255);
      // Scaled once into a picture of its own on the software renderer, where a mask does not cut it.
      if (d.Scaled() && source && swizzle_ && oneToOne_ && !clipOn_ &&
          source->pixels.size() == static_cast<std::size_t>(source->width) * source->height * 4 &&
          source->width == tw && source->height == th)
        d.source = source;
      Queue(std::move(d));
      return;
    }
  }
  // Triangle vertices are not snapped to whole pixels, so a turned quad keeps its exact shape.
  std::vector<SDL_Vertex> v(4);
  for (int i = 0; i < 4; ++i) v[static_cast<std::size_t>(i)] = {{s[i].x, s[i].y}, c, {uv[i].x, 1 - uv[i].y}};
  SubmitGeometry(texture, stamp, std::move(v), {0, 1, 2, 0, 2, 3});
}

// Both lists must have the same length, as one index reads from both. The v coordinate is turned
// over for SDL's top-down rows.
std::vector<SDL_Vertex> UiRenderer::ScreenVertices(const UiDrawItem& item, const std::vector<Vector2>& local,
                                                   const std::vector<Vector2>& uv, Color color) const {
  const SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> v(local.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Vector2 o = ToOutput(item.world.MultiplyPoint({local[i].x, local[i].y, 0}));
    v[i] = {{o.x, o.y}, c, {uv[i].x, 1 - uv[i].y}};
  }
  return v;
}

void UiRenderer::SubmitGeometry(SDL_Texture* texture, std::uint64_t stamp, std::vector<SDL_Vertex> vertices,
                                std::vector<int> indices) {
  Draw d;
  d.kind = Draw::Kind::Triangles;
  d.texture = texture;
  // Without a texture the stamp is set to zero, so that a leftover value cannot make equal draws
  // look different.
  d.stamp = texture ? stamp : 0;
  d.vertices = std::move(vertices);
  d.indices = std::move(indices);
  Queue(std::move(d));
}

// Point 0 is the hub shared by all triangles. Five points give three triangles and nine indices;
// fewer than three points enclose nothing.
void UiRenderer::DrawFan(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp,
                         const std::vector<Vector2>& local, const std::vector<Vector2>& uv, Color color) {
  if (local.size() < 3) return;
  std::vector<SDL_Vertex> v = ScreenVertices(item, local, uv, color);
  std::vector<int> idx;
  idx.reserve((local.size() - 2) * 3);
  for (std::size_t i = 1; i + 1 < local.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  SubmitGeometry(texture, stamp, std::move(v), std::move(idx));
}

// Takes four corners for each quad and puts them all into one draw. The second quad starts at
// vertex 4 and uses 4, 5, 6 and 4, 6, 7.
void UiRenderer::DrawQuads(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp,
                           const std::vector<Vector2>& local, const std::vector<Vector2>& uv, Color color) {
  const std::size_t quads = local.size() / 4;
  if (quads == 0) return;
  std::vector<SDL_Vertex> v = ScreenVertices(item, local, uv, color);
  std::vector<int> idx;
  idx.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const int b = static_cast<int>(q * 4);
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  SubmitGeometry(texture, stamp, std::move(v), std::move(idx));
}

// Records what happens to one item and draws it if it can be seen. The record is made before the
// tests, so an item that is not drawn still appears with the reason.
void UiRenderer::DrawItem(const UiDrawItem& item, int order) {
  Graphic* g = item.graphic;
  auto* img = dynamic_cast<const Image*>(g);
  auto* raw = img ? nullptr : dynamic_cast<const RawImage*>(g);
  auto* text = img || raw ? nullptr : dynamic_cast<const Text*>(g);
  // Other kinds of graphic are passed over before a record is made, so they leave no trace in it.
  if (!img && !raw && !text) return;
  Color c = g->color() * g->materialColor();
  c.a *= item.alpha;

  DrawnGraphic& drawn = record_.graphics.emplace_back();
  drawn.kind = img   ? DrawnGraphic::Kind::Image
               : raw ? DrawnGraphic::Kind::RawImage
                     : DrawnGraphic::Kind::Text;
  drawn.graphic = g;
  drawn.path = PathOf(g->gameObject());
  drawn.order = order;
  drawn.box = ScreenBounds(item.world, item.localRect);
  // Provisional for a text: after drawing, the area of its glyphs replaces this box.
  drawn.visible = item.clipped ? Intersect(drawn.box, item.clip) : drawn.box;
  drawn.alpha = c.a;
  drawn.raycastable = item.raycastable;
  if (text) drawn.text = text->text();
  current_ = &drawn;

  // An alpha below half of one 255th would round to zero in To8, so nothing would show.
  if (c.a <= 0.5f / 255.f) {
    drawn.skipped = "transparent";
  } else if (text && !text->ReadyToShow()) {
    // The tests run in order and the first that applies gives the reason. SetClip comes last
    // because it changes the clip.
    drawn.skipped = "waiting";
  } else if (!SetClip(item)) {
    drawn.skipped = "masked";
  } else {
    if (img)
      DrawImage(item, *img, c);
    else if (raw)
      DrawRawImage(item, *raw, c);
    else
      DrawText(item, *text, c);
    ++stats_.graphics;
    // Glyphs may fill a small part of their box or reach beyond it, so a text is judged by the
    // area they take up.
    if (text) drawn.visible = item.clipped ? Intersect(drawn.ink, item.clip) : drawn.ink;
    drawn.drawn = drawn.visible.width > 0.5f && drawn.visible.height > 0.5f;
    // A text whose glyphs were laid out but fall wholly outside its masks is masked, not empty.
    const bool inked = drawn.ink.width > 0.5f && drawn.ink.height > 0.5f;
    if (!drawn.drawn) drawn.skipped = item.clipped && (!text || inked) ? "masked" : "empty";
  }
  // Called for skipped items as well, so a button that cannot be seen is still listed, though not
  // as pressable.
  RecordButton(item, drawn);
}

// Lists the active selectables on the same object that use this graphic as their target; a child's
// graphic does not count for its parent.
void UiRenderer::RecordButton(const UiDrawItem& item, const DrawnGraphic& drawn) {
  for (Selectable* selectable : item.graphic->gameObject().GetComponents<Selectable>()) {
    if (!selectable->isActiveAndEnabled() || selectable->targetGraphic() != item.graphic) continue;
    DrawnButton& b = record_.buttons.emplace_back();
    b.button = selectable;
    b.path = drawn.path;
    b.order = drawn.order;
    b.box = drawn.box;
    b.visible = drawn.visible;
    // Pressable needs all of these together: something visible, a graphic that takes rays, an item
    // that is interactable and a selectable that allows it.
    b.pressable = drawn.drawn && item.raycastable && item.interactable && selectable->IsInteractable();
  }
}

// Draws through three layouts: the whole sprite, nine patches around a border, or a filled part.
// The lambdas turn 0..1 positions in the sprite into texture and local coordinates, so the cases
// work with fractions alone.
void UiRenderer::DrawImage(const UiDrawItem& item, const Image& image, Color color) {
  SDL_Texture* tex = nullptr;
  std::uint64_t stamp = 0;
  bool opaque = false;
  const Texture* stretchable = nullptr;
  // With no picture, a size of 1 and a unit rectangle keep the divisions below valid and the null
  // texture leads to a plain colour.
  float tw = 1, th = 1;
  Rect spr{0, 0, 1, 1};
  const auto& sprite = image.sprite();
  if (sprite && sprite->texture) {
    if (TextureEntry* e = Upload(sprite->texture)) {
      tex = e->texture;
      stamp = e->stamp;
      opaque = e->opaque;
      // A picture uploaded in this frame is not offered for a scaled copy: its stamp is new, so
      // one that changes each frame would need another copy each time.
      if (e->uploadedIn != frames_) stretchable = sprite->texture.get();
      tw = static_cast<float>(e->width);
      th = static_cast<float>(e->height);
      spr = sprite->rect;
    }
  }
  const Rect dr = image.DrawingRect();
  // Leads from the sprite to the texture that contains it. A sprite at x 32 and 64 wide in a 128
  // wide texture puts u = 0.5 at (32 + 32) / 128 = 0.5.
  auto uvAt = [&](float u, float v) {
    return Vector2{(spr.x + u * spr.width) / tw, (spr.y + v * spr.height) / th};
  };
  auto localAt = [&](float u, float v) { return Vector2{dr.x + u * dr.width, dr.y + v * dr.height}; };
  auto quad = [&](float u0, float v0, float u1, float v1, float x0, float y0, float x1, float y1) {
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    const Vector2 l[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2 t[4] = {uvAt(u0, v0), uvAt(u0, v1), uvAt(u1, v1), uvAt(u1, v0)};
    DrawQuad(item, tex, stamp, opaque, l, t, color, stretchable);
  };

  switch (image.type()) {
    case Image::Type::Simple:
      quad(0, 0, 1, 1, dr.xMin(), dr.yMin(), dr.xMax(), dr.yMax());
      return;
    case Image::Type::Sliced: {
      Vector4 b = sprite ? sprite->border : Vector4{};
      // Turns border texels into local units: 200 pixels per unit gives 0.5, so a border of 20
      // texels is drawn 10 wide.
      float k = sprite && sprite->pixelsPerUnit > 0 ? 100.f / sprite->pixelsPerUnit : 1.f;
      float l = b.x * k, bo = b.y * k, r = b.z * k, t = b.w * k;
      // Borders that do not fit are shrunk in proportion. Two of 20 in a width of 30 get the
      // factor 0.75 and become 15 each, leaving no middle.
      if (l + r > dr.width && l + r > 0) {
        float f = dr.width / (l + r);
        l *= f, r *= f;
      }
      if (bo + t > dr.height && bo + t > 0) {
        float f = dr.height / (bo + t);
        bo *= f, t *= f;
      }
      const float xs[4] = {dr.xMin(), dr.xMin() + l, dr.xMax() - r, dr.xMax()};
      const float ys[4] = {dr.yMin(), dr.yMin() + bo, dr.yMax() - t, dr.yMax()};
      const float sw = spr.width > 0 ? spr.width : 1, sh = spr.height > 0 ? spr.height : 1;
      // The texture is cut at the unscaled border, so a shrunken border still shows its whole part
      // of the sprite.
      const float us[4] = {0, b.x / sw, 1 - b.z / sw, 1};
      const float vs[4] = {0, b.y / sh, 1 - b.w / sh, 1};
      if (!swizzle_) {
        // A GPU renderer: the nine patches as one draw.
        std::vector<Vector2> local, uv;
        // Patches of zero width or height are left out, as is the centre when it is not to be
        // filled.
        for (int yi = 0; yi < 3; ++yi)
          for (int xi = 0; xi < 3; ++xi) {
            if ((xi == 1 && yi == 1 && !image.fillCenter()) || xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi])
              continue;
            local.insert(
                local.end(),
                {{xs[xi], ys[yi]}, {xs[xi], ys[yi + 1]}, {xs[xi + 1], ys[yi + 1]}, {xs[xi + 1], ys[yi]}});
            uv.insert(uv.end(), {uvAt(us[xi], vs[yi]), uvAt(us[xi], vs[yi + 1]), uvAt(us[xi + 1], vs[yi + 1]),
                                 uvAt(us[xi + 1], vs[yi])});
          }
        DrawQuads(item, tex, stamp, local, uv, color);
        return;
      }
      // Drawn separately, upright patches can take the copy or fill path in DrawQuad with its
      // snapped edges.
      for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
          if (xi == 1 && yi == 1 && !image.fillCenter()) continue;
          quad(us[xi], vs[yi], us[xi + 1], vs[yi + 1], xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]);
        }
      return;
    }
    case Image::Type::Filled:
      break;
  }
  const float f = image.fillAmount();
  if (f <= 0) return;
  const int origin = image.fillOrigin();
  switch (image.fillMethod()) {
    case Image::FillMethod::Horizontal: {
      // Origin 1 fills from the right, other values from the left: an amount of 0.3 covers 0.7 to
      // 1 or 0 to 0.3.
      float u0 = origin == 1 ? 1 - f : 0, u1 = origin == 1 ? 1 : f;
      // Position and texture are cut at the same fraction, so the picture is uncovered rather than
      // squeezed.
      quad(u0, 0, u1, 1, localAt(u0, 0).x, dr.yMin(), localAt(u1, 0).x, dr.yMax());
      return;
    }
    case Image::FillMethod::Vertical: {
      float v0 = origin == 1 ? 1 - f : 0, v1 = origin == 1 ? 1 : f;
      quad(0, v0, 1, v1, dr.xMin(), localAt(0, v0).y, dr.xMax(), localAt(0, v1).y);
      return;
    }
    default:
      break;
  }
  // A full radial fill is the whole rectangle, and as a quad it can be a plain copy instead of
  // triangles.
  if (f >= 1) {
    quad(0, 0, 1, 1, dr.xMin(), dr.yMin(), dr.xMax(), dr.yMax());
    return;
  }
  Vector2 center;
  float span, clockwiseStart;
  // Brings the origin into 0..3 for the tables below, negative values included: -1 becomes 3.
  const int o = ((origin % 4) + 4) % 4;
  switch (image.fillMethod()) {
    case Image::FillMethod::Radial90: {
      const Vector2 centers[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      // Each start is chosen so that a clockwise quarter turn from it stays inside the square:
      // from (0, 0) it goes from 90 to 0.
      const float starts[4] = {90, 0, -90, 180};
      center = centers[o], span = 90, clockwiseStart = starts[o];
      break;
    }
    case Image::FillMethod::Radial180: {
      const Vector2 centers[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      // Here the centre is the middle of a side and the half turn runs from one end of that side
      // to the other: from (0.5, 0) it goes from 180 through 90 to 0.
      const float starts[4] = {180, 90, 0, -90};
      center = centers[o], span = 180, clockwiseStart = starts[o];
      break;
    }
    default: {
      const float starts[4] = {-90, 0, 90, 180};
      center = {0.5f, 0.5f}, span = 360, clockwiseStart = starts[o];
      break;
    }
  }
  const float sweep = span * f;
  // A counterclockwise fill begins where the clockwise one would end. With start 90, span 90 and
  // amount 0.5, clockwise covers 90 down to 45 and counterclockwise 0 up to 45.
  std::vector<Vector2> unit = image.fillClockwise() ? RadialFan(center, clockwiseStart, -sweep)
                                                    : RadialFan(center, clockwiseStart - span, sweep);
  std::vector<Vector2> local(unit.size()), uv(unit.size());
  for (std::size_t i = 0; i < unit.size(); ++i) {
    local[i] = localAt(unit[i].x, unit[i].y);
    uv[i] = uvAt(unit[i].x, unit[i].y);
  }
  DrawFan(item, tex, stamp, local, uv, color);
}

// The uv rectangle is passed on as it is, and DrawQuad decides whether it can be a copy. When
// Upload returns null the rectangle is filled with the colour.
void UiRenderer::DrawRawImage(const UiDrawItem& item, const RawImage& raw, Color color) {
  SDL_Texture* tex = nullptr;
  std::uint64_t stamp = 0;
  bool opaque = false;
  const Texture* stretchable = nullptr;
  if (TextureEntry* e = Upload(raw.texture())) {
    tex = e->texture, stamp = e->stamp, opaque = e->opaque;
    if (e->uploadedIn != frames_) stretchable = raw.texture().get();
  }
  const Rect r = item.localRect;
  const Rect uv = raw.uvRect();
  const Vector2 l[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 t[4] = {
      {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  DrawQuad(item, tex, stamp, opaque, l, t, color, stretchable);
}

// Returns one texture per text run, made again when the layout version or the pixel size changes.
// Colour is not part of that test, so recolouring a text costs no new rasterising.
UiRenderer::TextEntry& UiRenderer::Rasterise(const Text& text, int pixelSize) {
  TextEntry& e = texts_[&text];
  // The key is an address, so another Text may now live there; its predecessor's textures are
  // freed before the entry is taken over.
  if (e.owner.Get() != &text) {
    for (auto& line : e.lines)
      for (auto& r : line)
        if (r.texture) SDL_DestroyTexture(r.texture);
    e = {};
    e.owner = const_cast<Text*>(&text);
  }
  const TextLayout& layout = text.Layout();
  if (e.layoutVersion == text.layoutVersion() && e.pixelSize == pixelSize) return e;
  for (auto& line : e.lines)
    for (auto& r : line)
      if (r.texture) SDL_DestroyTexture(r.texture);
  e.lines.clear();
  e.layoutVersion = text.layoutVersion();
  e.pixelSize = pixelSize;
  auto font = text.EffectiveFont();
  // The lists take the shape of the layout, so DrawText can use the same line and run numbers.
  // Runs without glyphs keep an empty slot.
  e.lines.resize(layout.lines.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& runs = layout.lines[i].runs;
    e.lines[i].resize(runs.size());
    for (std::size_t j = 0; j < runs.size(); ++j) {
      const TextRun& run = runs[j];
      if (run.sprite >= 0 || run.text.empty() || !font) continue;
      TTF_Font* face = font->Face(pixelSize, run.style);
      if (!face) continue;
      // Glyphs are made white because the tint multiplies them when drawn, which turns white into
      // exactly the wanted colour.
      SDL_Surface* s = TTF_RenderUTF8_Blended(face, run.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) continue;
      RunTexture rt;
      rt.texture = SDL_CreateTextureFromSurface(renderer_, s);
      rt.stamp = ++stamps_;
      rt.width = s->w;
      rt.height = s->h;
      // The distance from the top row down to the baseline, by which DrawText places the texture.
      rt.ascent = static_cast<float>(TTF_FontAscent(face));
      SDL_FreeSurface(s);
      if (!rt.texture) continue;
      SDL_SetTextureBlendMode(rt.texture, SDL_BLENDMODE_BLEND);
      e.lines[i][j] = rt;
      ++stats_.rasterised;
    }
  }
  return e;
}

void UiRenderer::DrawText(const UiDrawItem& item, const Text& text, Color color) {
  const TextLayout& layout = text.Layout();
  if (layout.lines.empty() || layout.fontSize <= 0) return;
  // The length of the transformed up vector is the vertical scale, whatever the rotation.
  const float scale = item.world.MultiplyVector({0, 1, 0}).magnitude();
  const int pixelSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * scale)), 1, 512);
  // Glyphs are made at the size they take in the output, and their rows are drawn one to one
  // output row: a scaled copy samples the nearest rows and drops thin ones, such as a strike
  // line, from one text and not from another. Across, they keep the width they were laid out
  // at, so that they stay inside their box.
  const float outY = scale * outputScale_.y;
  const int rasterSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * outY)), 1, 512);
  // Across and down differ because the raster size is rounded. A font size of 21 at outY 0.75 is
  // made at 16, so kx is 21 / 16 = 1.3125 while ky is 1.333; 16 rows then take 21.33 local units,
  // which is 16 output rows again.
  const float kx = static_cast<float>(layout.fontSize) / static_cast<float>(rasterSize);  // texels to local
  const float ky = outY > 0 ? 1 / outY : 0;  // output rows to local units
  TextEntry& e = Rasterise(text, rasterSize);
  if (current_) {
    current_->pixelSize = pixelSize;
    current_->lines = static_cast<int>(layout.lines.size());
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      if (i > 0) current_->shown += '\n';
      for (const auto& run : layout.lines[i].runs) current_->shown += run.text;
    }
  }
  // Extends the recorded glyph area by one quad, read from its opposite corners 0 and 2.
  auto ink = [&](const Vector2(&l)[4]) {
    if (current_)
      current_->ink = Union(current_->ink,
                            ScreenBounds(item.world, Rect{l[0].x, l[0].y, l[2].x - l[0].x, l[2].y - l[0].y}));
  };
  const SpriteSheet* sheet = text.spriteSheet().get();
  const Vector2 fullUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (std::size_t i = 0; i < layout.lines.size() && i < e.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    for (std::size_t j = 0; j < line.runs.size() && j < e.lines[i].size(); ++j) {
      const TextRun& run = line.runs[j];
      if (run.sprite >= 0) {
        if (!sheet || run.sprite >= static_cast<int>(sheet->sprites.size())) continue;
        const auto& sp = sheet->sprites[static_cast<std::size_t>(run.sprite)];
        if (!sp) continue;
        TextureEntry* te = Upload(sp->texture);
        float hgt = static_cast<float>(layout.fontSize);
        // An inline sprite is centred halfway between ascent and descent. With 16 and 4 the middle
        // is 6 above the baseline, and a font size of 20 spans from -4 to 16.
        float mid = line.baseline + (layout.ascent - layout.descent) / 2;
        const Vector2 l[4] = {{run.x, mid - hgt / 2},
                              {run.x, mid + hgt / 2},
                              {run.x + run.width, mid + hgt / 2},
                              {run.x + run.width, mid - hgt / 2}};
        Vector2 t[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        if (te) {
          const Rect r = sp->rect;
          const float tw = static_cast<float>(te->width), th = static_cast<float>(te->height);
          t[0] = {r.xMin() / tw, r.yMin() / th};
          t[1] = {r.xMin() / tw, r.yMax() / th};
          t[2] = {r.xMax() / tw, r.yMax() / th};
          t[3] = {r.xMax() / tw, r.yMin() / th};
        }
        // Drawn in white so that the sprite keeps its own colours; it takes just the alpha from
        // the text.
        DrawQuad(item, te ? te->texture : nullptr, te ? te->stamp : 0, false, l, t, Color(1, 1, 1, color.a));
        ink(l);
        continue;
      }
      const RunTexture& rt = e.lines[i][j];
      if (!rt.texture) continue;
      // The texture's top row sits one ascent above the baseline, and its height is measured down
      // from there in output rows.
      float top = line.baseline + rt.ascent * ky, bottom = top - static_cast<float>(rt.height) * ky;
      float left = run.x, right = run.x + static_cast<float>(rt.width) * kx;
      const Vector2 l[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
      // A run's own colour replaces the text's colour, but its alpha is still multiplied so that
      // the run fades with the rest.
      Color c = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * color.a) : color;
      DrawQuad(item, rt.texture, rt.stamp, false, l, fullUv, c);
      // The spaces a line was broken after draw no glyph: they are no ink.
      const auto lastInk = run.text.find_last_not_of(' ');
      if (lastInk == std::string::npos) continue;
      // The quad is already queued; this narrows the recorded area alone. For "abc  " the last
      // glyph is at index 2, so the width of the two spaces from index 3 on is taken off the right
      // edge.
      if (lastInk + 1 < run.text.size())
        if (auto font = text.EffectiveFont())
          right -= font->MeasureWidth(std::string_view(run.text).substr(lastInk + 1), layout.fontSize, run.style);
      const Vector2 glyphs[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
      ink(glyphs);
    }
  }
}

}  // namespace engine
