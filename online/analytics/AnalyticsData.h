#pragma once
// One game-design analytics event as it is queued and sent to the backend: the event name and its
// (name, value) text pairs in the order they were added.

#include <string>
#include <vector>

#include "core/retry/CustomPair.h"
#include "engine/json/Json.h"

namespace tickle {

class AnalyticsData {
 public:
  AnalyticsData() = default;
  explicit AnalyticsData(std::string name) : analyticsName(std::move(name)) {}

  const std::string& AnalyticsName() const { return analyticsName; }
  void SetAnalyticsName(std::string name) { analyticsName = std::move(name); }
  const std::vector<CustomPair<std::string, std::string>>& EventData() const { return eventData; }
  void AddEventData(std::string name, std::string value) {
    eventData.emplace_back(std::move(name), std::move(value));
  }

  // The wire form: {"AnalyticsName": name, "EventData": [{"First": name, "Second": value}, ...]}.
  engine::json::Json ToJson() const;

 private:
  std::string analyticsName;
  std::vector<CustomPair<std::string, std::string>> eventData;
};

// A batch in its wire form: a JSON array of the events in order.
engine::json::Json AnalyticsBatchToJson(const std::vector<AnalyticsData>& batch);

}  // namespace tickle
