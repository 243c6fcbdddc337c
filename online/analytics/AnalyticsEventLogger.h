#pragma once
// Game-design analytics: what the player does, in the game's own vocabulary, stored on the
// backend where the designers read it. Each operation records one `AnalyticsData` (an event name
// from `AnalyticsEventConfig` and its parameters) and hands it to `Record`, which a subclass
// implements (the batching logger queues it and sends batches to "saveAnalyticsData"). An
// operation without parameters records one pair whose name and value are both empty.

#include <cstdint>
#include <string>
#include <string_view>

#include "online/analytics/AnalyticsData.h"
#include "online/analytics/AnalyticsEventConfig.h"
#include "online/analytics/FirstEventHelpers.h"

namespace tickle {

class AnalyticsEventLogger {
 public:
  static constexpr std::string_view ZONE_NUMBER_PARAMETER_NAME = "zone_number";
  static constexpr std::string_view TIME_IN_SECONDS_PARAMETER_NAME = "time_in_seconds";
  static constexpr std::string_view ITEM_NAME_PARAMETER_NAME = "item_name";
  static constexpr std::string_view SKIP_REASON_PARAMETER_NAME = "skip_reason";

  // The helpers stay the caller's; they must outlive the logger. Any may be null.
  AnalyticsEventLogger(FirstEpisodeSelectHelper* firstEpisodeSelectHelper,
                       FirstMediaPurchaseHelper* firstMediaPurchaseHelper,
                       FirstEventTriggerHelper* firstEventTriggerHelper, AnalyticsEventConfig eventConfig)
      : firstEpisodeSelectHelper(firstEpisodeSelectHelper),
        firstMediaPurchaseHelper(firstMediaPurchaseHelper),
        firstEventTriggerHelper(firstEventTriggerHelper),
        eventConfig(std::move(eventConfig)) {}
  virtual ~AnalyticsEventLogger() = default;

  virtual void UserAgreementReadTimeLog(std::int32_t seconds);
  virtual void EpisodeSelected(std::int32_t episodeNumber);
  virtual void EnergyPanelClicked();
  virtual void SoftCurrencyPanelClicked();
  virtual void HardCurrencyPanelClicked();
  virtual void TutorialRepeat(const std::string& tutorialName);
  // ("currency_name", currency) first, then ("item_name", itemName).
  virtual void ItemPurchased(const std::string& itemName, const std::string& currency);
  virtual void TimeUntilFirstPurchase(std::int64_t seconds);
  virtual void ZoneSelected(std::int32_t zoneNumber);
  virtual void AdWasNotWatchedAfterProposal(const std::string& skipReason);
  virtual void GetFreeCoinsClicked();
  virtual void FreeplayLaunched();
  virtual void LogFreeplayPlaytime(std::int32_t seconds);
  virtual void LogLoginTypeSelectedType(const std::string& loginType);
  virtual void ShopButtonClicked();
  virtual void ShopCoinsClicked();
  virtual void ShopCrystalsClicked();
  virtual void ShopBestOfferClicked();

  const AnalyticsEventConfig& EventConfig() const { return eventConfig; }

 protected:
  // Takes one finished event.
  virtual void Record(AnalyticsData data) = 0;

  bool GetIsEpisodeFirstSelected(int episodeNumber) const;
  void SetEpisodeFirstSelected(int episodeNumber);
  bool GetIsMediaEverPurchased() const;
  void SetMediaEverPurchased();
  bool GetEventEverTriggered(std::string_view eventKey) const;
  void SetEventEverTriggered(std::string_view eventKey);

  FirstEpisodeSelectHelper* firstEpisodeSelectHelper;
  FirstMediaPurchaseHelper* firstMediaPurchaseHelper;
  FirstEventTriggerHelper* firstEventTriggerHelper;
  AnalyticsEventConfig eventConfig;

 private:
  void RecordOne(const std::string& name, std::string_view parameter, std::string value);
  void RecordEmpty(const std::string& name);
};

}  // namespace tickle
