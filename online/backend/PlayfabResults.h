/*
 * Describes the shape of the backend's answers as plain structs that double as their own JSON
 * schema. A record's static JsonFields() returns a tuple pairing key names with member pointers,
 * and the JSON reader fills the members through it. Answer records build that tuple with
 * WithErrorFields, while element records return a bare tuple and reach the client nested inside an
 * answer. A new field therefore needs both a member and an entry in the tuple; with the member
 * alone it would keep its default. Since absent keys are not errors, callers should look at the
 * error fields before trusting a zero or a false.
 */
#pragma once
// The typed records into which the answers of the backend's server functions are read. Each
// answer record derives from `PlayfabCommunicationError`, whose three fields travel in the same
// JSON object. Keys map to the fields of exactly the same name; a key that is absent (or null)
// leaves the field at the default given here, unknown keys are ignored, and a value of the wrong
// type fails the whole read. Element records (days, episodes, items, bundles) carry no error
// fields. Arrays are empty and nested records absent by default.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Json.h"
#include "online/backend/PlayfabCommunicationError.h"

namespace tickle {

namespace results_detail {
// The error fields of the base, then the record's own.
template <class... Fields>
auto WithErrorFields(Fields... own) {
  // The result type is deduced from the arguments, so this definition has to stand in the header
  // ahead of the records that call it.
  return std::tuple_cat(PlayfabCommunicationError::JsonFields(), std::tuple{own...});
}
}  // namespace results_detail

// ---- Energy (also the payload of "EnergyBalanceRecieved") ----

struct EnergyResult : PlayfabCommunicationError {
  // An answer without these keys reads as 0 of 0 energy, which looks the same as a real zero.
  std::int32_t currentEnergyCount = 0;
  std::int32_t maximumEnergyCount = 0;
  std::int64_t timeUntilNextRecharge = 0;  // seconds until the next unit comes back

  // The accessors return the stored values as they came; nothing limits the current count to the
  // maximum.
  std::int32_t CurrentEnergyCount() const { return currentEnergyCount; }
  std::int32_t MaximumEnergyCount() const { return maximumEnergyCount; }
  std::int64_t TimeUntilNextRecharge() const { return timeUntilNextRecharge; }

  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("currentEnergyCount", &EnergyResult::currentEnergyCount),
        engine::json::Field("maximumEnergyCount", &EnergyResult::maximumEnergyCount),
        engine::json::Field("timeUntilNextRecharge", &EnergyResult::timeUntilNextRecharge));
  }
};

// The player's energy inside the ad-reward answer. `RechargeTimeLeft` is a time span written
// "[d.]hh:mm:ss", kept as its text.
struct PlayerEnergyModel {
  // The capitalised names are the keys of this object and differ from those of EnergyResult, so
  // the two types can't stand in for each other when reading.
  std::int32_t MaxEnergyCount = 0;
  std::int32_t CurrentEnergyCount = 0;
  // "1.02:30:00" means one day, two hours and thirty minutes, or 95400 seconds. It has to be
  // parsed before it can be compared with EnergyResult's timeUntilNextRecharge, and it is empty
  // when the key is absent.
  std::string RechargeTimeLeft;

  static auto JsonFields() {
    return std::tuple{engine::json::Field("MaxEnergyCount", &PlayerEnergyModel::MaxEnergyCount),
                      engine::json::Field("CurrentEnergyCount", &PlayerEnergyModel::CurrentEnergyCount),
                      engine::json::Field("RechargeTimeLeft", &PlayerEnergyModel::RechargeTimeLeft)};
  }
};

// ---- Game control ----

// "startLevel"
struct GameStartModel : PlayfabCommunicationError {
  // Stays false when the answer holds only error fields, so a failed call reads as a game that did
  // not start.
  bool wasGameStarted = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("wasGameStarted", &GameStartModel::wasGameStarted));
  }
};

