#pragma once
// The game's one client of its backend. The game rules live on the backend: the client names a
// server function, sends a small JSON argument object and reads the JSON object the backend
// computed into a typed record (PlayfabResults.h). It talks to the backend only through the
// client library (PlayfabClientLibrary), so a hosted backend can stand behind the same interface.
//
// Contract of every call:
// - Call on the frame-loop thread. The outcome arrives on a later frame, on exactly one of the
//   two callbacks the caller gives (either may be empty).
// - Server functions run in the retry runner of the fabric given to the last `Initialize`
//   (5 attempts, 1 s apart, by default). Every answer whose code is not 0, 101 or 107 repeats the
//   whole call; the caller's error callback hears only the error of the last attempt, its success
//   callback the first record with code 0, 101 or 107 (callers test 101 and 107 themselves).
// - Every attempt of one call sends the same argument object, taken when the call is made, and the
//   same request id in the transport envelope: the backend applies a call once and answers its
//   repeats from its record, so a retried purchase, claim or game end is never applied twice.
// - Transport and library failures, script errors and answers that cannot be read (not an object,
//   no "errorCode", a field of the wrong type) become code 301.
// - The retries wait on the runner's owner component: once it is destroyed no further attempt
//   starts and that call reports nothing. An answer that comes without a retry still reaches the
//   caller; what the client adds after success (signals, analytics) then runs only while this
//   binding exists.
// - Logs carry codes, keys and the library's error reports, never tickets or login ids.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "core/retry/AutoRepeater.h"
#include "engine/crypto/Crypto.h"
#include "engine/di/Container.h"
#include "engine/json/Json.h"
#include "engine/scene/Object.h"
#include "online/analytics/AnalyticsData.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabCommunicationError.h"
#include "online/backend/PlayfabResults.h"
#include "services/backend/ClientTypes.h"

namespace tickle {

class AnalyticsEventLogger;
class IAnalyticsLogger;
class CustomSignal;
class PlayerDataHelper;
class EnergyModule;
class GameControlModule;
class LoginManager;
class AnonymousLogin;
class GoogleEmailLogin;
class LoginTypeSelectHelper;
class CanAccessGameOnMaintainHelper;
class GameVersionChecker;
class PushNotificationsManager;
class PlayfabUserLanguageSetterService;
class UserAccountInfoStorage;
struct GoogleSignInLoginConfig;
struct StartGameConfig;
struct StartTickleGameConfig;

// What every attempt of one server-function call sends.
struct CloudFunctionCall {
  std::string functionName;
  std::optional<engine::json::Json> argument;  // nothing: called without an argument object ({} differs)
  std::optional<int> specificRevision;
};

class PlayfabManager : public engine::Object, public engine::IInjectable {
 public:
  using EnergyResult = tickle::EnergyResult;

  struct CurrenciesCodes {
    static constexpr std::string_view SOFT_CURRENCY_CODE = "SC";
    static constexpr std::string_view HARD_CURRENCY_CODE = "HC";
    static constexpr std::string_view ENERGY_CURRENCY_CODE = "EG";
  };

  // The coin and crystal balances read from the inventory.
  struct CurrenciesModel {
    std::int32_t SoftCurrency = 0;
    std::int32_t HardCurrency = 0;
    static auto JsonFields() {
      using engine::json::Field;
      return std::tuple{Field("SoftCurrency", &CurrenciesModel::SoftCurrency),
                        Field("HardCurrency", &CurrenciesModel::HardCurrency)};
    }
  };

  template <class T>
  using Success = std::function<void(const T&)>;
  using ErrorCallback = std::function<void(const PlayfabCommunicationError&)>;
  using LibraryError = services::backend::BackendError;
  using LibraryErrorCallback = std::function<void(const LibraryError&)>;

  // The failure texts of the Google sign-in's checks.
  struct GameAccessError {
    static constexpr std::string_view TECHNICAL_WORKS = "technicalWorks";
    static constexpr std::string_view GAME_VERSION_DOES_NOT_MATCH = "versionNotMatch";
  };

  static constexpr std::string_view SERVER_RESULT_ERROR_KEY = "ServerResultErrorKey";
  static constexpr std::string_view EXECUTE_CLOUD_SCRIPT_RESULT_ERROR_KEY =
      "ExecuteCloudScriptResultErrorKey";
  static constexpr std::string_view PointsLeaderBoardName = "Points";
  static constexpr std::string_view MAIN_CATALOG_NAME = "main1";
  // The backend title: the setting "backend.titleId" (empty: the backend's own).
  static constexpr const char* kTitleIdSetting = "backend.titleId";
  static std::string TITLE_ID();

