/*
 * Fronts the game's backend: it passes each request to one of its modules for player data, energy,
 * game control or sign-in, and wraps some success callbacks to add signals and analytics. Inject
 * must come first, then Initialize, which builds the sign-in chain and stores the retry settings.
 * The game id, version, player id, signed-in flag and retry settings sit in one process-wide state
 * shared by all instances. The error builders here turn library failures and bad answers into code
 * 301 records for the shared call frame in the header.
 */
#include "online/backend/PlayfabManager.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/StartGameConfig.h"
#include "core/signals/CustomSignal.h"
#include "engine/platform/Settings.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/EnergyModule.h"
#include "online/backend/GameControlModule.h"
#include "online/backend/LoginManager.h"
#include "online/backend/PlayerDataHelper.h"
#include "online/backend/PlayfabUserLanguageSetterService.h"
#include "online/backend/UserAccountInfoStorage.h"
#include "online/services/PushNotificationsManager.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleEmailLogin.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle {

namespace backend = services::backend;

namespace {
constexpr Log kLog{"PlayfabManager"};
}  // namespace

// The three modules exist from construction, so a forwarded call finds its module even before
// Initialize, which replaces them. Only sign-in has to wait for Initialize.
PlayfabManager::PlayfabManager()
    : playerDataHelper(std::make_unique<PlayerDataHelper>()),
      energyModule(std::make_unique<EnergyModule>()),
      gameControlModule(std::make_unique<GameControlModule>()) {}
// Defined here because the unique_ptr members point to types that the header only
// forward-declares, and deleting them needs the full types. Members are destroyed in reverse
// order, so the login manager goes before the two logins it was given, and those before the
// fallback type helper.
PlayfabManager::~PlayfabManager() = default;

std::string PlayfabManager::TITLE_ID() { return engine::Settings::Get().GetString(kTitleIdSetting); }

// The state is created on first use and belongs to no instance, so a new scene's manager continues
// with the same player id and version. There is no lock, which relies on all calls coming from the
// frame-loop thread.
PlayfabManager::ProcessState& PlayfabManager::State() {
  static ProcessState state;
  return state;
}

// These getters return references into the shared state. A reference kept across a later start,
// sign-in or reset shows the new value, so copy it when the old one is needed.
const std::optional<std::string>& PlayfabManager::GameGUID() { return State().gameGUID; }
const std::string& PlayfabManager::GAME_VERSION() { return State().gameVersion; }
const std::string& PlayfabManager::PlayFabId() { return State().playFabId; }
const AutoRepeaterFabric& PlayfabManager::Fabric() { return State().autoRepeaterFabric; }
bool PlayfabManager::IsSignedIn() { return State().signedIn; }
void PlayfabManager::SetSignedIn(bool signedIn) { State().signedIn = signedIn; }

void PlayfabManager::SetGameVersion(std::string version) {
  State().gameVersion = std::move(version);
  // Passes the stored copy, since the parameter has been moved from. With no library set up yet,
  // the version is only kept, and Initialize hands it over later.
  if (auto client = PlayfabClientLibrary::Get()) client->SetClientVersion(State().gameVersion);
}

// Assigns over the existing object, so references from the getters stay valid. The library is not
// told here: it gets the version "1" only when Initialize or SetGameVersion runs again.
void PlayfabManager::ResetProcessState() { State() = ProcessState{}; }

// Only collects pointers and starts nothing. The signals are later invoked without a null check,
// so this has to run before any call that announces its result, and before Initialize, which reads
// the optional companions from the same links.
void PlayfabManager::Inject(const engine::Resolver& resolver) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  Links& l = links_;
  // A container without these (a test's, the diagnostic's) signs in without their follow-ups.
  resolver.Optional(eventLogger_, l.analyticsLogger, l.loginTypeSelectHelper, l.canAccessGameHelper,
                    l.gameVersionChecker, l.googleEmailLoginConfig, l.pushNotificationsManager,
                    l.playfabUserLanguageSetterService, l.userAccountInfoStorage);
  // The installer binds every one of these (the last two unless the scene does).
  l.energyBalanceRecievedSignal = resolver.Resolve<CustomSignal>(Ids::EnergyBalanceRecieved);
  l.currenciesBalanceRecievedSignal = resolver.Resolve<CustomSignal>(Ids::CurrenciesBalanceRecieved);
  l.starsBalanceRecievedSignal = resolver.Resolve<CustomSignal>(Ids::StarsBalanceRecieved);
  l.onPlayfabLoginCompletedSignal = resolver.Resolve<CustomSignal>(Ids::OnPlayfabLoginCompleted);
  l.onSpecialItemDataLoaded = resolver.Resolve<CustomSignal>(Ids::EpisodeSpecialItemLoaded);
}

