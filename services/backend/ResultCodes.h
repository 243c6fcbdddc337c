#pragma once
// The codes and message keys that server functions put into their results ("errorCode",
// "errorMessageKey", "detailedErrorMessage"). The game decodes the codes; it shows the keys
// localised, or as text when its tables lack them. Keys are plain keys, never format strings.

namespace services::backend {

namespace code {
inline constexpr int kOk = 0;
inline constexpr int kNotEnoughCurrencyToSpend = 101;
inline constexpr int kUnknownCurrency = 104;
inline constexpr int kItemNotFound = 105;
inline constexpr int kWrongEnergyLevel = 106;
inline constexpr int kEnergyTooMuchToRefill = 107;
inline constexpr int kPropertyNotFound = 201;
inline constexpr int kArgsOutOfRange = 202;
inline constexpr int kTechnicalWorks = 501;
inline constexpr int kTooMuchRightActions = 6001;
inline constexpr int kDailyRewardRecievedToday = 6002;
}  // namespace code

// Every key a server function can answer with.
namespace key {
inline constexpr const char* kPropertyNotFound = "PropertyNotFound";  // 201: a required argument is missing
inline constexpr const char* kArgsOutOfRange =
    "ArgsOutOfRange";  // 202: an argument is malformed or out of range
inline constexpr const char* kNotEnoughCurrency = "NotEnoughCurrency";  // 101
inline constexpr const char* kUnknownCurrency = "UnknownCurrency";      // 104
inline constexpr const char* kItemNotFound = "ItemNotFound";            // 105: no such item
inline constexpr const char* kPriceNotFound = "PriceNotFound";          // 105: not sold for that currency
inline constexpr const char* kItemAlreadyOwned = "ItemAlreadyOwned";    // 202
inline constexpr const char* kPreviousItemNotOwned =
    "PreviousItemNotOwned";                                     // 202: the one before it is not owned
inline constexpr const char* kEpisodeLocked = "EpisodeLocked";  // 202: the episode is not open
inline constexpr const char* kCollectionLocked = "collectionLockedByEpisode";  // 202
inline constexpr const char* kMediaLocked = "mediaLockedByEpisode";            // 202
inline constexpr const char* kItemNotOwned = "ItemNotOwned";      // 202: a game on an item not owned
inline constexpr const char* kHardModeLocked = "HardModeLocked";  // 202: hard mode before an easy star
inline constexpr const char* kNotAllItemsUnlocked =
    "notAllItemsUnlocked";                                                // 202: free play before every item
inline constexpr const char* kGameAlreadyStarted = "GameAlreadyStarted";  // 202: the game id is in use
inline constexpr const char* kGameNotFound = "GameNotFound";      // 202: no game of this player with this id
inline constexpr const char* kGameNotActive = "GameNotActive";    // 202: the game has ended or was replaced
inline constexpr const char* kWrongGameType = "WrongGameType";    // 202: the end call does not fit the game
inline constexpr const char* kNoLevelToSkip = "NoLevelToSkip";    // 202
inline constexpr const char* kNoCoinsToBoost = "NoCoinsToBoost";  // 202
inline constexpr const char* kAdRewardNotFound = "AdRewardNotFound";  // 105
inline constexpr const char* kAdRewardLimitReached =
    "AdRewardLimitReached";                                          // 202: today's ad rewards are used up
inline constexpr const char* kEnergyTooMuchToRefill = "EnergyFull";  // 107
inline constexpr const char* kEnergyAtMaximumLevel = "EnergyAlreadyAtMaximumLevel";  // 106
inline constexpr const char* kTooMuchRightActions = "TooMuchActionsKey";             // 6001
inline constexpr const char* kDailyRewardRecievedToday = "RewardClaimedText";        // 6002
inline constexpr const char* kTechnicalWorks = "technicalWorks";                     // 501: maintenance
inline constexpr const char* kVersionNotMatch = "versionNotMatch";  // 501: this client version is not served
}  // namespace key

}  // namespace services::backend
