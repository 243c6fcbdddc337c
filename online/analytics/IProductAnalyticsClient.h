#pragma once
// The product-analytics service as the game sees it: one client per process that takes named
// events with ordered, typed properties. Delivery, batching and retries are the service's.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tickle {

using AnalyticsPropertyValue = std::variant<std::int32_t, float, std::string>;
// Properties in the order they were added.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsPropertyValue>>;

class IProductAnalyticsClient {
 public:
  virtual ~IProductAnalyticsClient() = default;
  // The service's event endpoint (a base address).
  virtual void SetServerUrl(const std::string& url) = 0;
  // The client's own diagnostic logging.
  virtual void SetLogging(bool enabled) = 0;
  virtual void Init(const std::string& apiKey) = 0;
  virtual void LogEvent(const std::string& eventName, const AnalyticsProperties& properties) = 0;
};

}  // namespace tickle