// Can be called again: it replaces the modules and the whole sign-in chain. Server calls already
// started keep the runner they took from the earlier retry settings.
void PlayfabManager::Initialize(const AutoRepeaterFabric& fabric) {
  // A missing library is logged but does not stop the setup, because each attempt of a server call
  // looks the library up anew.
  if (auto client = PlayfabClientLibrary::Get()) {
    client->SetTitleId(TITLE_ID());
    client->SetClientVersion(GAME_VERSION());
  } else {
    kLog.Error("Initialize failed, cuz the backend client library is not set up!");
  }
  State().autoRepeaterFabric = fabric;
  playerDataHelper = std::make_unique<PlayerDataHelper>();
  energyModule = std::make_unique<EnergyModule>();
  gameControlModule = std::make_unique<GameControlModule>();

  Links& l = links_;
  // Copied into the links so that the purchase report can test a plain pointer. Until this line
  // has run, the pointer is null and no ItemPurchased event is sent.
  l.eventLogger = eventLogger_.Get();
  LoginTypeSelectHelper* types = l.loginTypeSelectHelper;
  // The helper is shared by both logins and the login manager below, so all three read and write
  // the sign-in type through one object.
  if (!types) {
    // The helper has no state: one of our own stores the same preference.
    ownLoginTypeSelectHelper = std::make_unique<LoginTypeSelectHelper>();
    types = ownLoginTypeSelectHelper.get();
  }
  GoogleSignInLoginConfig google;
  // A missing config and a config with an empty id are treated alike: both fall back to the
  // default id, so the Google login is never built with the empty one from the config.
  google.WebClientId = l.googleEmailLoginConfig && !l.googleEmailLoginConfig->WebClientId.empty()
                           ? l.googleEmailLoginConfig->WebClientId
                           : GoogleSignInLoginConfig::DefaultWebClientId();
  // The old login manager was given raw pointers to the two logins that the next lines replace.
  // Dropping it first means it never outlives them on a repeated Initialize.
  loginManager.reset();
  anonymousLogin = std::make_unique<AnonymousLogin>(types, l.eventLogger);
  googleLogin = std::make_unique<GoogleEmailLogin>(google, l.eventLogger, types);
  // Built last because it takes the addresses of both logins. The access helper and the version
  // checker may be null here when the scene binds none.
  loginManager = std::make_unique<LoginManager>(anonymousLogin.get(), googleLogin.get(),
                                                l.canAccessGameHelper, l.gameVersionChecker, types);
}

void PlayfabManager::Login(Success<backend::LoginResult> onLoginSuccess,
                           std::function<void(const std::string&)> onLoginFailure) {
  // The login manager is made only by Initialize, so a null one means that step was left out. The
  // caller then gets the general login failure text.
  if (!loginManager) {
    kLog.Error("Login failed, cuz the backend client is not initialized!");
    // Reported on a later frame like every outcome.
    auto queue = std::make_shared<services::FrameQueue>();
    // The posted function holds the queue and the queue holds the function. That cycle keeps the
    // local queue alive until the later frame, and the reset inside breaks it once the callback
    // has run, or the queue would leak. The lambda is mutable so that it can reset its captured
    // pointer.
    queue->Post([queue, onLoginFailure]() mutable {
      if (onLoginFailure) onLoginFailure(std::string(GoogleEmailLogin::PLAYFAB_LOGIN_FAILURE));
      queue.reset();
    });
    return;
  }
  // The completion is bound to this manager while the caller's callback is captured separately, so
  // the caller can still be reached after the manager is gone.
  loginManager->Login(
      [complete = Bind(this, &PlayfabManager::CompleteSignIn),
       onLoginSuccess](const backend::LoginResult& result) {
        // This has to be asked explicitly: the bound completion also carries the caller's
        // callback, so calling it after the manager has ended would lose that as well.
        if (!complete.Alive()) {
          // The manager has ended: only the caller hears of it.
          State().playFabId = result.playerId;
          if (onLoginSuccess) onLoginSuccess(result);
          return;
        }
        complete(result, onLoginSuccess);
      },
      std::move(onLoginFailure));
}

