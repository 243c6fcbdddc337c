/*
 * Gives code that refers to a scene one shared spelling of its name, fixed at compile time. Each
 * value is spelled like its constant, and the views point at literals, so they stay valid for the
 * whole run.
 */
#pragma once
// Names of the game's scenes.

#include <string_view>

namespace tickle {

struct ScenesNames {
  static constexpr std::string_view LoginScene = "LoginScene";
  static constexpr std::string_view MenuScene = "MenuScene";
  static constexpr std::string_view GirlScene = "GirlScene";
  static constexpr std::string_view ExploreGameScene = "ExploreGameScene";
  static constexpr std::string_view TickleGameScene = "TickleGameScene";
  static constexpr std::string_view FreeplayGameScene = "FreeplayGameScene";
  static constexpr std::string_view ExploreGameTutorialScene = "ExploreGameTutorialScene";
  static constexpr std::string_view TickleGameTutorialScene = "TickleGameTutorialScene";
};

}  // namespace tickle
