#pragma once
// The state values of the video state machines; each names one layer of its stack.

#include <string>
#include <string_view>

namespace tickle {

enum class GirlAreasVideoState : int {
  None = 0,
  Idle = 1,
  ArmpitsArea = 2,
  BellyArea = 3,
  HipsArea = 4,
  FootsArea = 5
};

enum class GameVideoState : int { None = -1, Calm = 0, Reaction = 1, WinGame = 2 };

enum class FaceVideoState : int { None = -1, Calm = 0, Reaction = 1 };

// The value's name ("BellyArea"); "" for a value without one.
std::string_view EnumName(GirlAreasVideoState v);
std::string_view EnumName(GameVideoState v);
std::string_view EnumName(FaceVideoState v);

}  // namespace tickle