// "tickleGameEndCalculations"
struct TickleEndGameModel : PlayfabCommunicationError {
  // The default counts as a loss too, so check the error fields first, or a failed call will be
  // shown as a lost game.
  std::int32_t starsCount = 0;  // 0 or less: the game is lost
  std::int32_t pointsCount = 0;
  std::int32_t coinsCount = 0;
  // A remaining amount and not a difference: it replaces the displayed energy and is not
  // subtracted from it.
  std::int32_t energyCount = 0;  // energy left after the game
  bool isGameExplored = false;
  std::int32_t skipPrice = 0;  // crystals
  // Comes as its own key and is not derived from starsCount here; the same holds for isFirstWin.
  bool isLevelCompleted = false;
  bool isFirstWin = false;
  static auto JsonFields() {
    using T = TickleEndGameModel;
    return results_detail::WithErrorFields(engine::json::Field("starsCount", &T::starsCount),
                                           engine::json::Field("pointsCount", &T::pointsCount),
                                           engine::json::Field("coinsCount", &T::coinsCount),
                                           engine::json::Field("energyCount", &T::energyCount),
                                           engine::json::Field("isGameExplored", &T::isGameExplored),
                                           engine::json::Field("skipPrice", &T::skipPrice),
                                           engine::json::Field("isLevelCompleted", &T::isLevelCompleted),
                                           engine::json::Field("isFirstWin", &T::isFirstWin));
  }
};

// "exploreGameEndCalculations"
struct ExploreEndGameModel : PlayfabCommunicationError {
  // TickleEndGameModel spells its similar flag isGameExplored. Keys match by exact name, so
  // unifying the two names would leave one of them unread.
  bool wasGameExplored = false;
  std::int32_t skipPrice = 0;
  std::int32_t easyStarsCount = 0;
  static auto JsonFields() {
    using T = ExploreEndGameModel;
    return results_detail::WithErrorFields(engine::json::Field("wasGameExplored", &T::wasGameExplored),
                                           engine::json::Field("skipPrice", &T::skipPrice),
                                           engine::json::Field("easyStarsCount", &T::easyStarsCount));
  }
};

// "refillEnergy"
struct EnergyRefillResult : PlayfabCommunicationError {
  // The maximum is called maxEnergyCount here but maximumEnergyCount in EnergyResult. Reading this
  // answer into an EnergyResult would succeed, yet leave its maximum at 0, because the unknown key
  // is ignored.
  std::int32_t currentEnergyCount = 0;
  std::int32_t maxEnergyCount = 0;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("currentEnergyCount", &EnergyRefillResult::currentEnergyCount),
        engine::json::Field("maxEnergyCount", &EnergyRefillResult::maxEnergyCount));
  }
};

// "extendEnergyLevel"
struct EnergyExpandResult : PlayfabCommunicationError {
  // Has the same fields as EnergyRefillResult but is an unrelated type, so the compiler rejects a
  // handler of one being given the other.
  std::int32_t currentEnergyCount = 0;
  std::int32_t maxEnergyCount = 0;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("currentEnergyCount", &EnergyExpandResult::currentEnergyCount),
        engine::json::Field("maxEnergyCount", &EnergyExpandResult::maxEnergyCount));
  }
};

// "initializeUserData"
struct InitializeUserDataResult : PlayfabCommunicationError {
  // A JSON boolean here, whereas SaveUserAnalyticsResult has a text under the same key; the two
  // declarations are not interchangeable.
  bool isSuccess = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("isSuccess", &InitializeUserDataResult::isSuccess));
  }
};

// ---- Player data and economy ----

// "skipLevel"
struct SkipResult : PlayfabCommunicationError {
  // False covers both a refused skip and an answer without the key; the error fields help to tell
  // them apart.
  bool isSuccess = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(engine::json::Field("isSuccess", &SkipResult::isSuccess));
  }
};

