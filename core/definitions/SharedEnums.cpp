/*
 * Turns enum values into names through one array per enum, indexed by the integer value less the
 * enum's lowest value. A number outside the array gives an empty view, on which ToString falls
 * back to the number. The arrays follow the enumerators' order without gaps, so a new enumerator
 * needs its name at the same place.
 */
#include "core/definitions/SharedEnums.h"

#include <array>

namespace tickle {
namespace {

// `first` is the value that names[0] stands for. With -1 and the six area names, HipsArea (3)
// gives index 4, while 5 gives index 6 and so an empty view.
template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, int first, int v) {
  int i = v - first;
  return i >= 0 && i < static_cast<int>(N) ? names[static_cast<std::size_t>(i)] : std::string_view{};
}

}  // namespace

std::string_view EnumName(GirlAreaName v) {
  static constexpr std::array<std::string_view, 6> names{"None",      "Idle",     "ArmpitsArea",
                                                         "BellyArea", "HipsArea", "FootsArea"};
  return Lookup(names, -1, static_cast<int>(v));
}

std::string_view EnumName(TickleItem v) {
  static constexpr std::array<std::string_view, 13> names{
      "None",       "Hand",     "Finger",     "Feather",   "Toothbrush", "Car", "ElectricToothbrush",
      "ChinaBrush", "Massager", "PaintBrush", "Hairbrush", "Doll",       "Mask"};
  return Lookup(names, -1, static_cast<int>(v));
}

std::string_view EnumName(TickleAction v) {
  static constexpr std::array<std::string_view, 5> names{"Unknown", "Tap", "Swipe", "Rub", "Blocking"};
  return Lookup(names, -1, static_cast<int>(v));
}

std::string_view EnumName(GameMode v) {
  static constexpr std::array<std::string_view, 3> names{"Explore", "Tickle", "Freeplay"};
  return Lookup(names, 0, static_cast<int>(v));
}

std::string_view EnumName(TickleGameMode v) {
  static constexpr std::array<std::string_view, 2> names{"Easy", "Hard"};
  return Lookup(names, 0, static_cast<int>(v));
}

std::string_view EnumName(EndGameResult v) {
  static constexpr std::array<std::string_view, 2> names{"Win", "Lose"};
  return Lookup(names, 0, static_cast<int>(v));
}

}  // namespace tickle
