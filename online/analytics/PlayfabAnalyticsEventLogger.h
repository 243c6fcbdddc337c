#pragma once
// The game-design analytics logger of the game: every event goes to `PlayfabAnalytics`, which
// queues it for the next batch to the backend.

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/PlayfabAnalytics.h"

namespace tickle {

class PlayfabAnalyticsEventLogger : public AnalyticsEventLogger {
 public:
  // From a container: the three once-only helpers, `AnalyticsEventConfig` (defaults when not
  // bound) and `PlayfabAnalytics`.
  explicit PlayfabAnalyticsEventLogger(const engine::Resolver& resolver);
  // Outside a container: every pointer stays the caller's.
  PlayfabAnalyticsEventLogger(FirstEpisodeSelectHelper* firstEpisodeSelectHelper,
                              FirstMediaPurchaseHelper* firstMediaPurchaseHelper,
                              FirstEventTriggerHelper* firstEventTriggerHelper,
                              AnalyticsEventConfig eventConfig, PlayfabAnalytics* playfabAnalytics)
      : AnalyticsEventLogger(firstEpisodeSelectHelper, firstMediaPurchaseHelper, firstEventTriggerHelper,
                             std::move(eventConfig)),
        playfabAnalytics(playfabAnalytics) {}

  void EnergyPanelClicked() override;
  void TimeUntilFirstPurchase(std::int64_t seconds) override;
  void AdWasNotWatchedAfterProposal(const std::string& skipReason) override;

  // Queue an event straight away: with one empty pair, one pair, or a list of pairs.
  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const PlayfabAnalytics::Pair& pair);
  void LogEvent(const std::string& eventName, const std::vector<PlayfabAnalytics::Pair>& pairs);

 protected:
  void Record(AnalyticsData data) override;

 private:
  PlayfabAnalytics* playfabAnalytics = nullptr;
};

}  // namespace tickle