// "spendEnergyFreeplay"
struct SpendEnergyFreeplayResult : PlayfabCommunicationError {
  std::int32_t energyLeft = 0;
  // Use this flag to decide whether play goes on, and not energyLeft, whose 0 may also mean that
  // the key was absent.
  bool canContinue = false;  // false: not enough energy
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("energyLeft", &SpendEnergyFreeplayResult::energyLeft),
        engine::json::Field("canContinue", &SpendEnergyFreeplayResult::canContinue));
  }
};

// "getStarsInfo"
struct StarsData : PlayfabCommunicationError {
  // Episode n is at index n - 1, so episode 3 is element 2. Check the size first, since the array
  // is empty by default and nothing here ties its length to the number of episodes.
  std::vector<std::int32_t> episodesStars;  // element 0 is episode 1
  // Read from its own key and not added up here: stars of {3, 5} without a starsSum key leave this
  // at 0, not 8.
  std::int32_t starsSum = 0;
  static auto JsonFields() {
    return results_detail::WithErrorFields(engine::json::Field("episodesStars", &StarsData::episodesStars),
                                           engine::json::Field("starsSum", &StarsData::starsSum));
  }
};

// Carries no error fields because it is nested in EpisodeInfoModel, whose enclosing answer reports
// the errors.
struct CollectionDataModel {
  bool isCollectionOpened = false;
  std::int32_t collectionPrice = 0;  // crystals
  std::string collectionItemId;
  static auto JsonFields() {
    using T = CollectionDataModel;
    return std::tuple{engine::json::Field("isCollectionOpened", &T::isCollectionOpened),
                      engine::json::Field("collectionPrice", &T::collectionPrice),
                      engine::json::Field("collectionItemId", &T::collectionItemId)};
  }
};

// The underlying type is fixed, so a value such as 3 can be held without being one of the
// enumerators; a switch over it should have a default branch.
enum class MediaType : std::int32_t { None = 0, Image = 1, Video = 2 };

struct MediaItemInfo {
  bool isOpened = false;
  tickle::MediaType mediaType = MediaType::None;
  // In coins, unlike CollectionDataModel's collectionPrice, so the two must be charged and shown
  // against different balances.
  std::int32_t price = 0;  // coins
  std::string itemId;
  std::string assetName;
  std::string previewName;                  // file name with its extension
  // Left out of JsonFields on purpose: it is false after a read until client code sets it, and a
  // key of this name in the answer would be ignored.
  bool isEpisodeOfThisMediaOpened = false;  // client side only; not part of the answer
  static auto JsonFields() {
    using T = MediaItemInfo;
    return std::tuple{
        engine::json::Field("isOpened", &T::isOpened),   engine::json::Field("mediaType", &T::mediaType),
        engine::json::Field("price", &T::price),         engine::json::Field("itemId", &T::itemId),
        engine::json::Field("assetName", &T::assetName), engine::json::Field("previewName", &T::previewName)};
  }
};

struct EpisodeInfoModel {
  std::int32_t episodeNumber = 0;
  bool isEpisodeOpened = false;
  // The maximum defaults to 0, so test it before dividing to get a fraction for a progress bar.
  std::int32_t currentProgressValue = 0;
  std::int32_t maximumProgressValue = 0;
  std::int32_t starsToOpenEpisode = 0;
  // Absent is not the same as closed: without the key there is no collection data at all, while a
  // present record may have isCollectionOpened false. Test it before dereferencing.
  std::optional<CollectionDataModel> collectionData;
  std::vector<MediaItemInfo> mediaData;  // display order
  static auto JsonFields() {
    using T = EpisodeInfoModel;
    return std::tuple{engine::json::Field("episodeNumber", &T::episodeNumber),
                      engine::json::Field("isEpisodeOpened", &T::isEpisodeOpened),
                      engine::json::Field("currentProgressValue", &T::currentProgressValue),
                      engine::json::Field("maximumProgressValue", &T::maximumProgressValue),
                      engine::json::Field("starsToOpenEpisode", &T::starsToOpenEpisode),
                      engine::json::Field("collectionData", &T::collectionData),
                      engine::json::Field("mediaData", &T::mediaData)};
  }
};

