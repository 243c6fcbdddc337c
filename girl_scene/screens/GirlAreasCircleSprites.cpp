/*
 * Draws white ring textures pixel by pixel and hands them out as shared sprites. Both named
 * getters go through Get, which draws a ring when its count and layer are first asked for and
 * keeps it in the static that Kept returns; WholeRing does the same with a single uncut segment.
 * The class holds no state of its own, so each instance serves the same sprites.
 */
#include "girl_scene/screens/GirlAreasCircleSprites.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tickle {

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265358979f;

// A ring of `count` segments with gaps of `gapDegrees` between them, starting at the top and
// running clockwise, anti-aliased over one pixel at its edges.
std::shared_ptr<engine::Sprite> DrawRing(int count, float inner, float outer, float gapDegrees,
                                         const std::string& name) {
  auto texture = std::make_shared<engine::Texture>(kSize, kSize, name);
  const float c = (kSize - 1) / 2.f;
  const float segment = 360.f / count;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - c, dy = c - y;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(std::min(r - inner, outer - r) + 0.5f, 0.f, 1.f);
      if (a <= 0) continue;
      // Clockwise from the top.
      float angle = std::atan2(dx, dy) * 180.f / kPi;
      if (angle < 0) angle += 360.f;
      const float within = std::fmod(angle, segment);
      if (count > 1) {
        // Degrees to the nearest cut, less half the gap, so the value is negative inside a gap.
        // Multiplying by r * kPi / 180 turns it into pixels along the arc, which keeps the soft
        // edge one pixel wide at any radius. With 8 segments, a gap of 6 and within = 1, edge is
        // -2 and the pixel stays clear.
        const float edge = std::min(within, segment - within) - gapDegrees / 2;
        a *= std::clamp(edge * r * kPi / 180.f + 0.5f, 0.f, 1.f);
      }
      std::uint8_t* p = texture->Pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(a * 255.f + 0.5f);
    }
  texture->Touch();
  return engine::Sprite::FromTexture(texture, name);
}

// Drawing a ring costs a few milliseconds, paid again by every girl scene: they are kept.
struct Drawn {
  // Indexed by layer, then by the count itself, so slots 0 to 2 stay empty.
  std::shared_ptr<engine::Sprite> rings[2][9];
  std::shared_ptr<engine::Sprite> wholeRing;
};
Drawn& Kept() {
  static Drawn drawn;
  return drawn;
}

}  // namespace

std::shared_ptr<engine::Sprite> GirlAreasCircleSprites::Get(int count, bool foreground) const {
  if (count < 3 || count > 8) return nullptr;
  auto& slot = Kept().rings[foreground ? 1 : 0][count];
  if (!slot) {
    const std::string name =
        std::string(foreground ? "GirlAreaCircleForeground" : "GirlAreaCircleBackground") +
        std::to_string(count);
    slot = foreground ? DrawRing(count, 104, 126, 6, name) : DrawRing(count, 100, 128, 4, name);
  }
  return slot;
}

std::shared_ptr<engine::Sprite> GirlAreasCircleSprites::WholeRing() const {
  auto& ring = Kept().wholeRing;
  if (!ring) ring = DrawRing(1, 104, 126, 0, "GirlAreaCircleWhole");
  return ring;
}

std::shared_ptr<engine::Sprite> GirlAreasCircleSprites::GetGirlAreaCircleBackgroundByDivisionsType(
    int count) const {
  return Get(count, false);
}

std::shared_ptr<engine::Sprite> GirlAreasCircleSprites::GetGirlAreaCircleForegroundByDivisionsType(
    int count) const {
  return Get(count, true);
}

}  // namespace tickle
