#pragma once
// The progress and stars texts of the menu's tiles and girl screen.

#include <string>

namespace tickle {

class MenuSceneEpisodeFormatter {
 public:
  // "3/12" for (3, 12): current first.
  static std::string GetFormattedEpisodeInfoText(int currentEpisodeProgress, int maximumEpisodeProgress);
  static std::string GetFormattedEpisodeTileText(int currentEpisodeProgress, int maximumEpisodeProgress);
  // "0/40" for (0, 40).
  static std::string GetFormattedFeathersCountText(int feathersCount, int maximumCount);
};

}  // namespace tickle
