/*
 * Forwards game-design events to `PlayfabAnalytics` as a name with a list of text pairs. Events
 * arrive either through the public `LogEvent` overloads or as finished `AnalyticsData` through
 * `Record`, and both routes meet in the vector overload, the one place that checks the target
 * pointer.
 */
#include "online/analytics/PlayfabAnalyticsEventLogger.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

namespace {

// The config is copied, so the logger keeps no pointer into the container; an unbound config gives
// a default-constructed one.
AnalyticsEventConfig ConfigFrom(const engine::Resolver& r) {
  const AnalyticsEventConfig* config = r.TryResolve<AnalyticsEventConfig>();
  return config ? *config : AnalyticsEventConfig{};
}

}  // namespace

PlayfabAnalyticsEventLogger::PlayfabAnalyticsEventLogger(const engine::Resolver& r)
    : AnalyticsEventLogger(r.Resolve<FirstEpisodeSelectHelper>(), r.Resolve<FirstMediaPurchaseHelper>(),
                           r.Resolve<FirstEventTriggerHelper>(), ConfigFrom(r)),
      playfabAnalytics(r.Resolve<PlayfabAnalytics>()) {}

void PlayfabAnalyticsEventLogger::EnergyPanelClicked() {
  CustomLogger::Log("FirebaseAnalyticsEventLogger", "EnergyPanelClicked event log");
  AnalyticsEventLogger::EnergyPanelClicked();
}

void PlayfabAnalyticsEventLogger::TimeUntilFirstPurchase(std::int64_t seconds) {
  CustomLogger::LogMessage("FirebaseAnalyticsEventLogger", "TimeUntilFirstPurchaseTest event log");
  AnalyticsEventLogger::TimeUntilFirstPurchase(seconds);
}

void PlayfabAnalyticsEventLogger::AdWasNotWatchedAfterProposal(const std::string& skipReason) {
  CustomLogger::Log("FirebaseAnalyticsEventLogger", "AdWasNotWatchedAfterProposal event log");
  AnalyticsEventLogger::AdWasNotWatchedAfterProposal(skipReason);
}

// The pair of empty texts still counts as an entry, so the event is passed on with one pair, not
// with an empty list.
void PlayfabAnalyticsEventLogger::LogEvent(const std::string& eventName) {
  LogEvent(eventName, PlayfabAnalytics::Pair(std::string(), std::string()));
}

void PlayfabAnalyticsEventLogger::LogEvent(const std::string& eventName, const PlayfabAnalytics::Pair& pair) {
  LogEvent(eventName, std::vector<PlayfabAnalytics::Pair>{pair});
}

void PlayfabAnalyticsEventLogger::LogEvent(const std::string& eventName,
                                           const std::vector<PlayfabAnalytics::Pair>& pairs) {
  // Without a target the event is logged as an error and dropped; nothing is kept for later.
  if (!playfabAnalytics) {
    CustomLogger::LogError("PlayfabAnalyticsEventLogger", "LogEvent failed, cuz 'playfabAnalytics' is null!");
    return;
  }
  playfabAnalytics->LogEvent(eventName, pairs);
}

// Unpacks the record into name and pairs, because `PlayfabAnalytics` builds its own
// `AnalyticsData` after the consent check.
void PlayfabAnalyticsEventLogger::Record(AnalyticsData data) {
  std::vector<PlayfabAnalytics::Pair> pairs(data.EventData().begin(), data.EventData().end());
  LogEvent(data.AnalyticsName(), pairs);
}

}  // namespace tickle
