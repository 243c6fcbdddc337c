/*
 * Formats spending, content views, episodes and tutorials as text pairs and hands them to the
 * attribution service. Every public operation ends in `Send`, which applies the consent check and
 * then looks up the service for that call, so no service handle is stored here.
 */
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"

#include <utility>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "engine/text/Format.h"
#include "online/services/Consent.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Consent is tested first, so a refused event never reaches the service lookup or its warning. A
// dropped event is not queued or retried.
void Send(std::string_view event, const Values& values) {
  if (!Consent::Allows("AppsFlyerAnalyticsEventLogger", event)) return;
  auto attribution = ServiceClients::Attribution();
  if (!attribution) {
    CustomLogger::LogWarning("AppsFlyerAnalyticsEventLogger",
                             "{0} dropped, cuz the attribution service is not set up!", event);
    return;
  }
  attribution->SendEvent(std::string(event), values);
}

// Gives the three amount events one layout: 150 and "pack" become ("af_price", "150") and
// ("af_content_id", "pack").
Values PriceAndId(float amount, const std::string& id) {
  return {{"af_price", engine::ToText(amount)}, {"af_content_id", id}};
}

}  // namespace

void AppsFlyerAnalyticsEventLogger::LogSpendCredits(float currencyCount, const std::string& bundleId) {
  Send(kSpendCredits, PriceAndId(currencyCount, bundleId));
}

void AppsFlyerAnalyticsEventLogger::LogSpendCrystals(float currencyCount, const std::string& bundleId) {
  Send(kSpendCrystals, PriceAndId(currencyCount, bundleId));
}

void AppsFlyerAnalyticsEventLogger::LogContentView(float valueToSum, const std::string& bundleId) {
  // The value to sum travels as "af_price", just like a spent amount.
  Send(kContentView, PriceAndId(valueToSum, bundleId));
}

void AppsFlyerAnalyticsEventLogger::LogEpisodeAchived(int episodNumber, bool hasBought) {
  // Episode 3, already bought, gives "3" and "True"; the flag is capitalised text, not a JSON
  // boolean.
  Send(kEpisodeAchived, {{"episode_number", std::to_string(episodNumber)},
                         {"episode_has_been_bought", hasBought ? "True" : "False"}});
}

void AppsFlyerAnalyticsEventLogger::LogTutorialComplete(GameMode gameMode) {
  const char* type = gameMode == GameMode::Tickle    ? "tickle"
                     : gameMode == GameMode::Explore ? "explore"
                                                     : nullptr;
  // Null marks a mode without an event. Returning here matters, since building a `std::string`
  // from a null pointer is undefined.
  if (!type) return;
  Send(kTutorialCompletion, {{"game_tutorial_type", type}});
}

}  // namespace tickle
