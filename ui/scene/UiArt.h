#pragma once
// The pictures the UI builders use where an editor would have had art: drawn once, in memory,
// shared by every builder (kept until the process ends or `ResetUiArt`).

#include <memory>

#include "engine/base/Texture.h"
#include "engine/ui/Text.h"

namespace tickle {

struct UiArt {
  // A white rounded rectangle, nine-sliced so it stretches to any size (tint it with the image
  // colour).
  std::shared_ptr<engine::Sprite> roundedPanel;
  // A white filled circle.
  std::shared_ptr<engine::Sprite> circle;
  // Eight dots on a ring, fading round the circle: the wait circle.
  std::shared_ptr<engine::Sprite> waitCircle;
  // A shopping bag: the shop button.
  std::shared_ptr<engine::Sprite> shopBag;
  // A switch's track, on (green) and off (grey): the one look of every on/off switch.
  std::shared_ptr<engine::Sprite> switchOn, switchOff;
  // A white padlock, closed: what is not the player's yet.
  std::shared_ptr<engine::Sprite> padlock;
  // The currency icons: energy 0, coins 1, crystals 2 (the sprite indices of texts with sprite
  // tags).
  std::shared_ptr<engine::SpriteSheet> currencySheet;
};

const UiArt& GetUiArt();
void ResetUiArt();

}  // namespace tickle
