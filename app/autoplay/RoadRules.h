#pragma once
// What the backend's rules of this run (the "backend.rules" setting, else the packaged ones) leave
// room for on the scripted player's road. Read once per rules file: the setting may change between
// runs in one process (tests).

namespace tickle::autoplay {

struct RoadRules {
  // A start with crystals for a coin bundle and a refill, and energy below its maximum: the road
  // through the shop and the energy popup (ShopSteps).
  bool shopAndEnergy = false;
  // The rules are the whole road of episode 1's own: they say so ("autoplayRoad":
  // "whole-episode-1").
  bool wholeRoadOfEpisodeOne = false;
};

const RoadRules& RulesOfThisRun();
// The run plays the whole road of episode 1: no episode is bought, the collection's visit plays the
// hard games and ends the road, and the road keeps its record (RoadRecord.h).
bool WholeRoadOfEpisodeOne();

}  // namespace tickle::autoplay
