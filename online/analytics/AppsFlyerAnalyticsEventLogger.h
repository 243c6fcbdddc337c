#pragma once
// Marketing events of the mobile attribution service (`ServiceClients::Attribution`). Every value
// is text; amounts are written in the general number format (150 as "150"). Without a service
// the event is dropped with a warning.

#include <string>
#include <string_view>

#include "core/definitions/SharedEnums.h"

namespace tickle {

class AppsFlyerAnalyticsEventLogger {
 public:
  static constexpr std::string_view kSpendCredits = "af_spend_credits";
  static constexpr std::string_view kSpendCrystals = "af_spend_crystals";
  static constexpr std::string_view kContentView = "af_content_view";
  static constexpr std::string_view kEpisodeAchived = "episode_achived";
  static constexpr std::string_view kTutorialCompletion = "af_tutorial_completion";

  // "af_price", "af_content_id".
  void LogSpendCredits(float currencyCount, const std::string& bundleId);
  void LogSpendCrystals(float currencyCount, const std::string& bundleId);
  void LogContentView(float valueToSum, const std::string& bundleId);
  // "episode_number", "episode_has_been_bought" ("True" or "False").
  void LogEpisodeAchived(int episodNumber, bool hasBought);
  // "game_tutorial_type": "tickle" or "explore"; nothing for any other mode.
  void LogTutorialComplete(GameMode gameMode);
};

}  // namespace tickle
