/*
 * Draws a small set of UI sprites in memory and keeps one shared copy of them. A picture starts as
 * a new texture, gets one or more shapes composited by Paint, later shapes over earlier ones, and
 * is wrapped as a sprite by Make; the two switch tracks are instead recoloured copies of the
 * rounded panel. GetUiArt draws the whole set on its first call and hands out the same object
 * afterwards, until ResetUiArt drops it and the next call draws afresh. A reference from GetUiArt
 * must therefore not be used past a reset.
 */
#include "ui/scene/UiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tickle {

namespace {

using Coverage = std::function<bool(float x, float y)>;

// Paints `color` where `inside` holds, 4 x 4 samples per pixel for smooth edges. Pixel (0, 0)
// is the top-left one; shapes are given with y down too.
void Paint(engine::Texture& t, engine::Color color, const Coverage& inside) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      int hits = 0;
      // The samples sit at offsets 0.125, 0.375, 0.625 and 0.875 on both axes, so hits runs from 0
      // to 16 and serves as the pixel's coverage.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
      if (!hits) continue;
      const float a = color.a * hits / 16.f;
      std::uint8_t* p = t.Pixel(x, y);
      const float keep = 1 - a;
      const float oa = p[3] / 255.f;
      // Source-over blending with straight alpha: dividing by the new alpha keeps edge colours
      // from darkening. With an opaque colour, 8 hits over a transparent pixel give a = 0.5 and na
      // = 0.5, so the channel stays c and the stored alpha is 128.
      const float na = a + oa * keep;
      auto mix = [&](int i, float c) {
        const float old = p[i] / 255.f;
        p[i] = static_cast<std::uint8_t>(std::lround(255 * (na > 0 ? (c * a + old * oa * keep) / na : 0)));
      };
      mix(0, color.r);
      mix(1, color.g);
      mix(2, color.b);
      p[3] = static_cast<std::uint8_t>(std::lround(255 * na));
    }
  t.Touch();
}

bool InPolygon(const std::vector<engine::Vector2>& poly, float x, float y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto& a = poly[i];
    const auto& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::shared_ptr<engine::Sprite> Make(std::shared_ptr<engine::Texture> t, const char* name) {
  t->name = name;
  return engine::Sprite::FromTexture(std::move(t), name);
}

// Clamping a sample into the 40 to 56 square gives the nearest point of the inner core; requiring
// the sample to lie within r of that point rounds the four corners.
std::shared_ptr<engine::Sprite> RoundedPanel() {
  const int size = 96;
  const float r = 40;
  auto t = std::make_shared<engine::Texture>(size, size);
  Paint(*t, engine::Color::white(), [&](float x, float y) {
    const float cx = std::clamp(x, r, size - r), cy = std::clamp(y, r, size - r);
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
  });
  auto s = Make(t, "RoundedPanel");
  // The border reaches 2 pixels past the corner radius, so slicing stretches only a flat middle:
  // 96 - 2 * 42 leaves 12 pixels each way.
  s->border = engine::Vector4(r + 2, r + 2, r + 2, r + 2);
  return s;
}

// The rounded panel in one colour.
std::shared_ptr<engine::Sprite> Tinted(const engine::Sprite& base, engine::Color color, const char* name) {
  // Works on copies, because the base goes on being used in white. Multiplying turns white into
  // the given colour; alpha is left alone, so the smooth edges survive, and the copied sprite
  // keeps the border that slicing needs.
  auto texture = std::make_shared<engine::Texture>(*base.texture);
  for (std::size_t i = 0; i + 3 < texture->pixels.size(); i += 4) {
    texture->pixels[i] = static_cast<std::uint8_t>(texture->pixels[i] * color.r);
    texture->pixels[i + 1] = static_cast<std::uint8_t>(texture->pixels[i + 1] * color.g);
    texture->pixels[i + 2] = static_cast<std::uint8_t>(texture->pixels[i + 2] * color.b);
  }
  texture->name = name;
  texture->Touch();
  auto sprite = std::make_shared<engine::Sprite>(base);
  sprite->texture = texture;
  sprite->name = name;
  return sprite;
}

// The radius is one pixel short of half the size, 31 for a size of 64, which leaves a clear margin
// around the smoothed edge.
std::shared_ptr<engine::Sprite> Circle(int size, engine::Color c) {
  auto t = std::make_shared<engine::Texture>(size, size);
  const float r = size / 2.f;
  Paint(*t, c, [&](float x, float y) { return (x - r) * (x - r) + (y - r) * (y - r) <= (r - 1) * (r - 1); });
  return Make(t, "Circle");
}

std::shared_ptr<engine::Sprite> WaitCircle() {
  const int size = 128;
  auto t = std::make_shared<engine::Texture>(size, size);
  const float c = size / 2.f, ring = 44, dot = 12;
  for (int i = 0; i < 8; ++i) {
    // Clockwise from the top, the leading dot brightest.
    const float a = engine::Mathf::PI / 2 - i * engine::Mathf::PI / 4;
    // Subtracting the sine turns an upward angle into y-down pixels: dot 0 lands at (64, 20) and
    // dot 2 at (108, 64). By dot 7 the alpha is down to 0.23 and the radius to 7.8.
    const float dx = c + ring * std::cos(a), dy = c - ring * std::sin(a);
    const float alpha = 1.f - i * 0.11f;
    const float radius = dot * (1.f - i * 0.05f);
    Paint(*t, engine::Color(1, 1, 1, alpha),
          [&](float x, float y) { return (x - dx) * (x - dx) + (y - dy) * (y - dy) <= radius * radius; });
  }
  return Make(t, "WaitCircle");
}

std::shared_ptr<engine::Sprite> Padlock() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size);
  // The shackle: the upper half of a ring; the body: a rounded block below it.
  Paint(*t, engine::Color::white(), [](float x, float y) {
    const float d = std::hypot(x - 32, y - 28);
    return y <= 30 && d >= 11 && d <= 18;
  });
  Paint(*t, engine::Color::white(), [](float x, float y) {
    // The clamp box grown by its corner radius of 4 spans x 14 to 50 and y 30 to 58, so the body
    // begins exactly where the shackle ends.
    const float cx = std::clamp(x, 18.f, 46.f), cy = std::clamp(y, 34.f, 54.f);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 16;
  });
  return Make(t, "Padlock");
}

