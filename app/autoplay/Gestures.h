#pragma once
// The touches of the game's gestures, as its recognisers take them.

#include <string>

#include "app/autoplay/ScenePlayer.h"
#include "core/definitions/SharedEnums.h"

namespace tickle::autoplay {

// A tap, a swipe down or a rub back and forth at `at` (screen pixels), sized by `unit` screen
// pixels to a pixel of the 1920 x 1080 layout: its path and verb ("tapped", "swiped", "rubbed").
// Anything but a swipe or a rub is a tap.
inline Move GestureAt(TickleAction action, engine::Vector2 at, float unit) {
  Move move;
  switch (action) {
    case TickleAction::Swipe:
      move.path = {at, at + engine::Vector2{0, 30 * unit}, at + engine::Vector2{0, 60 * unit},
                   at + engine::Vector2{0, 90 * unit}};
      move.verb = "swiped";
      break;
    case TickleAction::Rub:
      // Back and forth: the turn makes it a rub.
      move.path = {at, at + engine::Vector2{120 * unit, 0}, at};
      move.verb = "rubbed";
      break;
    default:
      move.path = {at};
      move.verb = "tapped";
      break;
  }
  return move;
}

// The gesture's name for the report ("swipe", "rub", "tap"), as GestureAt plays it.
inline std::string GestureName(TickleAction action) {
  return action == TickleAction::Swipe ? "swipe" : action == TickleAction::Rub ? "rub" : "tap";
}

}  // namespace tickle::autoplay
