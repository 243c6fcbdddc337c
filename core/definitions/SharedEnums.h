#pragma once
// Enumerations the whole game shares; stored and exchanged as their integer values.

#include <string>
#include <string_view>

namespace tickle {

enum class GirlAreaName : int {
  None = -1,
  Idle = 0,
  ArmpitsArea = 1,
  BellyArea = 2,
  HipsArea = 3,
  FootsArea = 4
};

enum class TickleItem : int {
  None = -1,
  Hand = 0,
  Finger = 1,
  Feather = 2,
  Toothbrush = 3,
  Car = 4,
  ElectricToothbrush = 5,
  ChinaBrush = 6,
  Massager = 7,
  PaintBrush = 8,
  Hairbrush = 9,
  Doll = 10,
  Mask = 11,
};

enum class TickleAction : int { Unknown = -1, Tap = 0, Swipe = 1, Rub = 2, Blocking = 3 };

enum class GameMode : int { Explore = 0, Tickle = 1, Freeplay = 2 };

enum class TickleGameMode : int { Easy = 0, Hard = 1 };

enum class EndGameResult : int { Win = 0, Lose = 1 };

// The value's name ("ArmpitsArea"); "" for a value without one.
std::string_view EnumName(GirlAreaName v);
std::string_view EnumName(TickleItem v);
std::string_view EnumName(TickleAction v);
std::string_view EnumName(GameMode v);
std::string_view EnumName(TickleGameMode v);
std::string_view EnumName(EndGameResult v);

// The value as text: its name, or its number when it has none.
template <class E>
std::string ToString(E v) {
  std::string_view n = EnumName(v);
  return n.empty() ? std::to_string(static_cast<int>(v)) : std::string(n);
}

}  // namespace tickle
