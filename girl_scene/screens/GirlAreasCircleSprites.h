#pragma once
// The circle pictures of the areas and of the item circle by segment count (3 to 8 items): a
// ring cut into that many segments, as a background (the ring's track) and a foreground (the
// part that fills). Drawn once per run in memory and shared by every girl scene; white, tinted by
// the images (nothing writes into them).

#include <memory>

#include "engine/base/Texture.h"

namespace tickle {

// The segments of a circle: the item count itself.
enum class GirlAreaDivisionsType { None = 2, Triple = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8 };

class GirlAreasCircleSprites {
 public:
  // None for a count outside 3 to 8.
  std::shared_ptr<engine::Sprite> GetGirlAreaCircleBackgroundByDivisionsType(int count) const;
  std::shared_ptr<engine::Sprite> GetGirlAreaCircleForegroundByDivisionsType(int count) const;
  // A whole ring without segments (highlights, the middle circle).
  std::shared_ptr<engine::Sprite> WholeRing() const;

 private:
  std::shared_ptr<engine::Sprite> Get(int count, bool foreground) const;
};

}  // namespace tickle