// "getMainMenuEpisodesInfo"
struct EpisodesInfoModels : PlayfabCommunicationError {
  std::vector<EpisodeInfoModel> episodesModel;
  // Returns a reference into this record, which is valid only while the record lives; copy the
  // vector if it has to outlast the answer.
  const std::vector<EpisodeInfoModel>& EpisodesInfoModel() const { return episodesModel; }
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("episodesModel", &EpisodesInfoModels::episodesModel));
  }
};

struct GirlItemInfo {
  // "E2Z1I3" is item 3 of area 1 in episode 2.
  std::string itemId;  // "E<episode>Z<area>I<item>"
  std::int32_t easyStarsCount = 0;
  std::int32_t hardStarsCount = 0;
  bool isItemAvailable = false;
  bool isExplored = false;
  // A star count and not a fraction, despite the name; the hard counterpart works the same way.
  std::int32_t StarsEasyProgress() const { return easyStarsCount; }
  std::int32_t StarsHardProgress() const { return hardStarsCount; }
  static auto JsonFields() {
    using T = GirlItemInfo;
    return std::tuple{engine::json::Field("itemId", &T::itemId),
                      engine::json::Field("easyStarsCount", &T::easyStarsCount),
                      engine::json::Field("hardStarsCount", &T::hardStarsCount),
                      engine::json::Field("isItemAvailable", &T::isItemAvailable),
                      engine::json::Field("isExplored", &T::isExplored)};
  }
};

struct SuperItemData {
  // Kept as text so that a malformed number does not fail the read of the whole answer;
  // ItemNumber() converts it on request.
  std::string videoInBundleName;  // the special item's number as decimal text
  std::string videoBundleName;    // the special item's id
  // `videoInBundleName` as a number; -1 when it is not a decimal number.
  int ItemNumber() const;
  // The id lives in videoBundleName, so callers should use this accessor and not the similarly
  // named videoInBundleName.
  const std::string& ItemId() const { return videoBundleName; }
  static auto JsonFields() {
    return std::tuple{engine::json::Field("videoInBundleName", &SuperItemData::videoInBundleName),
                      engine::json::Field("videoBundleName", &SuperItemData::videoBundleName)};
  }
};

// "getGirlSceneEpisodeInfo"
struct EpisodeAreasItemsInfoModel : PlayfabCommunicationError {
  // The area is given by which array an item is in, and GirlItemInfo has no separate field for it.
  // A further area would need a new member and its own key below.
  std::vector<GirlItemInfo> area1Items;
  std::vector<GirlItemInfo> area2Items;
  std::vector<GirlItemInfo> area3Items;
  std::vector<GirlItemInfo> area4Items;
  // Empty when the answer names no special item, so check before taking the first element.
  std::vector<SuperItemData> superItemData;
  static auto JsonFields() {
    using T = EpisodeAreasItemsInfoModel;
    return results_detail::WithErrorFields(
        engine::json::Field("area1Items", &T::area1Items), engine::json::Field("area2Items", &T::area2Items),
        engine::json::Field("area3Items", &T::area3Items), engine::json::Field("area4Items", &T::area4Items),
        engine::json::Field("superItemData", &T::superItemData));
  }
};

struct CatalogItemData {
  std::string itemId;
  std::string itemName;
  // Prices in two currencies, both 0 by default, so a 0 can't be told from a price the answer left
  // out.
  std::int32_t itemPriceHardCurrency = 0;
  std::int32_t itemPriceSoftCurrency = 0;
  static auto JsonFields() {
    using T = CatalogItemData;
    return std::tuple{engine::json::Field("itemId", &T::itemId),
                      engine::json::Field("itemName", &T::itemName),
                      engine::json::Field("itemPriceHardCurrency", &T::itemPriceHardCurrency),
                      engine::json::Field("itemPriceSoftCurrency", &T::itemPriceSoftCurrency)};
  }
};

