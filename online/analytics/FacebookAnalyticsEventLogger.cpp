/*
 * Sends spending, content-view and retention events to the social network's service. The public
 * operations choose a name and, where needed, a value and JSON parameters; `Send` then checks
 * consent, finds the service and picks the matching call. Retention events carry a name alone.
 */
#include "online/analytics/FacebookAnalyticsEventLogger.h"

#include <optional>

#include "core/logging/CustomLogger.h"
#include "online/services/Consent.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {

using services::analytics::Json;

// The two optionals keep "no value" distinct from a value of 0, which is still sent as a sum.
void Send(const std::string& event, std::optional<double> valueToSum = std::nullopt,
          std::optional<Json> parameters = std::nullopt) {
  if (!Consent::Allows("FacebookAnalyticsEventLogger", event)) return;
  auto social = ServiceClients::SocialAppEvents();
  if (!social) {
    CustomLogger::LogWarning("FacebookAnalyticsEventLogger",
                             "{0} dropped, cuz the social app-events service is not set up!", event);
    return;
  }
  // With neither extra, the name-only call is used. If just one is present, the fuller call is
  // made and missing parameters become an empty object.
  if (!valueToSum && !parameters)
    social->LogAppEvent(event);
  else
    social->LogAppEvent(event, valueToSum, parameters.value_or(Json::object()));
}

}  // namespace

void FacebookAnalyticsEventLogger::LogSpendCredits(float currencyCount, const std::string& itemId) {
  Send(std::string(kSpentCredits), currencyCount, Json{{"game_purchased_item", itemId}});
}

void FacebookAnalyticsEventLogger::LogSpendCrystals(float currencyCount, const std::string& itemId) {
  Send(std::string(kSpentCrystals), currencyCount, Json{{"game_purchased_item", itemId}});
}

void FacebookAnalyticsEventLogger::LogContentView(float valueToSum, const std::string& bundleId) {
  Json parameters = Json::object();
  // This parameter is a string holding JSON text, not a nested array.
  parameters["fb_content"] = CreateFB_CONTENT(bundleId);
  parameters["fb_content_type"] = "product";
  Send(std::string(kContentView), valueToSum, parameters);
}

// Tests run from the highest threshold down and the first match wins, so day 30 fails 34, passes
// 27 and gives d28. In ascending order every day from 1 up would give d2. Days between thresholds
// share a name: 6 to 12 all give d7.
std::string FacebookAnalyticsEventLogger::ReturnRetentionEventName(int day) {
  if (day >= 34) return "fb_mobile_d35_retention";
  if (day >= 27) return "fb_mobile_d28_retention";
  if (day >= 20) return "fb_mobile_d21_retention";
  if (day >= 13) return "fb_mobile_d14_retention";
  if (day >= 6) return "fb_mobile_d7_retention";
  if (day >= 1) return "fb_mobile_d2_retention";
  return {};
}

void FacebookAnalyticsEventLogger::LogReturnRetention(int day) {
  std::string name = ReturnRetentionEventName(day);
  // An empty name means no milestone has been reached, so `Send` is skipped.
  if (!name.empty()) Send(name);
}

// Puts any day straight into the name with no range check: day 3 gives
// "fb_mobile_d3_full_retention".
void FacebookAnalyticsEventLogger::LogFullRetention(int day) {
  Send("fb_mobile_d" + std::to_string(day) + "_full_retention");
}

std::string FacebookAnalyticsEventLogger::CreateFB_CONTENT(const std::string& bundleId) {
  // The id is quoted and escaped as a JSON string, so any id keeps the text valid JSON.
  return "[{\"id\": " + Json(bundleId).dump() + ", \"quantity\": 1}]";
}

}  // namespace tickle