  PlayfabManager();
  ~PlayfabManager() override;
  PlayfabManager(const PlayfabManager&) = delete;
  PlayfabManager& operator=(const PlayfabManager&) = delete;

  // Takes the signals ("EnergyBalanceRecieved", "CurrenciesBalanceRecieved",
  // "StarsBalanceRecieved", "OnPlayfabLoginCompleted", "EpisodeSpecialItemLoaded"), and where
  // the scene binds them the two analytics loggers and the sign-in companions (LoginTypeSelectHelper,
  // CanAccessGameOnMaintainHelper, GameVersionChecker, GoogleSignInLoginConfig, PushNotificationsManager,
  // PlayfabUserLanguageSetterService, UserAccountInfoStorage).
  void Inject(const engine::Resolver& resolver) override;
  // Sets the library's title and client version, keeps `fabric` process-wide for every later
  // call (of any binding) and makes the modules, the sign-in module among them.
  void Initialize(const AutoRepeaterFabric& fabric);

  // ---- Sign-in ----
  // Signs in by the stored sign-in type. Exactly one callback runs, once, on a later frame. On
  // success the completion runs first (player id, profile language, push, account info,
  // "OnPlayfabLoginCompleted"); a failure hands on the sign-in module's text unchanged.
  void Login(Success<services::backend::LoginResult> onLoginSuccess,
             std::function<void(const std::string&)> onLoginFailure);
  static bool GetIsUserLoggedIn() { return IsSignedIn(); }
  // Forgets the sign-in: the signed-in state, the player id and the library's credentials.
  static void LogOut();

  // Sign-in completion: keeps the player id, fires "OnPlayfabLoginCompleted", then
  // calls `onSuccess` with the library's sign-in result.
  void CompleteSignIn(const services::backend::LoginResult& result,
                      const Success<services::backend::LoginResult>& onSuccess);
  std::string GetPlayFabID() const { return PlayFabId(); }

  // ---- Player data and economy ----
  // "updateUserDataFromExternalServer" {username}: the stored user name, read now.
  void UpdateUserData(Success<UpdateUserDataResult> onSuccess, ErrorCallback onError);
  // The library's user-data update, once, unmapped.
  void SendCustomPlayerData(const services::backend::UpdateUserDataRequest& request,
                            Success<services::backend::UpdateUserDataResult> onSuccess,
                            LibraryErrorCallback onError);
  void GetIsUserAllowedToMaintain(Success<GetIsUserAllowedToMaintainResult> onSuccess, ErrorCallback onError);
  // One energy charge of free play on the level (episode, area). The charges of one free-play
  // game share its own game id: the first charge of a level opens a new one, which the level's
  // `EndExploreGame` closes.
  void SpendEnergyFreeplay(int episodeNumber, int areaNumber, Success<SpendEnergyFreeplayResult> onSuccess,
                           ErrorCallback onError);
  // "saveAnalyticsData" {data}. A batch the backend answers with `isSuccess` other than "true"
  // goes to the error callback (code 301), so that the queue keeps it.
  void SaveUserAnalytics(const std::vector<AnalyticsData>& data, Success<SaveUserAnalyticsResult> onSuccess,
                         ErrorCallback onError);
  void GetAdReward(const std::string& adRewardItemName, Success<AdRewardResult> onSuccess,
                   ErrorCallback onError);
  void GetShopData(Success<ShopDataModel> onSuccess, ErrorCallback onError);
  void SimpleAutoRepeaterTry(Success<ShopDataModel> onSuccess, ErrorCallback onError);
  void ClaimDailyReward(Success<ClaimRewardResult> onSuccess, ErrorCallback onError);
  void GetDailyRewardData(Success<DailyRewardDataResult> onSuccess, ErrorCallback onError);
  // After success: the caller's callback, then "StarsBalanceRecieved" [starsSum, episodesStars].
  void GetStarsInfo(Success<StarsData> onSuccess, ErrorCallback onError);
  void GetCatalogItemsData(Success<CatalogItemsData> onSuccess, ErrorCallback onError);
  // "purchaseItem" {itemName, currencyName}. After success: the caller's callback, then, unless
  // the code is 101, the game-design event `ItemPurchased` and, for "HC", `LogHardSpent(type,
  // name, price)`.
  void BuyItem(const std::string& type, const std::string& name, float price, const std::string& itemId,
               const std::string& currencyCode, Success<ItemPurchaseResult> onSuccess, ErrorCallback onError);
  // The inventory's balances; then "CurrenciesBalanceRecieved" [SoftCurrency, HardCurrency]. The
  // error is the library's, after the inventory read's own retries.
  void GetCurrencies(Success<CurrenciesModel> onSuccess, LibraryErrorCallback onError);
  // Ids of the inventory's items of one area of an episode ("E" + episode + "Z" + area), in
  // inventory order, after the inventory read's own retries.
  void GetItemsFromEpisodeByZone(int zone, int episode, Success<std::vector<std::string>> onSuccess,
                                 LibraryErrorCallback onError);
  void GetMenuSceneEpisodesModel(Success<EpisodesInfoModels> onSuccess, ErrorCallback onError);
  // Before the caller's callback: "EpisodeSpecialItemLoaded" [superItemData].
  void GetGirlEpisodeData(int episodeNumber, Success<EpisodeAreasItemsInfoModel> onSuccess,
                          ErrorCallback onError);
  // Position and score of the player on "Points"; one request, not retried.
  void GetUserDataOnLeaderBoard(std::function<void(int position, int score)> onSuccess,
                                ErrorCallback onError);
  void AddEnergyAsVideoRewardClient(Success<ClaimRewardResult> onSuccess, ErrorCallback onError);
  void SkipLevel(Success<SkipResult> onSuccess, ErrorCallback onError);

