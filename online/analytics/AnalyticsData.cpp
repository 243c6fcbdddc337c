/*
 * Turns queued events into JSON, one object per event, with pairs and events kept in their stored
 * order.
 */
#include "online/analytics/AnalyticsData.h"

namespace tickle {

engine::json::Json AnalyticsData::ToJson() const {
  using engine::json::Json;
  // Starting from an explicit array makes an event without pairs give [] rather than null.
  Json pairs = Json::array();
  for (const auto& pair : eventData) {
    Json p = Json::object();
    p["First"] = pair.First();
    p["Second"] = pair.Second();
    pairs.push_back(std::move(p));
  }
  Json out = Json::object();
  out["AnalyticsName"] = analyticsName;
  out["EventData"] = std::move(pairs);
  return out;
}

engine::json::Json AnalyticsBatchToJson(const std::vector<AnalyticsData>& batch) {
  engine::json::Json out = engine::json::Json::array();
  for (const auto& data : batch) out.push_back(data.ToJson());
  return out;
}

}  // namespace tickle
