/*
 * Collects the backend requests for player data: profile, shop, rewards, episodes, inventory,
 * currencies and leaderboard position. Most methods build a `CloudFunctionCall` and leave sending,
 * parsing and error mapping to `PlayfabManager::ExecuteCloudFunction`. The others use the client
 * library directly, and those with a `LibraryErrorCallback` pass its errors on unmapped.
 * Currencies, available episodes and zone items are all derived from `GetPlayerInventory`, so they
 * share its retries and each call reads the inventory anew; nothing is cached here.
 */
#include "online/backend/PlayerDataHelper.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

namespace backend = services::backend;
using engine::json::Json;

namespace {

constexpr Log kLog{"PlayerDataHelper"};
// Applied to the `updateUserDataFromExternalServer` call alone; the three builders below leave the
// revision unset.
constexpr int kUpdateUserDataRevision = 569;

// Sends no argument object at all, unlike `EmptyArgument`, which sends {}. The two are distinct on
// the wire, so a function should not be switched from one to the other without checking what its
// backend side expects.
CloudFunctionCall NoArgument(std::string name) {
  return CloudFunctionCall{std::move(name), std::nullopt, std::nullopt};
}
CloudFunctionCall EmptyArgument(std::string name) {
  return CloudFunctionCall{std::move(name), Json::object(), std::nullopt};
}
CloudFunctionCall WithArgument(std::string name, Json argument) {
  return CloudFunctionCall{std::move(name), std::move(argument), std::nullopt};
}

// Stands in for a library answer when there is no client to give one, so callers meet the same
// error type in both cases.
backend::BackendError LibraryMissing() {
  return backend::BackendError{0, backend::ErrorCode::Unknown, "The backend client library is not set up"};
}

}  // namespace

void PlayerDataHelper::UpdateUserData(Success<UpdateUserDataResult> onSuccess, ErrorCallback onError) {
  Json argument = Json::object();
  // The name is read from the local preferences at the time of the call. With none stored the
  // field is still sent, as an empty string.
  argument["username"] = engine::PlayerPrefs::GetString(CommonDefinitions::UserNamePlayerPrefsNameKey, "");
  CloudFunctionCall call = WithArgument("updateUserDataFromExternalServer", std::move(argument));
  // Must be set before the call object is moved into `ExecuteCloudFunction` below.
  call.specificRevision = kUpdateUserDataRevision;
  PlayfabManager::ExecuteCloudFunction<UpdateUserDataResult>(std::move(call), std::move(onSuccess),
                                                             std::move(onError));
}