// Static, so it works without a manager. The game id, version and retry settings stay, because
// they do not belong to the signed-in player. The local state is cleared even when no library is
// set up.
void PlayfabManager::LogOut() {
  SetSignedIn(false);
  State().playFabId.clear();
  if (auto client = PlayfabClientLibrary::Get()) client->ForgetAllCredentials();
}

// The order matters: the player id is stored before the companions, the signal and the caller run,
// so each of them can read it. Absent companions are skipped, but the signal is required. The
// signed-in flag is not touched here.
void PlayfabManager::CompleteSignIn(const backend::LoginResult& result,
                                    const Success<backend::LoginResult>& onSuccess) {
  State().playFabId = result.playerId;
  Links& l = links_;
  if (l.playfabUserLanguageSetterService)
    l.playfabUserLanguageSetterService->UpdatePlayfabUserPreferredLanguage();
  if (l.pushNotificationsManager) l.pushNotificationsManager->EnablePushes();
  if (l.userAccountInfoStorage) l.userAccountInfoStorage->UpdateData();
  l.onPlayfabLoginCompletedSignal->Invoke();
  if (onSuccess) onSuccess(result);
}

// ---- shared frame ----

PlayfabCommunicationError PlayfabManager::HandlePlayFabError(const LibraryError& error) {
  // This key marks failures where no answer came back, the same one used for a missing library or
  // a timeout. Answers that came but failed carry the cloud script key, so a popup can tell the
  // two apart.
  PlayfabCommunicationError out(PlayfabCommunicationErrorCode::PlayfabError,
                                std::string(SERVER_RESULT_ERROR_KEY), error.GenerateErrorReport());
  kLog.Error("HandlePlayFabError failed, cuz of a client library error: {0}", out.detailedErrorMessage);
  return out;
}

PlayfabCommunicationError PlayfabManager::HandlePlayFabError(const backend::ExecuteFunctionResult& answer) {
  std::string detail = "Server internal error. Information: ";
  // The handler also comes here when the result is null without any script error. The detail then
  // ends after "Information: ".
  if (answer.error) detail += engine::json::Dump(answer.error->ToJson());
  PlayfabCommunicationError out(PlayfabCommunicationErrorCode::PlayfabError,
                                std::string(EXECUTE_CLOUD_SCRIPT_RESULT_ERROR_KEY), std::move(detail));
  kLog.Error("HandlePlayFabError failed, cuz of the server function answer: {0}", out.detailedErrorMessage);
  return out;
}

// The reason comes from the answer handler. For a result such as {"starsSum": 3} the detail reads
// "Server internal error. Information: unreadable result, the result has no errorCode".
PlayfabCommunicationError PlayfabManager::UnreadableAnswerError(const std::string& reason) {
  PlayfabCommunicationError out(PlayfabCommunicationErrorCode::PlayfabError,
                                std::string(EXECUTE_CLOUD_SCRIPT_RESULT_ERROR_KEY),
                                "Server internal error. Information: unreadable result, " + reason);
  kLog.Error("CommonPlayfabCloudScriptResultHandler failed, cuz {0}", out.detailedErrorMessage);
  return out;
}

// Given to the retry runner as its timeout error and built only when the runner asks for it.
// Unlike its neighbours it writes no log line.
PlayfabCommunicationError PlayfabManager::NoAnswerError(const std::string& functionName) {
  return PlayfabCommunicationError(
      PlayfabCommunicationErrorCode::PlayfabError, std::string(SERVER_RESULT_ERROR_KEY),
      "No answer from " + functionName + " in time, or no owner to run the call on");
}

