#pragma once
// App events of the social network's service (`ServiceClients::SocialAppEvents`): spending,
// content views and day-N retention. Without a service the event is dropped with a warning.

#include <string>
#include <string_view>

namespace tickle {

class FacebookAnalyticsEventLogger {
 public:
  static constexpr std::string_view kSpentCredits = "fb_mobile_spent_credits";
  static constexpr std::string_view kSpentCrystals = "fb_mobile_spent_crystals";
  static constexpr std::string_view kContentView = "fb_mobile_content_view";

  // Value to sum: the count; parameter "game_purchased_item": the id.
  void LogSpendCredits(float currencyCount, const std::string& itemId);
  void LogSpendCrystals(float currencyCount, const std::string& itemId);
  // Value to sum: the value; "fb_content": CreateFB_CONTENT(bundleId), "fb_content_type": "product".
  void LogContentView(float valueToSum, const std::string& bundleId);
  // The first milestone the day reaches: 34 "fb_mobile_d35_retention", 27 d28, 20 d21, 13 d14,
  // 6 d7, 1 d2; day 0 or less sends nothing. No value, no parameters.
  void LogReturnRetention(int day);
  // "fb_mobile_d" + day + "_full_retention"; no value, no parameters.
  void LogFullRetention(int day);

  // The event LogReturnRetention sends for `day`; empty for none.
  static std::string ReturnRetentionEventName(int day);
  // [{"id": "<bundleId>", "quantity": 1}]: one space after each colon and after the comma.
  static std::string CreateFB_CONTENT(const std::string& bundleId);
};

}  // namespace tickle
