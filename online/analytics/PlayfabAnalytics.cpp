/*
 * Filters each event through consent, then packs its pairs into one queue entry; the shorter
 * overloads end in the vector one.
 */
#include "online/analytics/PlayfabAnalytics.h"

#include "core/logging/CustomLogger.h"
#include "online/services/Consent.h"

namespace tickle {

void PlayfabAnalytics::LogEvent(const std::string& eventName) {
  LogEvent(eventName, Pair(std::string(), std::string()));
}

void PlayfabAnalytics::LogEvent(const std::string& eventName, const Pair& pair) {
  LogEvent(eventName, std::vector<Pair>{pair});
}

void PlayfabAnalytics::LogEvent(const std::string& eventName, const std::vector<Pair>& pairs) {
  // Consent comes first, so a refused event is dropped without a log line, even when no storage is
  // set.
  if (!Consent::Allows("PlayfabAnalytics", eventName)) return;
  if (!storage) {
    CustomLogger::LogError("PlayfabAnalytics", "LogEvent failed, cuz 'storage' is null!");
    return;
  }
  AnalyticsData data(eventName);
  for (const Pair& p : pairs) data.AddEventData(p.First(), p.Second());
  storage->PushToStorage(std::move(data));
}

}  // namespace tickle
