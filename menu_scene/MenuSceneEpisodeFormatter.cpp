/*
 * Joins two integers as "first/second" through one shared helper, so the episode info, the episode
 * tile and the feathers count look alike; nothing is clamped, and (5, 3) gives "5/3".
 */
#include "menu_scene/MenuSceneEpisodeFormatter.h"

namespace tickle {

namespace {
std::string Pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
}  // namespace

std::string MenuSceneEpisodeFormatter::GetFormattedEpisodeInfoText(int current, int maximum) {
  return Pair(current, maximum);
}
std::string MenuSceneEpisodeFormatter::GetFormattedEpisodeTileText(int current, int maximum) {
  return Pair(current, maximum);
}
std::string MenuSceneEpisodeFormatter::GetFormattedFeathersCountText(int feathersCount, int maximumCount) {
  return Pair(feathersCount, maximumCount);
}

}  // namespace tickle