void PlayerDataHelper::UpdatePlayerData(const backend::UpdateUserDataRequest& request,
                                        Success<backend::UpdateUserDataResult> onSuccess,
                                        LibraryErrorCallback onError) {
  // This writes through the library's own user data request, not a cloud function. The callbacks
  // are handed over unwrapped, so the caller gets the library's result and error types as they
  // are.
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    // Reported within this call, before the method returns.
    if (onError) onError(LibraryMissing());
    return;
  }
  client->UpdateUserData(request, std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetIsUserAllowedToMaintain(Success<GetIsUserAllowedToMaintainResult> onSuccess,
                                                  ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<GetIsUserAllowedToMaintainResult>(
      NoArgument("getIsUserAllowedToMaintain"), std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::SpendEnergyFreeplay(int episodeNumber, int areaNumber, const std::string& gameGuid,
                                           Success<SpendEnergyFreeplayResult> onSuccess,
                                           ErrorCallback onError) {
  Json argument = Json::object();
  argument["episodeNumber"] = episodeNumber;
  argument["areaNumber"] = areaNumber;
  // The id is the caller's choice and is not checked here. `GameControlModule::FreeplayGameGuid`
  // gives one that stays the same for repeated requests on the same episode and area.
  argument["gameGuid"] = gameGuid;
  PlayfabManager::ExecuteCloudFunction<SpendEnergyFreeplayResult>(
      WithArgument("spendEnergyFreeplay", std::move(argument)), std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::SaveUserAnalytics(const std::vector<AnalyticsData>& data,
                                         Success<SaveUserAnalyticsResult> onSuccess, ErrorCallback onError) {
  Json argument = Json::object();
  // The batch is turned into JSON here, before the request is sent, so the caller may change or
  // free its vector once this method returns.
  argument["data"] = AnalyticsBatchToJson(data);
  PlayfabManager::ExecuteCloudFunction<SaveUserAnalyticsResult>(
      WithArgument("saveAnalyticsData", std::move(argument)), std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetAdReward(const std::string& adRewardItemName, Success<AdRewardResult> onSuccess,
                                   ErrorCallback onError) {
  Json argument = Json::object();
  argument["adRewardItemName"] = adRewardItemName;
  PlayfabManager::ExecuteCloudFunction<AdRewardResult>(WithArgument("getAdReward", std::move(argument)),
                                                       std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetShopData(Success<ShopDataModel> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<ShopDataModel>(EmptyArgument("getShopDataModel"), std::move(onSuccess),
                                                      std::move(onError));
}

void PlayerDataHelper::SimpleAutoRepeaterTry(Success<ShopDataModel> onSuccess, ErrorCallback onError) {
  // Adds no repetition of its own; it sends the same single request as `GetShopData`.
  GetShopData(std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::ClaimDailyReward(Success<ClaimRewardResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<ClaimRewardResult>(EmptyArgument("claimReward"), std::move(onSuccess),
                                                          std::move(onError));
}

void PlayerDataHelper::GetDailyRewardData(Success<DailyRewardDataResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<DailyRewardDataResult>(EmptyArgument("getDailyRewardData"),
                                                              std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetStarsInfo(Success<StarsData> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<StarsData>(EmptyArgument("getStarsInfo"), std::move(onSuccess),
                                                  std::move(onError));
}

void PlayerDataHelper::GetCatalogItemsData(Success<CatalogItemsData> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<CatalogItemsData>(EmptyArgument("getCatalogItems"),
                                                         std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::BuyItem(const std::string& itemId, const std::string& currencyCode,
                               Success<ItemPurchaseResult> onSuccess, ErrorCallback onError) {
  Json argument = Json::object();
  // The keys differ from the parameter names: the item id travels as "itemName" and the currency
  // code as "currencyName". They are part of the request format, so renaming a parameter must not
  // change them.
  argument["itemName"] = itemId;
  argument["currencyName"] = currencyCode;
  PlayfabManager::ExecuteCloudFunction<ItemPurchaseResult>(WithArgument("purchaseItem", std::move(argument)),
                                                           std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetMenuSceneEpisodesModel(Success<EpisodesInfoModels> onSuccess,
                                                 ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<EpisodesInfoModels>(NoArgument("getMainMenuEpisodesInfo"),
                                                           std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetGirlEpisodeData(int episodeNumber, Success<EpisodeAreasItemsInfoModel> onSuccess,
                                          ErrorCallback onError) {
  Json argument = Json::object();
  argument["episodeNumber"] = episodeNumber;
  PlayfabManager::ExecuteCloudFunction<EpisodeAreasItemsInfoModel>(
      WithArgument("getGirlSceneEpisodeInfo", std::move(argument)), std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::AddEnergyAsVideoRewardClient(Success<ClaimRewardResult> onSuccess,
                                                    ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<ClaimRewardResult>(EmptyArgument("addEnergyAsVideoRewardClient"),
                                                          std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::SkipLevel(Success<SkipResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<SkipResult>(EmptyArgument("skipLevel"), std::move(onSuccess),
                                                   std::move(onError));
}

// Wraps the caller's callbacks in a repeater, which then decides when they are called. The request
// is given as a function so that it can be run again for a further attempt.
void PlayerDataHelper::GetPlayerInventory(Success<backend::GetUserInventoryResult> onSuccess,
                                          LibraryErrorCallback onError) {
  using Runner = AutoRepeater<backend::GetUserInventoryResult, backend::BackendError>;
  Runner runner =
      PlayfabManager::Fabric().GetAutoRepeater<backend::GetUserInventoryResult, backend::BackendError>(
          std::move(onSuccess), std::move(onError));
  // Supplies the error for an attempt that gets no answer, as the library has none to offer then.
  // It is set before the request starts so that the first attempt is covered too.
  runner.SetTimeoutError([] {
    return backend::BackendError{0, backend::ErrorCode::RequestTimedOut,
                                 "The inventory read got no answer in time"};
  });
  // `ok` and `fail` belong to the runner, not to the caller. Each attempt has to end through one
  // of them, otherwise the runner learns of no outcome until the timeout.
  runner.InitiateRequest([](Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
    // Looked up anew in each attempt, so a client set up between two attempts is used and none is
    // kept from an earlier one.
    auto client = PlayfabClientLibrary::Get();
    if (!client) {
      fail(LibraryMissing());
      return;
    }
    client->GetUserInventory(
        [ok](const backend::GetUserInventoryResult& inventory) {
          kLog.Message("OnUserInventoryRecievedSuccess!");
          ok(inventory);
        },
        [fail](const backend::BackendError& error) {
          kLog.Error("Recive user inventory FAILED. Error: {0}", error.GenerateErrorReport());
          fail(error);
        });
  });
}

// The inventory read retries on its own; a second runner around it would multiply the attempts.
void PlayerDataHelper::GetCurrencies(Success<CurrenciesModel> onSuccess, LibraryErrorCallback onError) {
  // Both lambdas need `onError`, so the callbacks are copied into them instead of moved.
  GetPlayerInventory(
      [onSuccess, onError](const backend::GetUserInventoryResult& inventory) {
        kLog.Message("Starting to get currencies");
        auto soft =
            inventory.virtualCurrency.find(std::string(PlayfabManager::CurrenciesCodes::SOFT_CURRENCY_CODE));
        auto hard =
            inventory.virtualCurrency.find(std::string(PlayfabManager::CurrenciesCodes::HARD_CURRENCY_CODE));
        // Both balances must be present, and a balance of zero counts as present. Soft 120 with
        // hard 0 gives a model holding 120 and 0, while soft 120 with no hard entry is an error.
        // This keeps a missing balance from being shown as zero.
        if (soft == inventory.virtualCurrency.end() || hard == inventory.virtualCurrency.end()) {
          kLog.Error("Unable to get currencies");
          // The read itself has succeeded by now, so this error goes straight to the caller and
          // causes no further attempt.
          if (onError)
            onError(backend::BackendError{0, backend::ErrorCode::JsonParseError,
                                          "The inventory lacks the SC or HC balance"});
          return;
        }
        CurrenciesModel model;
        model.HardCurrency = hard->second;
        model.SoftCurrency = soft->second;
        if (onSuccess) onSuccess(model);
      },
      [onError](const backend::BackendError& error) {
        kLog.Error("Unable to get currencies");
        if (onError) onError(error);
      });
}

// Shared by the two list queries below, which differ in the text they look for and in how a
// failure is logged. `withReport` affects the log line alone: the full report or just the message.
// The caller receives the unchanged error in both cases.
void PlayerDataHelper::FilterInventory(std::string fragment, std::string errorPrefix, bool withReport,
                                       Success<std::vector<std::string>> onSuccess,
                                       LibraryErrorCallback onError) {
  GetPlayerInventory(
      [fragment, onSuccess](const backend::GetUserInventoryResult& inventory) {
        std::vector<std::string> ids;
        // The fragment may stand anywhere in the id, and case matters. Ids keep the order of the
        // inventory, and an id held by several items appears once for each of them. When nothing
        // matches, the caller gets an empty list as a success, not an error.
        for (const auto& item : inventory.inventory)
          if (item.itemId.find(fragment) != std::string::npos) ids.push_back(item.itemId);
        if (onSuccess) onSuccess(ids);
      },
      [errorPrefix, withReport, onError](const backend::BackendError& error) {
        kLog.Error(errorPrefix + (withReport ? error.GenerateErrorReport() : error.errorMessage));
        if (onError) onError(error);
      });
}

void PlayerDataHelper::GetAvailableEpisodes(Success<std::vector<std::string>> onSuccess,
                                            LibraryErrorCallback onError) {
  FilterInventory("Episode", "GetAvailableEpisodes error: ", true, std::move(onSuccess), std::move(onError));
}

void PlayerDataHelper::GetItemsFromEpisodeByZone(int zone, int episode,
                                                 Success<std::vector<std::string>> onSuccess,
                                                 LibraryErrorCallback onError) {
  // The parameters come zone first, but the text puts the episode first: zone 2 of episode 1 looks
  // for "E1Z2". Both are plain integers, so the compiler will not notice swapped arguments.
  FilterInventory("E" + std::to_string(episode) + "Z" + std::to_string(zone),
                  "GetItemsFromEpisodeByZone error: ", false, std::move(onSuccess), std::move(onError));
}

// Reads the points leaderboard directly from the library, without a repeater, and reports position
// and score. Unlike the inventory methods it maps library errors, because its callback takes the
// game's own error type.
void PlayerDataHelper::GetUserPostionOnLeaderBoard(std::function<void(int, int)> onSuccess,
                                                   ErrorCallback onError) {
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    if (onError) onError(PlayfabManager::HandlePlayFabError(LibraryMissing()));
    return;
  }
  backend::GetLeaderboardAroundPlayerRequest request;
  request.statisticName = std::string(PlayfabManager::PointsLeaderBoardName);
  // The board is read around the current player, so a limit of one entry leaves the player's own.
  request.maxResultsCount = 1;
  client->GetLeaderboardAroundPlayer(
      request,
      [onSuccess, onError](const backend::GetLeaderboardAroundPlayerResult& result) {
        // Has to come before `front()`, which is undefined on an empty vector. There is no library
        // error to map in this case, so the game's error is built by hand with the general server
        // result key.
        if (result.leaderboard.empty()) {
          kLog.Warning("GetUserPostionOnLeaderBoard failed, cuz the board has no entry!");
          if (onError)
            onError(PlayfabCommunicationError(PlayfabCommunicationErrorCode::PlayfabError,
                                              std::string(PlayfabManager::SERVER_RESULT_ERROR_KEY),
                                              "The leaderboard has no entry for the player"));
          return;
        }
        // The position is passed first and the score second; both are integers, so a callback that
        // swaps them still compiles.
        if (onSuccess) onSuccess(result.leaderboard.front().position, result.leaderboard.front().statValue);
      },
      [onError](const backend::BackendError& error) {
        // Mapped before the callback is tested, so the mapping takes place even when the caller
        // passed no error callback.
        auto mapped = PlayfabManager::HandlePlayFabError(error);
        if (onError) onError(mapped);
      });
}

}  // namespace tickle
