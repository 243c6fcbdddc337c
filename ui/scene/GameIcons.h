#pragma once
// The interface's icons where an editor would have had art: stars, hearts, the points feather,
// the energy bolt, the multiplier badge, the crystal, the gesture icons and the counter boxes of
// the games. Drawn once per run as flat vector pictures and shared by every builder (kept until
// the process ends or `ResetGameIcons`). Each is a full-colour picture meant to be shown
// untinted (white image colour), but for the gesture icons, which are white so that a game can
// tint them.

#include <memory>

#include "engine/base/Texture.h"

namespace tickle {

struct GameIcons {
  std::shared_ptr<engine::Sprite> star;       // a gold star
  std::shared_ptr<engine::Sprite> starSlot;   // the empty place of a star not won
  std::shared_ptr<engine::Sprite> heart;      // a red heart (tries, the lose window)
  std::shared_ptr<engine::Sprite> feather;    // tickle points
  std::shared_ptr<engine::Sprite> coin;       // a gold coin
  std::shared_ptr<engine::Sprite> crystal;    // a blue crystal
  std::shared_ptr<engine::Sprite> bolt;       // energy
  std::shared_ptr<engine::Sprite> badge;      // the burst behind a multiplier ("x2")
  std::shared_ptr<engine::Sprite> tap, swipe, rub, hidden;  // gestures, white
  std::shared_ptr<engine::Sprite> counterBox;  // a rounded dark box behind a counter (nine-sliced)
};

const GameIcons& GetGameIcons();
void ResetGameIcons();

}  // namespace tickle
