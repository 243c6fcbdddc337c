#pragma once
// The game rules that the backend applies, read from one data file (resources/Backend/rules.json):
// starting values, energy, prices, stars, skip, daily rewards, the shop, ad rewards and the
// catalogue of episodes with their areas, items, collection, media and super items.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace services::backend {

// Body areas as the game numbers them (1 to 4).
inline constexpr int kAreaCount = 4;
inline constexpr const char* kAreaNames[kAreaCount] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
// Tickle items by value (0 to 11).
inline constexpr int kTickleItemCount = 12;
inline constexpr const char* kTickleItemNames[kTickleItemCount] = {
    "Hand",       "Finger",   "Feather",    "Toothbrush", "Car",  "ElectricToothbrush",
    "ChinaBrush", "Massager", "PaintBrush", "Hairbrush",  "Doll", "Mask"};

struct Amounts {
  int sc = 0;  // coins
  int hc = 0;  // crystals
  int eg = 0;  // energy
};

struct MediaPiece {
  std::string itemId;
  int mediaType = 1;  // 1 image, 2 video
  int price = 0;      // coins
  std::string assetName;
  std::string previewName;
};

struct SuperItem {
  std::string videoInBundleName;
  std::string videoBundleName;
};

struct EpisodeRules {
  int number = 0;
  int price = 0;        // crystals; 0 for the episode that is open from the start
  int starsToOpen = 0;  // total stars that open the episode without buying it
  // Per area (index 0 = area 1), the tickle items in buying order.
  std::array<std::vector<int>, kAreaCount> areas;
  std::string collectionItemId;
  int collectionPrice = 0;  // crystals
  std::vector<MediaPiece> media;
  std::vector<SuperItem> superItems;
};

struct LevelRules {
  int easyGestures = 20;  // right actions of a perfect easy game
  int hardGestures = 40;  // right actions of a perfect hard game (both conveyors)
};

struct ShopBundle {
  std::string bundleId;
  std::string bundleType;    // "coins" or "crystals"
  std::string currencyCode;  // what the price is paid in ("HC"; "RM" for real money)
  double price = 0;
  int discount = 0;
  int currencyCount = 0;
};

struct AdRewardRules {
  Amounts amounts;
  double coinsMultiplier = 0;  // coin boost: the last game's coins times this, in all
  int perDay = 0;
};

struct Rules {
  std::map<std::string, std::string> titleData;
  bool maintenance = false;
  std::vector<std::string> maintenanceAllowList;

  Amounts newAccount{500, 60, 20};
  int newAccountMaximumEnergy = 20;

  int rechargeSeconds = 300;
  int startLevelCost = 1;
  int freeplayCost = 1;
  int refillPrice = 10;
  int extendPrice = 50;
  int extendStep = 5;
  int energyMaximumLimit = 40;

  int itemBasePrice = 100;
  double itemEpisodeFactor = 0.5;
  int itemHardCurrencyDivisor = 20;  // crystal price = coin price / this, rounded up; 0 sells for coins only

  std::vector<double> starThresholds{0.40, 0.70, 0.95};
  int pointsPerRightAction = 10;
  int coinsPerStarFirstWin = 5;
  int coinsPerStarAfter = 1;

  LevelRules defaultLevel;
  std::map<std::string, LevelRules> levelOverrides;  // by item id

  int skipPrice = 10;
  int skipStars = 3;

  std::vector<Amounts> dailyRewards;

  std::vector<ShopBundle> coinsBundles;
  std::vector<ShopBundle> crystalsBundles;
  std::vector<std::string> bestOffers;

  std::map<std::string, AdRewardRules> adRewards;  // by placement

  int sessionLifetimeSeconds = 86400;
  int replayRetentionSeconds = 7 * 86400;

  std::vector<EpisodeRules> episodes;

  // Reads and checks a rules file; nothing (with the reason) when it is missing or malformed.
  static std::optional<Rules> Load(const std::filesystem::path& path, std::string* error);
  static std::optional<Rules> Parse(const nlohmann::ordered_json& json, std::string* error);
  // The rules file packaged with the game.
  static std::filesystem::path DefaultPath();

  const EpisodeRules* Episode(int number) const;
  const LevelRules& Level(const std::string& itemId) const;
  // Coin price of the item at `position` (0-based) of an area of `episode`.
  int ItemPriceSoft(int episode, int position) const;
  int ItemPriceHard(int episode, int position) const;
};

// "E" + episode + "Z" + area + "I" + item.
std::string ItemId(int episode, int area, int item);

struct ItemRef {
  int episode = 0;
  int area = 0;
  int item = 0;
  int position = 0;  // place in the area's buying order
};
// The catalogue entry of a tickle item id; nothing when the id is malformed or not in the rules.
std::optional<ItemRef> FindItem(const Rules& rules, const std::string& itemId);

}  // namespace services::backend