// "getCatalogItems"
struct CatalogItemsData : PlayfabCommunicationError {
  std::vector<CatalogItemData> itemsData;
  static auto JsonFields() {
    return results_detail::WithErrorFields(engine::json::Field("itemsData", &CatalogItemsData::itemsData));
  }
};

// "purchaseItem"
struct ItemPurchaseResult : PlayfabCommunicationError {
  // Stays false if the key is absent, so goods are not handed out on the strength of an incomplete
  // answer.
  bool wasItemPurchased = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("wasItemPurchased", &ItemPurchaseResult::wasItemPurchased));
  }
};

struct ShopBundleDataModel {
  std::string currencyCode;
  std::string bundleId;
  // Empty when the key is absent, so code that branches on it needs a case for neither text.
  std::string bundleType;  // "coins" or "crystals"
  // A float holds a price such as 4.99 only approximately; round it for display and don't compare
  // it for equality.
  float price = 0;
  std::int32_t discount = 0;  // percent
  std::int32_t currencyCount = 0;
  static auto JsonFields() {
    using T = ShopBundleDataModel;
    return std::tuple{engine::json::Field("currencyCode", &T::currencyCode),
                      engine::json::Field("bundleId", &T::bundleId),
                      engine::json::Field("bundleType", &T::bundleType),
                      engine::json::Field("price", &T::price),
                      engine::json::Field("discount", &T::discount),
                      engine::json::Field("currencyCount", &T::currencyCount)};
  }
};

// "getShopDataModel"
struct ShopDataModel : PlayfabCommunicationError {
  std::vector<ShopBundleDataModel> coinsBundlesDataModels;
  std::vector<ShopBundleDataModel> crystalsBundlesDataModels;
  // Ids only, not bundles: find the matching bundleId in the two lists above, and allow for an id
  // that is in neither.
  std::vector<std::string> bestOffersBundlesIDs;
  static auto JsonFields() {
    using T = ShopDataModel;
    return results_detail::WithErrorFields(
        engine::json::Field("coinsBundlesDataModels", &T::coinsBundlesDataModels),
        engine::json::Field("crystalsBundlesDataModels", &T::crystalsBundlesDataModels),
        engine::json::Field("bestOffersBundlesIDs", &T::bestOffersBundlesIDs));
  }
};

struct DailyRewardModel {
  // The three amounts are separate fields, so one day can grant several currencies at once.
  std::int32_t softCurrencyCount = 0;
  std::int32_t hardCurrencyCount = 0;
  std::int32_t energyCurrencyCount = 0;
  bool isTodaysReward = false;
  // The spelling "Recieved" is part of the JSON key. Correcting it on this side alone would stop
  // the key from matching and leave the flag false.
  bool wasRewardRecieved = false;
  bool wasRewardLost = false;
  std::int32_t daysUntilThisReward = 0;
  // Milliseconds, while EnergyResult counts in seconds: 5400000 here is 5400 there, an hour and a
  // half. The 64-bit type matters, as 32 bits of milliseconds run out after about 24 days.
  std::int64_t timeUntilThisReward = 0;  // milliseconds
  static auto JsonFields() {
    using T = DailyRewardModel;
    return std::tuple{engine::json::Field("softCurrencyCount", &T::softCurrencyCount),
                      engine::json::Field("hardCurrencyCount", &T::hardCurrencyCount),
                      engine::json::Field("energyCurrencyCount", &T::energyCurrencyCount),
                      engine::json::Field("isTodaysReward", &T::isTodaysReward),
                      engine::json::Field("wasRewardRecieved", &T::wasRewardRecieved),
                      engine::json::Field("wasRewardLost", &T::wasRewardLost),
                      engine::json::Field("daysUntilThisReward", &T::daysUntilThisReward),
                      engine::json::Field("timeUntilThisReward", &T::timeUntilThisReward)};
  }
};

