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

Uint8 To8(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
bool Near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) < eps; }
bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

// Where a ray from `c` (inside or on the unit square) in direction `deg` leaves the square.
Vector2 RayToSquare(Vector2 c, float deg) {
  float a = deg * Mathf::Deg2Rad;
  Vector2 d{std::cos(a), std::sin(a)};
  if (std::fabs(d.x) < 1e-6f) d.x = 0;
  if (std::fabs(d.y) < 1e-6f) d.y = 0;
  float t = 1e30f;
  if (d.x > 0) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < 0) t = std::min(t, -c.x / d.x);
  if (d.y > 0) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < 0) t = std::min(t, -c.y / d.y);
  if (t > 1e29f) t = 0;
  return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

// The filled part of the unit square for a radial fill: a fan around `center` from `start`
// degrees through `sweep` degrees (negative turns clockwise).
std::vector<Vector2> RadialFan(Vector2 center, float start, float sweep) {
  std::vector<Vector2> pts{center, RayToSquare(center, start)};
  const float dir = sweep < 0 ? -1.f : 1.f, total = std::fabs(sweep);
  struct Corner {
    float rel;
    Vector2 p;
  };
  std::vector<Corner> corners;
  for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    if ((p - center).sqrMagnitude() < 1e-12f) continue;
    float ang = std::atan2(p.y - center.y, p.x - center.x) * Mathf::Rad2Deg;
    float rel = std::fmod((ang - start) * dir, 360.f);
    if (rel < 0) rel += 360;
    if (rel > 1e-4f && rel < total - 1e-4f) corners.push_back({rel, p});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
  for (auto& c : corners) pts.push_back(c.p);
  pts.push_back(RayToSquare(center, start + sweep));
  return pts;
}

// Screen bounds (y up) of a local rectangle.
Rect ScreenBounds(const Matrix4x4& world, const Rect& local) {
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

Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  // The software renderer blits fastest from its surfaces' own layout.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string(info.name) == "software")
    swizzle_ = true;
}

UiRenderer::~UiRenderer() { ClearCaches(); }

void UiRenderer::ClearCaches() {
  for (auto& [k, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  textures_.clear();
  for (auto& [k, e] : texts_)
    for (auto& line : e.lines)
      for (auto& r : line)
        if (r.texture) SDL_DestroyTexture(r.texture);
  texts_.clear();
}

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

void UiRenderer::Render(Color background) {
  stats_ = {};
  // A picture smaller or larger than the screen is drawn at its own pixels rather than scaled
  // by SDL afterwards: a scaled copy samples the nearest rows, dropping thin lines such as a
  // strike-through and opening gaps between patches that meet on whole screen pixels.
  int ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(renderer_, &ow, &oh);
  if (ow <= 0 || oh <= 0) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  outputHeight_ = oh;
  outputScale_ = {
      Screen::width() > 0 && ow > 0 ? static_cast<float>(ow) / static_cast<float>(Screen::width()) : 1.f,
      Screen::height() > 0 && oh > 0 ? static_cast<float>(oh) / static_cast<float>(Screen::height()) : 1.f};
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderClear(renderer_);
  UiSystem::Get().CollectDrawList(items_);
  record_ = {};
  record_.frame = FrameCount();
  record_.width = Screen::width();
  record_.height = Screen::height();
  record_.graphics.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) DrawItem(items_[i], static_cast<int>(i));
  current_ = nullptr;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  SetLastDrawRecord(record_);
  if (++frames_ % 120 == 0) Sweep();
}

Vector2 UiRenderer::ToOutput(Vector3 screen) const {
  return {screen.x * outputScale_.x, static_cast<float>(outputHeight_) - screen.y * outputScale_.y};
}

bool UiRenderer::SetClip(const UiDrawItem& item) {
  if (!item.clipped) {
    if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    return true;
  }
  const Vector2 lo = ToOutput({item.clip.xMin(), item.clip.yMax(), 0}),
                hi = ToOutput({item.clip.xMax(), item.clip.yMin(), 0});
  int x0 = static_cast<int>(std::lround(lo.x)), x1 = static_cast<int>(std::lround(hi.x));
  int y0 = static_cast<int>(std::lround(lo.y)), y1 = static_cast<int>(std::lround(hi.y));
  if (x1 <= x0 || y1 <= y0) return false;
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
  clipOn_ = true;
  return true;
}

UiRenderer::TextureEntry* UiRenderer::Upload(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->pixels.size() != static_cast<std::size_t>(texture->width) * texture->height * 4)
    return nullptr;
  TextureEntry& e = textures_[texture.get()];
  if (e.texture && (e.owner.lock() != texture)) {
    // Another texture now lives at this address.
    SDL_DestroyTexture(e.texture);
    e = {};
  }
  if (e.texture && e.version == texture->version && e.width == texture->width && e.height == texture->height)
    return &e;
  if (e.texture && (e.width != texture->width || e.height != texture->height)) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, swizzle_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                                  SDL_TEXTUREACCESS_STREAMING, texture->width, texture->height);
    if (!e.texture) {
      Debug::LogError("UiRenderer: cannot make a texture for '" + texture->name + "': " + SDL_GetError());
      textures_.erase(texture.get());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  }
  // One pass copies the pixels (in the renderer's own byte order) and finds out whether all of
  // them are opaque, so opaque pictures (video frames) are drawn without blending.
  void* dst = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(e.texture, nullptr, &dst, &pitch) != 0) {
    Debug::LogError("UiRenderer: cannot update the texture of '" + texture->name + "': " + SDL_GetError());
    return nullptr;
  }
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
  ++stats_.uploads;
  return &e;
}