// Fails only the current attempt. The runner may try again, and a library set up in between serves
// the later attempt; until then each attempt logs this error.
PlayfabCommunicationError PlayfabManager::NoClientLibraryError() {
  PlayfabCommunicationError out(PlayfabCommunicationErrorCode::PlayfabError,
                                std::string(SERVER_RESULT_ERROR_KEY),
                                "The backend client library is not set up");
  kLog.Error("ExecuteCloudFunction failed, cuz the backend client library is not set up!");
  return out;
}

void PlayfabManager::LogPlayfabCommuncationErrorIfRequired(const PlayfabCommunicationError& error) {
  using C = PlayfabCommunicationErrorCode;
  // The detail contains text from the server, so it is passed as an argument to this fixed format
  // and braces in it are not read as placeholders.
  constexpr std::string_view text = "LogPlayfabCommuncationErrorIfRequired {0}";
  const std::string detail = error.GetDetailedErrorMessage();
  // The answer handler calls this for each failed attempt, so a lasting ItemNotFound with five
  // attempts logs five warnings. Codes 101 and 107 leave that handler as successes before this
  // point, so their cases serve direct callers only.
  switch (error.errorCode) {
    case C::NotEnoughCurrencyToSpend:
    case C::ItemNotFound:
    case C::EnergyTooMuchToRefill:
    case C::DailyRewardRecievedToday:
      kLog.Warning(text, detail);
      break;
    default:
      kLog.Error(text, detail);
      break;
  }
}

// ---- player data and economy ----

