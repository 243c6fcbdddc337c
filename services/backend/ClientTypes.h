#pragma once
// Requests, results and the error of the backend client library (see BackendClient.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/BackendProtocol.h"

namespace services::backend {

// The library error that every failure callback receives.
struct BackendError {
  int httpCode = 0;  // HTTP-like status of the failure (0 when nothing came back)
  ErrorCode error = ErrorCode::Unknown;
  std::string errorMessage;

  // A readable one-line report: the code's name and number, then the message.
  std::string GenerateErrorReport() const;
};

// Title data and the like, asked for together with a sign-in.
struct InfoRequestParameters {
  bool getTitleData = false;
};

// What every sign-in answers.
struct LoginResult {
  std::string playerId;       // the backend's player id
  std::string sessionTicket;  // kept by the client; sent with every later request
  bool newlyCreated = false;  // the sign-in created the account
  // Present when asked for with `InfoRequestParameters::getTitleData`.
  std::optional<std::map<std::string, std::string>> titleData;
  std::int64_t lastLoginTime = 0;  // Unix seconds of the previous sign-in; 0 on the first
};

struct LoginWithAndroidDeviceIdRequest {
  std::string androidDeviceId;  // the device's unique id
  std::string androidDevice;    // the device model
  bool createAccount = true;
  InfoRequestParameters infoRequestParameters;
};

struct LoginWithCustomIdRequest {
  std::string customId;
  bool createAccount = true;
  InfoRequestParameters infoRequestParameters;
};

// Fails with AccountNotFound (1001) when no account has the user name.
struct LoginWithUsernameRequest {
  std::string username;
  std::string password;
  InfoRequestParameters infoRequestParameters;
};

// Signs in with an id token of the Google sign-in; the backend checks the token's signature,
// audience and lifetime and finds the account by the token's subject.
struct LoginWithGoogleIdTokenRequest {
  std::string idToken;
  bool createAccount = true;
  InfoRequestParameters infoRequestParameters;
};

// User name 3-20 letters and digits, password 6-100 characters, display name 3-25 characters.
struct RegisterUserRequest {
  std::string displayName;
  std::string username;
  std::string email;
  std::string password;
};

struct RegisterUserResult {
  std::string playerId;
  std::string sessionTicket;
  std::string username;
};

struct UpdateUserTitleDisplayNameRequest {
  std::string displayName;  // 3-25 characters
};
struct UpdateUserTitleDisplayNameResult {
  std::string displayName;
};

struct GetTitleDataRequest {
  std::vector<std::string> keys;  // empty: every key
};
struct GetTitleDataResult {
  std::map<std::string, std::string> data;
};

struct GetUserDataRequest {
  std::vector<std::string> keys;  // empty: every key
};
struct UserDataRecord {
  std::string value;
  std::int64_t lastUpdated = 0;  // Unix seconds
};
struct GetUserDataResult {
  std::map<std::string, UserDataRecord> data;  // only the keys that hold a value
};

// At most 10 keys a request; keys up to 64 characters, values up to 10000.
struct UpdateUserDataRequest {
  std::map<std::string, std::string> data;
  std::vector<std::string> keysToRemove;
};
struct UpdateUserDataResult {
  std::uint32_t dataVersion = 0;
};

struct ItemInstance {
  std::string itemId;
  std::string itemInstanceId;
  std::int64_t purchaseDate = 0;  // Unix seconds; 0 for what the player owns from the start
};
struct VirtualCurrencyRechargeTime {
  int secondsToRecharge = 0;  // until the next unit comes back; 0 when at the maximum
  int rechargeMax = 0;
};
struct GetUserInventoryResult {
  std::vector<ItemInstance> inventory;
  std::map<std::string, int> virtualCurrency;  // "SC", "HC", "EG"
  std::map<std::string, VirtualCurrencyRechargeTime> virtualCurrencyRechargeTimes;
};

struct ExecuteFunctionRequest {
  std::string functionName;
  // The argument object; nothing means that the function is called without one (which is not
  // the same as an empty object).
  std::optional<Json> functionParameter;
  bool generateEvent = true;  // ask the backend to record the call as an event
  std::optional<int> specificRevision;
  // Identifies one call across its retries: the backend applies a call once per player and
  // request id and answers every repeat with the stored answer. Empty: the client makes a fresh
  // id for this request.
  std::string requestId;
};

// The error of a server function that failed inside the backend; nothing of the call was applied.
struct ScriptError {
  std::string error;
  std::string message;
  std::string stackTrace;
  Json ToJson() const;
};

struct ExecuteFunctionResult {
  std::string functionName;
  int revision = 0;
  // The function's returned value; null when it returned nothing or failed.
  Json functionResult;
  std::optional<ScriptError> error;
  std::string requestId;  // the id the request carried
};

struct AccountInfo {
  std::string playerId;
  std::int64_t created = 0;  // Unix seconds of the account's creation
  std::string username;      // empty for device and custom-id accounts
  std::string titleDisplayName;
  bool customIdLinked = false;
  bool googleLinked = false;
};
struct GetAccountInfoResult {
  AccountInfo accountInfo;
};

struct GetLeaderboardAroundPlayerRequest {
  std::string statisticName;
  int maxResultsCount = 1;
};
struct PlayerLeaderboardEntry {
  std::string playerId;
  std::string displayName;
  int position = 0;  // 0 is the first place
  int statValue = 0;
};
struct GetLeaderboardAroundPlayerResult {
  std::vector<PlayerLeaderboardEntry> leaderboard;
};

struct SetProfileLanguageRequest {
  std::string language;  // ISO 639 code, as "en"
};

struct RegisterForAndroidPushRequest {
  std::string deviceToken;
  bool sendPushNotificationConfirmation = false;
  std::string confirmationMessage;
};

struct EmptyResult {};

}  // namespace services::backend