// "getDailyRewardData"
struct DailyRewardDataResult : PlayfabCommunicationError {
  // About the current day as a whole, while the flags inside dailyRewards belong to single days.
  bool wasRewardRecievedToday = false;
  std::vector<DailyRewardModel> dailyRewards;  // day order
  static auto JsonFields() {
    using T = DailyRewardDataResult;
    return results_detail::WithErrorFields(
        engine::json::Field("wasRewardRecievedToday", &T::wasRewardRecievedToday),
        engine::json::Field("dailyRewards", &T::dailyRewards));
  }
};

// "claimReward" and "addEnergyAsVideoRewardClient"
struct ClaimRewardResult : PlayfabCommunicationError {
  // New totals, so assign them to the displayed balances; adding them would count the old balance
  // twice.
  std::int32_t softCurrencyCount = 0;  // balances after the reward
  std::int32_t hardCurrencyCount = 0;
  // Despite its name this is a whole energy object and not a number. EnergyResult has error fields
  // of its own, but the outcome of the call is in those of the outer record. Test for presence
  // before use.
  std::optional<EnergyResult> energyCurrencyCount;  // energy after the reward
  static auto JsonFields() {
    using T = ClaimRewardResult;
    return results_detail::WithErrorFields(
        engine::json::Field("softCurrencyCount", &T::softCurrencyCount),
        engine::json::Field("hardCurrencyCount", &T::hardCurrencyCount),
        engine::json::Field("energyCurrencyCount", &T::energyCurrencyCount));
  }
};

// "getIsUserAllowedToMaintain"
struct GetIsUserAllowedToMaintainResult : PlayfabCommunicationError {
  // Defaults to false, so an answer without the key keeps the user out during maintenance.
  bool isAllowed = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("isAllowed", &GetIsUserAllowedToMaintainResult::isAllowed));
  }
};

// "updateUserDataFromExternalServer"
struct UpdateUserDataResult : PlayfabCommunicationError {
  bool isSuccess = false;
  // Separate from isSuccess: a false here by itself says nothing about whether the update worked.
  bool userHasExternalProfile = false;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("isSuccess", &UpdateUserDataResult::isSuccess),
        engine::json::Field("userHasExternalProfile", &UpdateUserDataResult::userHasExternalProfile));
  }
};

// "saveAnalyticsData"; `isSuccess` is a text ("true" when the batch was stored).
struct SaveUserAnalyticsResult : PlayfabCommunicationError {
  // Compare it with "true"; testing for non-empty text would take "false" as success. Declaring it
  // bool would make the read fail on the text.
  std::string isSuccess;
  static auto JsonFields() {
    return results_detail::WithErrorFields(
        engine::json::Field("isSuccess", &SaveUserAnalyticsResult::isSuccess));
  }
};

// "getAdReward"; `grantedSoftCurrencyCount` is what this reward added to `softCurrencyCount`
// (the coin boost's share of the last won game).
struct AdRewardResult : PlayfabCommunicationError {
  std::int32_t softCurrencyCount = 0;
  std::int32_t hardCurrencyCount = 0;
  // With softCurrencyCount 150 and 30 here, the balance before the reward was 120. The 30 is
  // already included, so it is for display and must not be added again.
  std::int32_t grantedSoftCurrencyCount = 0;
  // Not optional, unlike the energy in ClaimRewardResult: an absent key gives zero counts and an
  // empty time, which can't be told from a player without energy.
  PlayerEnergyModel energyInfo;  // a new empty model by default
  static auto JsonFields() {
    using T = AdRewardResult;
    // The order differs from that of the members, which is harmless because values are matched by
    // key and not by position.
    return results_detail::WithErrorFields(
        engine::json::Field("softCurrencyCount", &T::softCurrencyCount),
        engine::json::Field("grantedSoftCurrencyCount", &T::grantedSoftCurrencyCount),
        engine::json::Field("hardCurrencyCount", &T::hardCurrencyCount),
        engine::json::Field("energyInfo", &T::energyInfo));
  }
};

}  // namespace tickle