void PlayfabManager::UpdateUserData(Success<UpdateUserDataResult> onSuccess, ErrorCallback onError) {
  playerDataHelper->UpdateUserData(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::SendCustomPlayerData(const backend::UpdateUserDataRequest& request,
                                          Success<backend::UpdateUserDataResult> onSuccess,
                                          LibraryErrorCallback onError) {
  playerDataHelper->UpdatePlayerData(request, std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetIsUserAllowedToMaintain(Success<GetIsUserAllowedToMaintainResult> onSuccess,
                                                ErrorCallback onError) {
  playerDataHelper->GetIsUserAllowedToMaintain(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::SpendEnergyFreeplay(int episodeNumber, int areaNumber,
                                         Success<SpendEnergyFreeplayResult> onSuccess,
                                         ErrorCallback onError) {
  // The id is fetched once, before the request is made, so that all retries charge the same game.
  // Fetching it may open a new free-play game, so it must not be repeated per attempt.
  std::string guid = gameControlModule->FreeplayGameGuid(episodeNumber, areaNumber);
  playerDataHelper->SpendEnergyFreeplay(episodeNumber, areaNumber, guid, std::move(onSuccess),
                                        std::move(onError));
}

// The error callback is copied rather than moved, because both the wrapper below and the helper's
// own error path need it. Only one of the two ends up calling it.
void PlayfabManager::SaveUserAnalytics(const std::vector<AnalyticsData>& data,
                                       Success<SaveUserAnalyticsResult> onSuccess, ErrorCallback onError) {
  // A batch the backend did not store is an error, so that the queue keeps its events. The check
  // follows the retries: a repeat would only get the same answer.
  playerDataHelper->SaveUserAnalytics(
      data,
      [onSuccess, onError](const SaveUserAnalyticsResult& result) {
        // The field is a string and must match exactly: "True", "1" and an empty value all count
        // as not stored, even when the record's code is 0.
        if (result.isSuccess != "true") {
          PlayfabCommunicationError error(
              PlayfabCommunicationErrorCode::PlayfabError, std::string(EXECUTE_CLOUD_SCRIPT_RESULT_ERROR_KEY),
              "saveAnalyticsData did not store the batch, isSuccess: '" + result.isSuccess + "'");
          kLog.Error("SaveUserAnalytics failed, cuz {0}", error.detailedErrorMessage);
          if (onError) onError(error);
          return;
        }
        if (onSuccess) onSuccess(result);
      },
      onError);
}

void PlayfabManager::GetAdReward(const std::string& adRewardItemName, Success<AdRewardResult> onSuccess,
                                 ErrorCallback onError) {
  playerDataHelper->GetAdReward(adRewardItemName, std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetShopData(Success<ShopDataModel> onSuccess, ErrorCallback onError) {
  playerDataHelper->GetShopData(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::SimpleAutoRepeaterTry(Success<ShopDataModel> onSuccess, ErrorCallback onError) {
  playerDataHelper->SimpleAutoRepeaterTry(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::ClaimDailyReward(Success<ClaimRewardResult> onSuccess, ErrorCallback onError) {
  playerDataHelper->ClaimDailyReward(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetDailyRewardData(Success<DailyRewardDataResult> onSuccess, ErrorCallback onError) {
  playerDataHelper->GetDailyRewardData(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetStarsInfo(Success<StarsData> onSuccess, ErrorCallback onError) {
  // The signal part is bound to this manager and checked when it is called, after the caller's
  // callback. If that callback ends the manager, for example by changing the scene, the signal is
  // dropped instead of reaching freed links.
  playerDataHelper->GetStarsInfo(
      [onSuccess,
       announce =
           Bind(this,
                [this](const StarsData& stars) {
                  links_.starsBalanceRecievedSignal->Invoke(SignalArgs{stars.starsSum, stars.episodesStars});
                })](const StarsData& stars) {
        if (onSuccess) onSuccess(stars);
        announce(stars);
      },
      std::move(onError));
}

void PlayfabManager::GetCatalogItemsData(Success<CatalogItemsData> onSuccess, ErrorCallback onError) {
  playerDataHelper->GetCatalogItemsData(std::move(onSuccess), std::move(onError));
}

// Only the item id and the currency code go to the backend. The type, name and price serve the
// analytics report alone, so a wrong price here changes the report and not what the player pays.
void PlayfabManager::BuyItem(const std::string& type, const std::string& name, float price,
                             const std::string& itemId, const std::string& currencyCode,
                             Success<ItemPurchaseResult> onSuccess, ErrorCallback onError) {
  // The report copies its strings, because the answer arrives on a later frame when the caller's
  // references may be gone.
  playerDataHelper->BuyItem(
      itemId, currencyCode,
      [onSuccess, report = Bind(this,
                                [this, type, name, price, itemId, currencyCode] {
                                  if (links_.eventLogger)
                                    links_.eventLogger->ItemPurchased(itemId, currencyCode);
                                  // A purchase in "HC" sends both reports, one in "SC" only
                                  // ItemPurchased. Each logger is tested on its own, so one may be
                                  // missing without silencing the other.
                                  if (currencyCode == CurrenciesCodes::HARD_CURRENCY_CODE &&
                                      links_.analyticsLogger)
                                    links_.analyticsLogger->LogHardSpent(type, name, price);
                                })](const ItemPurchaseResult& result) {
        if (onSuccess) onSuccess(result);
        // Code 101 arrives as a success although nothing was bought. The caller has already been
        // told and can react, but reporting it would count a purchase that did not happen.
        if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) return;
        report();
      },
      std::move(onError));
}

void PlayfabManager::GetItemsFromEpisodeByZone(int zone, int episode, Success<std::vector<std::string>> onSuccess,
                                               LibraryErrorCallback onError) {
  // The zone comes first here, although the episode comes first in the item id: zone 2 of episode
  // 1 looks for "E1Z2". Both are plain integers, so swapped arguments compile and select another
  // area.
  playerDataHelper->GetItemsFromEpisodeByZone(zone, episode, std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetCurrencies(Success<CurrenciesModel> onSuccess, LibraryErrorCallback onError) {
  playerDataHelper->GetCurrencies(
      [onSuccess, announce = Bind(this,
                                  [this](const CurrenciesModel& model) {
                                    // Both values are 32-bit integers and listeners tell them
                                    // apart by position alone: coins first, crystals second. With
                                    // 120 coins and 5 crystals the arguments are 120, 5.
                                    links_.currenciesBalanceRecievedSignal->Invoke(
                                        SignalArgs{model.SoftCurrency, model.HardCurrency});
                                  })](const CurrenciesModel& model) {
        if (onSuccess) onSuccess(model);
        announce(model);
      },
      std::move(onError));
}

void PlayfabManager::GetMenuSceneEpisodesModel(Success<EpisodesInfoModels> onSuccess, ErrorCallback onError) {
  playerDataHelper->GetMenuSceneEpisodesModel(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::GetGirlEpisodeData(int episodeNumber, Success<EpisodeAreasItemsInfoModel> onSuccess,
                                        ErrorCallback onError) {
  playerDataHelper->GetGirlEpisodeData(
      episodeNumber,
      [onSuccess, announce = Bind(this,
                                  [this](const EpisodeAreasItemsInfoModel& model) {
                                    links_.onSpecialItemDataLoaded->Invoke(SignalArgs{model.superItemData});
                                  })](const EpisodeAreasItemsInfoModel& model) {
        // Here the signal goes before the caller, unlike in the other wrappers, so listeners have
        // the special item's data by the time the caller continues with the episode. If the
        // manager has ended, the signal is skipped and the caller is still served.
        announce(model);
        if (onSuccess) onSuccess(model);
      },
      std::move(onError));
}

void PlayfabManager::GetUserDataOnLeaderBoard(std::function<void(int, int)> onSuccess,
                                              ErrorCallback onError) {
  playerDataHelper->GetUserPostionOnLeaderBoard(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::AddEnergyAsVideoRewardClient(Success<ClaimRewardResult> onSuccess,
                                                  ErrorCallback onError) {
  playerDataHelper->AddEnergyAsVideoRewardClient(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::SkipLevel(Success<SkipResult> onSuccess, ErrorCallback onError) {
  playerDataHelper->SkipLevel(std::move(onSuccess), std::move(onError));
}

// ---- energy and game control ----

void PlayfabManager::GetEnergyInfo(Success<EnergyResult> onSuccess, ErrorCallback onError) {
  // The wrapper runs for each record that reaches the success path and passes it whole, so a
  // listener can also read its code.
  energyModule->GetEnergyInfo(
      [onSuccess, announce = Bind(this,
                                  [this](const EnergyResult& energy) {
                                    links_.energyBalanceRecievedSignal->Invoke(SignalArgs{energy});
                                  })](const EnergyResult& energy) {
        if (onSuccess) onSuccess(energy);
        announce(energy);
      },
      std::move(onError));
}

// Announces no balance from this wrapper, so a caller that wants the energy listeners updated
// after a refill has to ask GetEnergyInfo.
void PlayfabManager::RefillEnergy(Success<EnergyRefillResult> onSuccess, ErrorCallback onError) {
  energyModule->RefillEnergy(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::ExtendEnergyLevel(Success<EnergyExpandResult> onSuccess, ErrorCallback onError) {
  energyModule->ExtendEnergyLevel(std::move(onSuccess), std::move(onError));
}

// Success carries no record here, so the caller learns only that the step was completed.
void PlayfabManager::InitializeUserData(std::function<void()> onSuccess, ErrorCallback onError) {
  energyModule->InitializeUserData(std::move(onSuccess), std::move(onError));
}

void PlayfabManager::StartTickleGame(const StartTickleGameConfig& config, Success<GameStartModel> onSuccess,
                                     ErrorCallback onError) {
  gameControlModule->StartTickleGame(config, std::move(onSuccess), std::move(onError));
}

void PlayfabManager::StartExploreGame(const StartGameConfig& config, Success<GameStartModel> onSuccess,
                                      ErrorCallback onError) {
  gameControlModule->StartExploreGame(config, std::move(onSuccess), std::move(onError));
}

// Takes no game id: it depends on the earlier start call. Starting another game first would make
// this result count for the new game.
void PlayfabManager::EndTickleGame(int rightActionsCount, int doubleRightActionsCount,
                                   Success<TickleEndGameModel> onSuccess, ErrorCallback onError) {
  gameControlModule->EndTickleGame(rightActionsCount, doubleRightActionsCount, std::move(onSuccess),
                                   std::move(onError));
}

// Also ends a free-play game, so a late call matters there: the next SpendEnergyFreeplay on that
// level then charges under a new id.
void PlayfabManager::EndExploreGame(bool isExplored, Success<ExploreEndGameModel> onSuccess,
                                    ErrorCallback onError) {
  gameControlModule->EndExploreGame(isExplored, std::move(onSuccess), std::move(onError));
}

}  // namespace tickle
