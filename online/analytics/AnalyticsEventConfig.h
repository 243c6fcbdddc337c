/*
 * Holds the text that each analytics event is recorded under, so calling code picks an event by
 * field and the wording can change without touching that code. A default-constructed record is
 * complete, because each field carries its own default. `AnalyticsEventLogger` keeps a record by
 * value and reads names through the getters while it builds an event; `JsonFields` ties each field
 * to its key in a configuration file. A new name therefore needs three additions: the field, its
 * getter and its `JsonFields` entry.
 */
#pragma once
// The names of the game-design analytics events, one per field. They are configuration: any
// distinct names serve; the defaults below are ours, and a configuration file may replace them
// (the record maps by field name).

#include <string>
#include <tuple>

#include "engine/json/Json.h"

namespace tickle {

struct AnalyticsEventConfig {
  // The text becomes the `AnalyticsName` of the recorded event, so changing a default renames the
  // event wherever no configuration replaces it. Nothing here checks that the names differ: two
  // fields with equal text give events that cannot be told apart by name.
  std::string adsNotWatchedAfterProposal = "ads_not_watched_after_proposal";
  std::string itemPurchase = "item_purchase";
  std::string energyPanelClicked = "energy_panel_clicked";
  std::string hardCurrencyPanelClicked = "hard_currency_panel_clicked";
  std::string softCurrencyPanelClicked = "soft_currency_panel_clicked";
  std::string firstEpisodeSelect = "first_episode_select";  // read by no event
  std::string episodeSelect = "episode_select";
  std::string timeUntilFirstPurchase = "time_until_first_purchase";
  std::string tutorialRepeat = "tutorial_repeat";
  std::string userAgreementReadTime = "user_agreement_read_time";
  std::string zoneSelected = "zone_selected";
  std::string getFreeCoinsClicked = "get_free_coins_clicked";
  // The field and its JSON key share the spelling `freeplayLaunced`, while the getter and the
  // default text use "launched". A configuration file has to use the field's spelling.
  std::string freeplayLaunced = "freeplay_launched";
  std::string freeplayPlayTime = "freeplay_play_time";
  std::string loginType = "login_type";
  std::string shopClicked = "shop_clicked";
  std::string shopCoinsClicked = "shop_coins_clicked";
  std::string shopCrystalsClicked = "shop_crystals_clicked";
  std::string shopBestOffferClicked = "shop_best_offer_clicked";

  // The getters return references into this record, so a result is valid only as long as the
  // record lives and shows later changes to the field.
  const std::string& AdsNotWatchedAfterProposal() const { return adsNotWatchedAfterProposal; }
  const std::string& ItemPurchase() const { return itemPurchase; }
  const std::string& EnergyPanelClicked() const { return energyPanelClicked; }
  const std::string& HardCurrencyPanelClicked() const { return hardCurrencyPanelClicked; }
  const std::string& SoftCurrencyPanelClicked() const { return softCurrencyPanelClicked; }
  const std::string& FirstEpisodeSelect() const { return firstEpisodeSelect; }
  const std::string& EpisodeSelect() const { return episodeSelect; }
  const std::string& TimeUntilFirstPurchase() const { return timeUntilFirstPurchase; }
  const std::string& TutorialRepeat() const { return tutorialRepeat; }
  const std::string& UserAgreementReadTime() const { return userAgreementReadTime; }
  const std::string& ZoneSelected() const { return zoneSelected; }
  const std::string& GetFreeCoinsClicked() const { return getFreeCoinsClicked; }
  const std::string& FreeplayLaunched() const { return freeplayLaunced; }
  const std::string& FreeplayPlayTime() const { return freeplayPlayTime; }
  const std::string& LoginType() const { return loginType; }
  const std::string& ShopClicked() const { return shopClicked; }
  const std::string& ShopCoinsClicked() const { return shopCoinsClicked; }
  const std::string& ShopCrystalsClicked() const { return shopCrystalsClicked; }
  const std::string& ShopBestOffferClicked() const { return shopBestOffferClicked; }

  // The tuple holds keys and member pointers but no values, so one list serves every instance and
  // none is needed to build it.
  static auto JsonFields() {
    using engine::json::Field;
    using T = AnalyticsEventConfig;
    // The keys are literals, independent of the C++ names. Renaming a member leaves the file
    // format alone, but changing a key stops existing files from matching it.
    return std::tuple{Field("adsNotWatchedAfterProposal", &T::adsNotWatchedAfterProposal),
                      Field("itemPurchase", &T::itemPurchase),
                      Field("energyPanelClicked", &T::energyPanelClicked),
                      Field("hardCurrencyPanelClicked", &T::hardCurrencyPanelClicked),
                      Field("softCurrencyPanelClicked", &T::softCurrencyPanelClicked),
                      Field("firstEpisodeSelect", &T::firstEpisodeSelect),
                      Field("episodeSelect", &T::episodeSelect),
                      Field("timeUntilFirstPurchase", &T::timeUntilFirstPurchase),
                      Field("tutorialRepeat", &T::tutorialRepeat),
                      Field("userAgreementReadTime", &T::userAgreementReadTime),
                      Field("zoneSelected", &T::zoneSelected),
                      Field("getFreeCoinsClicked", &T::getFreeCoinsClicked),
                      Field("freeplayLaunced", &T::freeplayLaunced),
                      Field("freeplayPlayTime", &T::freeplayPlayTime),
                      Field("loginType", &T::loginType),
                      Field("shopClicked", &T::shopClicked),
                      Field("shopCoinsClicked", &T::shopCoinsClicked),
                      Field("shopCrystalsClicked", &T::shopCrystalsClicked),
                      Field("shopBestOffferClicked", &T::shopBestOffferClicked)};
  }
};

}  // namespace tickle