std::shared_ptr<engine::Sprite> EnergyIcon() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size);
  Paint(*t, engine::Color::FromRgba32(0xCF, 0x1F, 0x21),
        [&](float x, float y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 30 * 30; });
  const std::vector<engine::Vector2> bolt = {{36, 8}, {16, 36}, {30, 36}, {26, 56}, {48, 26}, {34, 26}};
  Paint(*t, engine::Color::white(), [&](float x, float y) { return InPolygon(bolt, x, y); });
  return Make(t, "Energy");
}

std::shared_ptr<engine::Sprite> CoinIcon() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size);
  auto disc = [](float r) {
    // Captured by value because the returned test outlives the call that made it.
    return [r](float x, float y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= r * r; };
  };
  Paint(*t, engine::Color::FromRgba32(0xC9, 0x7B, 0x1E), disc(30));
  Paint(*t, engine::Color::FromRgba32(0xEC, 0x9F, 0x39), disc(26));
  Paint(*t, engine::Color::FromRgba32(0xFF, 0xD2, 0x7A),
        [](float x, float y) { return std::fabs(x - 32) < 4 && std::fabs(y - 32) < 14; });
  return Make(t, "Coin");
}

std::shared_ptr<engine::Sprite> CrystalIcon() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size);
  const std::vector<engine::Vector2> gem = {{32, 4}, {58, 24}, {32, 60}, {6, 24}};
  Paint(*t, engine::Color::FromRgba32(0x0F, 0x9B, 0xE0),
        [&](float x, float y) { return InPolygon(gem, x, y); });
  const std::vector<engine::Vector2> facet = {{32, 4}, {44, 24}, {32, 60}, {20, 24}};
  Paint(*t, engine::Color::FromRgba32(0x7F, 0xD3, 0xFF),
        [&](float x, float y) { return InPolygon(facet, x, y); });
  return Make(t, "Crystal");
}

std::shared_ptr<engine::Sprite> ShopBag() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size);
  // The handle: the upper half of a ring over the bag's mouth.
  Paint(*t, engine::Color::FromRgba32(0xC9, 0x7B, 0x1E), [](float x, float y) {
    const float d = (x - 32) * (x - 32) + (y - 24) * (y - 24);
    return y < 26 && d >= 9 * 9 && d <= 14 * 14;
  });
  // Painted after the handle, whose ring runs down to y = 26: the bag starts at y = 24 and covers
  // the ends.
  const std::vector<engine::Vector2> bag = {{12, 24}, {52, 24}, {57, 58}, {7, 58}};
  Paint(*t, engine::Color::FromRgba32(0xFF, 0xC8, 0x3A), [&](float x, float y) { return InPolygon(bag, x, y); });
  Paint(*t, engine::Color::FromRgba32(0xC9, 0x7B, 0x1E),
        [](float x, float y) { return (x - 32) * (x - 32) + (y - 40) * (y - 40) <= 6 * 6; });
  return Make(t, "ShopBag");
}

std::unique_ptr<UiArt>& Holder() {
  static std::unique_ptr<UiArt> art;
  return art;
}

}  // namespace

const UiArt& GetUiArt() {
  auto& art = Holder();
  if (!art) {
    art = std::make_unique<UiArt>();
    art->roundedPanel = RoundedPanel();
    art->circle = Circle(64, engine::Color::white());
    art->waitCircle = WaitCircle();
    art->shopBag = ShopBag();
    art->padlock = Padlock();
    // Both tracks are made from roundedPanel, so they must come after it.
    art->switchOn = Tinted(*art->roundedPanel, engine::Color::FromRgba32(0x2F, 0xB3, 0x6B), "SwitchOn");
    art->switchOff = Tinted(*art->roundedPanel, engine::Color::FromRgba32(0x55, 0x4A, 0x58), "SwitchOff");
    art->currencySheet = std::make_shared<engine::SpriteSheet>();
    art->currencySheet->name = "Currencies";
    art->currencySheet->sprites = {EnergyIcon(), CoinIcon(), CrystalIcon()};
  }
  return *art;
}

// Sprites still held elsewhere through their shared pointers stay alive; only this set's own hold
// is released.
void ResetUiArt() { Holder().reset(); }

}  // namespace tickle