  // ---- Energy and game control ----
  // After success: the caller's callback, then "EnergyBalanceRecieved" [EnergyResult].
  void GetEnergyInfo(Success<EnergyResult> onSuccess, ErrorCallback onError);
  void RefillEnergy(Success<EnergyRefillResult> onSuccess, ErrorCallback onError);
  void ExtendEnergyLevel(Success<EnergyExpandResult> onSuccess, ErrorCallback onError);
  void InitializeUserData(std::function<void()> onSuccess, ErrorCallback onError);
  // "startLevel" with a new game id, which becomes the current one before anything is sent.
  void StartTickleGame(const StartTickleGameConfig& config, Success<GameStartModel> onSuccess,
                       ErrorCallback onError);
  void StartExploreGame(const StartGameConfig& config, Success<GameStartModel> onSuccess,
                        ErrorCallback onError);
  // The end calls send the game id that is current when they are made.
  void EndTickleGame(int rightActionsCount, int doubleRightActionsCount,
                     Success<TickleEndGameModel> onSuccess, ErrorCallback onError);
  void EndExploreGame(bool isExplored, Success<ExploreEndGameModel> onSuccess, ErrorCallback onError);

  // ---- The frame shared by every call ----
  // Runs one server-function call in a retry runner of the process-wide fabric. `onLibraryFailure`
  // runs before a library failure is mapped to code 301.
  template <class T>
  static void ExecuteCloudFunction(CloudFunctionCall call, Success<T> onSuccess, ErrorCallback onError,
                                   LibraryErrorCallback onLibraryFailure = {});
  // Decodes one answer into T and calls exactly one of the two callbacks.
  template <class T>
  static void CommonPlayfabCloudScriptResultHandler(const services::backend::ExecuteFunctionResult& answer,
                                                    const Success<T>& onSuccess,
                                                    const ErrorCallback& onError);
  // Code 301 with "ServerResultErrorKey" and the library's error report; logs an error.
  static PlayfabCommunicationError HandlePlayFabError(const LibraryError& error);
  // Code 301 with "ExecuteCloudScriptResultErrorKey"; logs an error.
  static PlayfabCommunicationError HandlePlayFabError(const services::backend::ExecuteFunctionResult& answer);
  // A warning for 101, 105, 107 and 6002, an error for every other code.
  static void LogPlayfabCommuncationErrorIfRequired(const PlayfabCommunicationError& error);

  // ---- Process-wide state: outlives every scene and binding ----
  // Id of the current game; nothing until the first start.
  static const std::optional<std::string>& GameGUID();
  // The client version; "1" at process start.
  static const std::string& GAME_VERSION();
  // Replaces the version (the library sends it from now on).
  static void SetGameVersion(std::string version);
  // Player id of the last successful sign-in; empty before.
  static const std::string& PlayFabId();
  static const AutoRepeaterFabric& Fabric();
  // Whether a sign-in of this run has succeeded and no log-out has happened since.
  static bool IsSignedIn();
  static void SetSignedIn(bool signedIn);
  // Forgets the game id, version, player id, fabric and free-play game, as at process start.
  static void ResetProcessState();

