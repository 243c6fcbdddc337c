#pragma once
// The module of `PlayfabManager` that reads and changes the player's data and economy: the
// server functions of balances, stars, episodes, catalogue, purchases, shop, daily reward, ad
// reward, skip, free-play energy, maintenance, analytics batches and user data, and the plain
// library calls (inventory, device data, leaderboard). It keeps no state between calls. Lines
// are logged with the title "PlayerDataHelper".

#include <functional>
#include <string>
#include <vector>

#include "online/backend/PlayfabManager.h"

namespace tickle {

class PlayerDataHelper {
 public:
  template <class T>
  using Success = PlayfabManager::Success<T>;
  using ErrorCallback = PlayfabManager::ErrorCallback;
  using LibraryErrorCallback = PlayfabManager::LibraryErrorCallback;
  using CurrenciesModel = PlayfabManager::CurrenciesModel;

  void UpdateUserData(Success<UpdateUserDataResult> onSuccess, ErrorCallback onError);
  void UpdatePlayerData(const services::backend::UpdateUserDataRequest& request,
                        Success<services::backend::UpdateUserDataResult> onSuccess,
                        LibraryErrorCallback onError);
  void GetIsUserAllowedToMaintain(Success<GetIsUserAllowedToMaintainResult> onSuccess, ErrorCallback onError);
  void SpendEnergyFreeplay(int episodeNumber, int areaNumber, const std::string& gameGuid,
                           Success<SpendEnergyFreeplayResult> onSuccess, ErrorCallback onError);
  void SaveUserAnalytics(const std::vector<AnalyticsData>& data, Success<SaveUserAnalyticsResult> onSuccess,
                         ErrorCallback onError);
  void GetAdReward(const std::string& adRewardItemName, Success<AdRewardResult> onSuccess,
                   ErrorCallback onError);
  void GetShopData(Success<ShopDataModel> onSuccess, ErrorCallback onError);
  void SimpleAutoRepeaterTry(Success<ShopDataModel> onSuccess, ErrorCallback onError);
  void ClaimDailyReward(Success<ClaimRewardResult> onSuccess, ErrorCallback onError);
  void GetDailyRewardData(Success<DailyRewardDataResult> onSuccess, ErrorCallback onError);
  void GetStarsInfo(Success<StarsData> onSuccess, ErrorCallback onError);
  void GetCatalogItemsData(Success<CatalogItemsData> onSuccess, ErrorCallback onError);
  void BuyItem(const std::string& itemId, const std::string& currencyCode,
               Success<ItemPurchaseResult> onSuccess, ErrorCallback onError);
  void GetMenuSceneEpisodesModel(Success<EpisodesInfoModels> onSuccess, ErrorCallback onError);
  void GetGirlEpisodeData(int episodeNumber, Success<EpisodeAreasItemsInfoModel> onSuccess,
                          ErrorCallback onError);
  void AddEnergyAsVideoRewardClient(Success<ClaimRewardResult> onSuccess, ErrorCallback onError);
  void SkipLevel(Success<SkipResult> onSuccess, ErrorCallback onError);

  // The inventory, in one retry runner of its own.
  void GetPlayerInventory(Success<services::backend::GetUserInventoryResult> onSuccess,
                          LibraryErrorCallback onError);
  // The "SC" and "HC" balances of the inventory. An inventory that lacks either is an error.
  void GetCurrencies(Success<CurrenciesModel> onSuccess, LibraryErrorCallback onError);
  // Ids of the inventory items that contain "Episode", in inventory order.
  void GetAvailableEpisodes(Success<std::vector<std::string>> onSuccess, LibraryErrorCallback onError);
  // Ids of the inventory items that contain "E" + episode + "Z" + zone, in inventory order.
  void GetItemsFromEpisodeByZone(int zone, int episode, Success<std::vector<std::string>> onSuccess,
                                 LibraryErrorCallback onError);
  // One request; a board without an entry for the player is an error (code 301).
  void GetUserPostionOnLeaderBoard(std::function<void(int position, int score)> onSuccess,
                                   ErrorCallback onError);

 private:
  void FilterInventory(std::string fragment, std::string errorPrefix, bool withReport,
                       Success<std::vector<std::string>> onSuccess, LibraryErrorCallback onError);
};

}  // namespace tickle