void UiRenderer::DrawQuad(const UiDrawItem& item, SDL_Texture* texture, bool opaque,
                          const Vector2 (&local)[4], const Vector2 (&uv)[4], Color color) {
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) s[i] = ToOutput(item.world.MultiplyPoint({local[i].x, local[i].y, 0}));
  const SDL_Color c = ToSdl(color);
  const bool axisAligned =
      Near(s[0].x, s[1].x) && Near(s[1].y, s[2].y) && Near(s[2].x, s[3].x) && Near(s[0].y, s[3].y);
  if (axisAligned) {
    // Edges snap to whole pixels, so that quads sharing an edge (nine-slice patches) meet
    // without a gap.
    const float x0 = std::round(std::min(s[0].x, s[2].x)), x1 = std::round(std::max(s[0].x, s[2].x));
    const float y0 = std::round(std::min(s[0].y, s[1].y)), y1 = std::round(std::max(s[0].y, s[1].y));
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return;
    if (!texture) {
      SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    float sx = uv[0].x * tw, sy = (1 - uv[2].y) * th, sw = (uv[2].x - uv[0].x) * tw,
          sh = (uv[2].y - uv[0].y) * th;
    if (NearInteger(sx) && NearInteger(sy) && NearInteger(sw) && NearInteger(sh) && sw > 0.5f && sh > 0.5f) {
      SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                   static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
      int flip = SDL_FLIP_NONE;
      if (s[2].x < s[0].x) flip |= SDL_FLIP_HORIZONTAL;
      if (s[1].y > s[0].y) flip |= SDL_FLIP_VERTICAL;
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_SetTextureBlendMode(texture, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return;
    }
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{s[i].x, s[i].y}, c, {uv[i].x, 1 - uv[i].y}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SubmitGeometry(texture, v, 4, idx, 6);
}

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

void UiRenderer::SubmitGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
  // The vertex colours carry tint and alpha, so the texture itself is drawn untinted.
  if (texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
}

void UiRenderer::DrawFan(const UiDrawItem& item, SDL_Texture* texture, const std::vector<Vector2>& local,
                         const std::vector<Vector2>& uv, Color color) {
  if (local.size() < 3) return;
  const std::vector<SDL_Vertex> v = ScreenVertices(item, local, uv, color);
  std::vector<int> idx;
  idx.reserve((local.size() - 2) * 3);
  for (std::size_t i = 1; i + 1 < local.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  SubmitGeometry(texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void UiRenderer::DrawQuads(const UiDrawItem& item, SDL_Texture* texture, const std::vector<Vector2>& local,
                           const std::vector<Vector2>& uv, Color color) {
  const std::size_t quads = local.size() / 4;
  if (quads == 0) return;
  const std::vector<SDL_Vertex> v = ScreenVertices(item, local, uv, color);
  std::vector<int> idx;
  idx.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const int b = static_cast<int>(q * 4);
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  SubmitGeometry(texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void UiRenderer::DrawItem(const UiDrawItem& item, int order) {
  Graphic* g = item.graphic;
  auto* img = dynamic_cast<const Image*>(g);
  auto* raw = img ? nullptr : dynamic_cast<const RawImage*>(g);
  auto* text = img || raw ? nullptr : dynamic_cast<const Text*>(g);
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
  drawn.visible = item.clipped ? Intersect(drawn.box, item.clip) : drawn.box;
  drawn.alpha = c.a;
  drawn.raycastable = item.raycastable;
  if (text) drawn.text = text->text();
  current_ = &drawn;

  if (c.a <= 0.5f / 255.f) {
    drawn.skipped = "transparent";
  } else if (text && !text->ReadyToShow()) {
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
    if (text) drawn.visible = item.clipped ? Intersect(drawn.ink, item.clip) : drawn.ink;
    drawn.drawn = drawn.visible.width > 0.5f && drawn.visible.height > 0.5f;
    // A text whose glyphs were laid out but fall wholly outside its masks is masked, not empty.
    const bool inked = drawn.ink.width > 0.5f && drawn.ink.height > 0.5f;
    if (!drawn.drawn) drawn.skipped = item.clipped && (!text || inked) ? "masked" : "empty";
  }
  RecordButton(item, drawn);
}

void UiRenderer::RecordButton(const UiDrawItem& item, const DrawnGraphic& drawn) {
  for (Selectable* selectable : item.graphic->gameObject().GetComponents<Selectable>()) {
    if (!selectable->isActiveAndEnabled() || selectable->targetGraphic() != item.graphic) continue;
    DrawnButton& b = record_.buttons.emplace_back();
    b.button = selectable;
    b.path = drawn.path;
    b.order = drawn.order;
    b.box = drawn.box;
    b.visible = drawn.visible;
    b.pressable = drawn.drawn && item.raycastable && item.interactable && selectable->IsInteractable();
  }
}

void UiRenderer::DrawImage(const UiDrawItem& item, const Image& image, Color color) {
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  float tw = 1, th = 1;
  Rect spr{0, 0, 1, 1};
  const auto& sprite = image.sprite();
  if (sprite && sprite->texture) {
    if (TextureEntry* e = Upload(sprite->texture)) {
      tex = e->texture;
      opaque = e->opaque;
      tw = static_cast<float>(e->width);
      th = static_cast<float>(e->height);
      spr = sprite->rect;
    }
  }
  const Rect dr = image.DrawingRect();
  auto uvAt = [&](float u, float v) {
    return Vector2{(spr.x + u * spr.width) / tw, (spr.y + v * spr.height) / th};
  };
  auto localAt = [&](float u, float v) { return Vector2{dr.x + u * dr.width, dr.y + v * dr.height}; };
  auto quad = [&](float u0, float v0, float u1, float v1, float x0, float y0, float x1, float y1) {
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    const Vector2 l[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2 t[4] = {uvAt(u0, v0), uvAt(u0, v1), uvAt(u1, v1), uvAt(u1, v0)};
    DrawQuad(item, tex, opaque, l, t, color);
  };

  switch (image.type()) {
    case Image::Type::Simple:
      quad(0, 0, 1, 1, dr.xMin(), dr.yMin(), dr.xMax(), dr.yMax());
      return;
    case Image::Type::Sliced: {
      Vector4 b = sprite ? sprite->border : Vector4{};
      float k = sprite && sprite->pixelsPerUnit > 0 ? 100.f / sprite->pixelsPerUnit : 1.f;
      float l = b.x * k, bo = b.y * k, r = b.z * k, t = b.w * k;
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
      const float us[4] = {0, b.x / sw, 1 - b.z / sw, 1};
      const float vs[4] = {0, b.y / sh, 1 - b.w / sh, 1};
      if (!swizzle_) {
        // A GPU renderer: the nine patches as one draw.
        std::vector<Vector2> local, uv;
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
        DrawQuads(item, tex, local, uv, color);
        return;
      }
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
      float u0 = origin == 1 ? 1 - f : 0, u1 = origin == 1 ? 1 : f;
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
  if (f >= 1) {
    quad(0, 0, 1, 1, dr.xMin(), dr.yMin(), dr.xMax(), dr.yMax());
    return;
  }
  Vector2 center;
  float span, clockwiseStart;
  const int o = ((origin % 4) + 4) % 4;
  switch (image.fillMethod()) {
    case Image::FillMethod::Radial90: {
      const Vector2 centers[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const float starts[4] = {90, 0, -90, 180};
      center = centers[o], span = 90, clockwiseStart = starts[o];
      break;
    }
    case Image::FillMethod::Radial180: {
      const Vector2 centers[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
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
  std::vector<Vector2> unit = image.fillClockwise() ? RadialFan(center, clockwiseStart, -sweep)
                                                    : RadialFan(center, clockwiseStart - span, sweep);
  std::vector<Vector2> local(unit.size()), uv(unit.size());
  for (std::size_t i = 0; i < unit.size(); ++i) {
    local[i] = localAt(unit[i].x, unit[i].y);
    uv[i] = uvAt(unit[i].x, unit[i].y);
  }
  DrawFan(item, tex, local, uv, color);
}

void UiRenderer::DrawRawImage(const UiDrawItem& item, const RawImage& raw, Color color) {
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  if (TextureEntry* e = Upload(raw.texture())) tex = e->texture, opaque = e->opaque;
  const Rect r = item.localRect;
  const Rect uv = raw.uvRect();
  const Vector2 l[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 t[4] = {
      {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
  DrawQuad(item, tex, opaque, l, t, color);
}

UiRenderer::TextEntry& UiRenderer::Rasterise(const Text& text, int pixelSize) {
  TextEntry& e = texts_[&text];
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
  e.lines.resize(layout.lines.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& runs = layout.lines[i].runs;
    e.lines[i].resize(runs.size());
    for (std::size_t j = 0; j < runs.size(); ++j) {
      const TextRun& run = runs[j];
      if (run.sprite >= 0 || run.text.empty() || !font) continue;
      TTF_Font* face = font->Face(pixelSize, run.style);
      if (!face) continue;
      SDL_Surface* s = TTF_RenderUTF8_Blended(face, run.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) continue;
      RunTexture rt;
      rt.texture = SDL_CreateTextureFromSurface(renderer_, s);
      rt.width = s->w;
      rt.height = s->h;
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
  const float scale = item.world.MultiplyVector({0, 1, 0}).magnitude();
  const int pixelSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * scale)), 1, 512);
  // Glyphs are made at the size they take in the output, and their rows are drawn one to one
  // output row: a scaled copy samples the nearest rows and drops thin ones, such as a strike
  // line, from one text and not from another. Across, they keep the width they were laid out
  // at, so that they stay inside their box.
  const float outY = scale * outputScale_.y;
  const int rasterSize = std::clamp(static_cast<int>(std::lround(layout.fontSize * outY)), 1, 512);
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
        DrawQuad(item, te ? te->texture : nullptr, false, l, t, Color(1, 1, 1, color.a));
        ink(l);
        continue;
      }
      const RunTexture& rt = e.lines[i][j];
      if (!rt.texture) continue;
      float top = line.baseline + rt.ascent * ky, bottom = top - static_cast<float>(rt.height) * ky;
      float left = run.x, right = run.x + static_cast<float>(rt.width) * kx;
      const Vector2 l[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
      Color c = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * color.a) : color;
      DrawQuad(item, rt.texture, false, l, fullUv, c);
      // The spaces a line was broken after draw no glyph: they are no ink.
      const auto lastInk = run.text.find_last_not_of(' ');
      if (lastInk == std::string::npos) continue;
      if (lastInk + 1 < run.text.size())
        if (auto font = text.EffectiveFont())
          right -= font->MeasureWidth(std::string_view(run.text).substr(lastInk + 1), layout.fontSize, run.style);
      const Vector2 glyphs[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
      ink(glyphs);
    }
  }
}

}  // namespace engine