 private:
  friend class GameControlModule;
  // What the success wrappers use; an answer arriving after this manager has ended only
  // reaches the caller.
  struct Links {
    AnalyticsEventLogger* eventLogger = nullptr;
    IAnalyticsLogger* analyticsLogger = nullptr;
    CustomSignal* energyBalanceRecievedSignal = nullptr;
    CustomSignal* currenciesBalanceRecievedSignal = nullptr;
    CustomSignal* starsBalanceRecievedSignal = nullptr;
    CustomSignal* onPlayfabLoginCompletedSignal = nullptr;
    CustomSignal* onSpecialItemDataLoaded = nullptr;
    LoginTypeSelectHelper* loginTypeSelectHelper = nullptr;
    CanAccessGameOnMaintainHelper* canAccessGameHelper = nullptr;
    GameVersionChecker* gameVersionChecker = nullptr;
    GoogleSignInLoginConfig* googleEmailLoginConfig = nullptr;
    PushNotificationsManager* pushNotificationsManager = nullptr;
    PlayfabUserLanguageSetterService* playfabUserLanguageSetterService = nullptr;
    UserAccountInfoStorage* userAccountInfoStorage = nullptr;
  };
  struct ProcessState {
    std::optional<std::string> gameGUID;
    std::string gameVersion = "1";
    std::string playFabId;
    bool signedIn = false;
    AutoRepeaterFabric autoRepeaterFabric;
    // Set while `gameGUID` names an open free-play game: its (episode, area).
    std::optional<std::pair<int, int>> freeplayLevel;
  };
  static ProcessState& State();
  static PlayfabCommunicationError NoAnswerError(const std::string& functionName);
  static PlayfabCommunicationError NoClientLibraryError();
  static PlayfabCommunicationError UnreadableAnswerError(const std::string& reason);

  Links links_;
  // The game-design logger sends its batches through this client: it is looked up in
  // `Initialize`, once this client exists.
  engine::Lazy<AnalyticsEventLogger> eventLogger_;
  std::unique_ptr<PlayerDataHelper> playerDataHelper;
  std::unique_ptr<EnergyModule> energyModule;
  std::unique_ptr<GameControlModule> gameControlModule;
  std::unique_ptr<LoginTypeSelectHelper> ownLoginTypeSelectHelper;
  std::unique_ptr<AnonymousLogin> anonymousLogin;
  std::unique_ptr<GoogleEmailLogin> googleLogin;
  std::unique_ptr<LoginManager> loginManager;
};

// ---- templates ----

template <class T>
void PlayfabManager::CommonPlayfabCloudScriptResultHandler(
    const services::backend::ExecuteFunctionResult& answer, const Success<T>& onSuccess,
    const ErrorCallback& onError) {
  if (answer.error || answer.functionResult.is_null()) {
    if (onError) onError(HandlePlayFabError(answer));
    return;
  }
  const engine::json::Json& result = answer.functionResult;
  T record;
  std::string problem;
  if (!result.is_object()) {
    problem = std::string("the result is ") + engine::json::TypeName(result) + ", not an object";
  } else if (auto code = result.find("errorCode"); code == result.end() || code->is_null()) {
    // A result that does not state its outcome is not taken for a success.
    problem = "the result has no errorCode";
  } else if (auto status = engine::json::Read(result, record); !status) {
    problem = status.error();
  }
  if (!problem.empty()) {
    if (onError) onError(UnreadableAnswerError(problem));
    return;
  }
  if (IsSuccessCode(record.errorCode)) {
    if (onSuccess) onSuccess(record);
    return;
  }
  LogPlayfabCommuncationErrorIfRequired(record);
  if (onError) onError(static_cast<const PlayfabCommunicationError&>(record));
}

template <class T>
void PlayfabManager::ExecuteCloudFunction(CloudFunctionCall call, Success<T> onSuccess, ErrorCallback onError,
                                          LibraryErrorCallback onLibraryFailure) {
  using Runner = AutoRepeater<T, PlayfabCommunicationError>;
  Runner runner =
      Fabric().GetAutoRepeater<T, PlayfabCommunicationError>(std::move(onSuccess), std::move(onError));
  runner.SetTimeoutError([name = call.functionName] { return NoAnswerError(name); });
  // One id for all attempts of this call.
  std::string requestId = engine::crypto::NewGuid();
  runner.InitiateRequest([call = std::move(call), requestId = std::move(requestId),
                          onLibraryFailure = std::move(onLibraryFailure)](
                             typename Runner::SuccessCallback ok, typename Runner::ErrorCallback fail) {
    auto client = PlayfabClientLibrary::Get();
    if (!client) {
      fail(NoClientLibraryError());
      return;
    }
    services::backend::ExecuteFunctionRequest request;
    request.functionName = call.functionName;
    request.functionParameter = call.argument;
    request.generateEvent = true;
    request.specificRevision = call.specificRevision;
    request.requestId = requestId;
    client->ExecuteFunction(
        request,
        [ok, fail](const services::backend::ExecuteFunctionResult& answer) {
          CommonPlayfabCloudScriptResultHandler<T>(answer, ok, fail);
        },
        [fail, onLibraryFailure](const LibraryError& error) {
          if (onLibraryFailure) onLibraryFailure(error);
          fail(HandlePlayFabError(error));
        });
  });
}

}  // namespace tickle
