#pragma once
// Which level the player is in: episode, girl area, item, game mode and tickle mode. Process-wide;
// the scene switches set it just before they load a scene, every later scene reads it. It
// survives every scene load; `Reset` (tests) restores the values of process start.

#include <string>

#include "core/definitions/SharedEnums.h"

namespace tickle {

class SceneSignature {
 public:
  // Each setter logs its value under the title "LevelSignature", then stores it.
  static void SetEpisode(int selectedEpisodeIndex);
  static void SetArea(int selectedAreaIndex);
  static void SetItem(int selectedItemID);
  static void SetGameMode(GameMode selectedGameMode);
  static void SetTickleGameMode(TickleGameMode selectedTickleGameMode);

  // 1 to 4 in a girl scene or game, 0 in the menu.
  static int EpisodeNumber() { return episodeNumber; }
  // A `GirlAreaName` value: 1 to 4 in games and tutorials, 0 elsewhere.
  static int AreaNumber() { return areaNumber; }
  // A `TickleItem` value; -1 for none.
  static int TickleItemIndex() { return itemID; }
  static tickle::GameMode GameMode() { return gameMode; }
  static tickle::TickleGameMode TickleGameMode() { return tickleGameMode; }

  // "E" + episode + "Z" + area + "I" + item, in decimal ("E1Z2I3"; the menu gives "E0Z0I-1").
  static std::string ToString();

  static void Reset();

 private:
  static inline int episodeNumber = 0;
  static inline int areaNumber = 0;
  static inline int itemID = -1;
  static inline tickle::GameMode gameMode = GameMode::Explore;
  static inline tickle::TickleGameMode tickleGameMode = TickleGameMode::Easy;
};

}  // namespace tickle
