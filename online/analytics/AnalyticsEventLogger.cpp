/*
 * Turns each game action into one named event with text parameters and passes it to the subclass
 * through `Record`. Most operations go through `RecordOne`, or through `RecordEmpty` when there is
 * nothing to report; a purchase has two parameters and builds its event itself. The first-time
 * queries and setters at the end are separate from this path: they forward to the optional
 * helpers, and no operation here calls them.
 */
#include "online/analytics/AnalyticsEventLogger.h"

namespace tickle {

// Copies the name and parameter into the event, so neither has to outlive the call even if
// `Record` queues it. With the default names, `EpisodeSelected(3)` arrives as "episode_select"
// with the pair ("episode_number", "3").
void AnalyticsEventLogger::RecordOne(const std::string& name, std::string_view parameter, std::string value) {
  AnalyticsData data(name);
  data.AddEventData(std::string(parameter), std::move(value));
  Record(std::move(data));
}

// Passing through `RecordOne` gives parameterless events the same one-pair shape as the others.
void AnalyticsEventLogger::RecordEmpty(const std::string& name) { RecordOne(name, "", ""); }

void AnalyticsEventLogger::UserAgreementReadTimeLog(std::int32_t seconds) {
  RecordOne(eventConfig.UserAgreementReadTime(), TIME_IN_SECONDS_PARAMETER_NAME, std::to_string(seconds));
}

void AnalyticsEventLogger::EpisodeSelected(std::int32_t episodeNumber) {
  RecordOne(eventConfig.EpisodeSelect(), "episode_number", std::to_string(episodeNumber));
}

void AnalyticsEventLogger::EnergyPanelClicked() { RecordEmpty(eventConfig.EnergyPanelClicked()); }
void AnalyticsEventLogger::SoftCurrencyPanelClicked() { RecordEmpty(eventConfig.SoftCurrencyPanelClicked()); }
void AnalyticsEventLogger::HardCurrencyPanelClicked() { RecordEmpty(eventConfig.HardCurrencyPanelClicked()); }

void AnalyticsEventLogger::TutorialRepeat(const std::string& tutorialName) {
  RecordOne(eventConfig.TutorialRepeat(), "tutorial_type", tutorialName);
}

void AnalyticsEventLogger::ItemPurchased(const std::string& itemName, const std::string& currency) {
  // Pairs keep the order in which they are added, so swapping these two calls would change the
  // stored event.
  AnalyticsData data(eventConfig.ItemPurchase());
  data.AddEventData("currency_name", currency);
  data.AddEventData(std::string(ITEM_NAME_PARAMETER_NAME), itemName);
  Record(std::move(data));
}

// Takes 64 bits where the other durations take 32; `std::to_string` writes either in full as
// decimal text.
void AnalyticsEventLogger::TimeUntilFirstPurchase(std::int64_t seconds) {
  RecordOne(eventConfig.TimeUntilFirstPurchase(), TIME_IN_SECONDS_PARAMETER_NAME, std::to_string(seconds));
}

void AnalyticsEventLogger::ZoneSelected(std::int32_t zoneNumber) {
  RecordOne(eventConfig.ZoneSelected(), ZONE_NUMBER_PARAMETER_NAME, std::to_string(zoneNumber));
}

void AnalyticsEventLogger::AdWasNotWatchedAfterProposal(const std::string& skipReason) {
  RecordOne(eventConfig.AdsNotWatchedAfterProposal(), SKIP_REASON_PARAMETER_NAME, skipReason);
}

void AnalyticsEventLogger::GetFreeCoinsClicked() { RecordEmpty(eventConfig.GetFreeCoinsClicked()); }
void AnalyticsEventLogger::FreeplayLaunched() { RecordEmpty(eventConfig.FreeplayLaunched()); }

void AnalyticsEventLogger::LogFreeplayPlaytime(std::int32_t seconds) {
  RecordOne(eventConfig.FreeplayPlayTime(), TIME_IN_SECONDS_PARAMETER_NAME, std::to_string(seconds));
}

void AnalyticsEventLogger::LogLoginTypeSelectedType(const std::string& loginType) {
  // This parameter name has a capital and a space, unlike the snake_case names above.
  RecordOne(eventConfig.LoginType(), "Login type", loginType);
}

void AnalyticsEventLogger::ShopButtonClicked() { RecordEmpty(eventConfig.ShopClicked()); }
void AnalyticsEventLogger::ShopCoinsClicked() { RecordEmpty(eventConfig.ShopCoinsClicked()); }
void AnalyticsEventLogger::ShopCrystalsClicked() { RecordEmpty(eventConfig.ShopCrystalsClicked()); }
void AnalyticsEventLogger::ShopBestOfferClicked() { RecordEmpty(eventConfig.ShopBestOffferClicked()); }

// True means the episode has been marked already, not that this is its first selection. Asking
// does not mark it, so a caller checks first and then calls `SetEpisodeFirstSelected`. Without a
// helper the answer stays false.
bool AnalyticsEventLogger::GetIsEpisodeFirstSelected(int episodeNumber) const {
  return firstEpisodeSelectHelper && firstEpisodeSelectHelper->IsEpisodeFirstSelect(episodeNumber);
}
void AnalyticsEventLogger::SetEpisodeFirstSelected(int episodeNumber) {
  if (firstEpisodeSelectHelper) firstEpisodeSelectHelper->SetEpisodeFirstSelect(episodeNumber);
}
bool AnalyticsEventLogger::GetIsMediaEverPurchased() const {
  return firstMediaPurchaseHelper && firstMediaPurchaseHelper->IsFirstPurchase();
}
// Without a helper the mark is dropped silently, and `GetIsMediaEverPurchased` goes on returning
// false.
void AnalyticsEventLogger::SetMediaEverPurchased() {
  if (firstMediaPurchaseHelper) firstMediaPurchaseHelper->SetFirstPurchase();
}
// Follows the same rule for a key chosen by the caller: true once `SetEventEverTriggered` has
// stored that key.
bool AnalyticsEventLogger::GetEventEverTriggered(std::string_view eventKey) const {
  return firstEventTriggerHelper && firstEventTriggerHelper->IsFirstTrigger(eventKey);
}
void AnalyticsEventLogger::SetEventEverTriggered(std::string_view eventKey) {
  if (firstEventTriggerHelper) firstEventTriggerHelper->SetEventTriggered(eventKey);
}

}  // namespace tickle
