#pragma once
// The requests with which the girl scene, the collection window and the game scenes ask for a
// game to start. Plain records.

#include "core/definitions/SharedEnums.h"

namespace tickle {

struct StartGameConfig {
  int EpisodeNumber = 0;
  int GirlAreaNumber = 0;   // a `GirlAreaName` value
  int TickleItemIndex = 0;  // a `TickleItem` value
};

struct StartTickleGameConfig : StartGameConfig {
  tickle::TickleGameMode TickleGameMode = TickleGameMode::Easy;
  bool IsLevelExplored = false;       // handed to the tickle scene's conveyor creator
  bool CalledFromCollection = false;  // quitting the game returns to the menu's collection
};

}  // namespace tickle
