#pragma once
// The request and answer types that every transport carries between the client library and the
// backend. In process they are handed over as they are; over HTTP a request is a POST to
// "/Client/<operation>" whose JSON body is `body` (headers carry the ticket, request id, title id
// and client version), and a reply is the JSON object of `ReplyToJson`.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace services::backend {

using Json = nlohmann::ordered_json;

// Numeric codes of the client library's failures (the library error, not the codes that server
// functions put into their results).
enum class ErrorCode : int {
  Success = 0,
  Unknown = 1,
  ConnectionError = 2,     // the request or its answer did not get through
  RequestTimedOut = 3,     // no answer within the client's timeout
  JsonParseError = 4,      // the answer could not be read
  InvalidParams = 1000,    // a request field is missing or out of range
  AccountNotFound = 1001,  // no account for these credentials
  InvalidUsernameOrPassword = 1002,
  UsernameNotAvailable = 1003,
  EmailAddressNotAvailable = 1004,
  NotAuthenticated = 1005,  // no session, or the session ticket is unknown, forged or expired
  InvalidTitleId = 1006,
  InvalidIdToken = 1007,  // the Google id token is forged, expired or for another audience
  FunctionNotFound = 1008,
  RequestIdConflict = 1009,  // a request id reused for another call
  MissingRequestId = 1010,
  ServiceUnavailable = 1011,  // the backend could not reach its storage
  UnknownOperation = 1012,
  InvalidDisplayName = 1013,
  InvalidEmailAddress = 1014,
  InvalidPassword = 1015,
  InvalidUsername = 1016,
};

// The enumerator's name ("AccountNotFound"); a code that is no enumerator gives its number.
std::string ErrorCodeName(ErrorCode code);

// Operation names; over HTTP the path is "/Client/" + name.
namespace op {
inline constexpr std::string_view kLoginWithAndroidDeviceId = "LoginWithAndroidDeviceID";
inline constexpr std::string_view kLoginWithCustomId = "LoginWithCustomID";
inline constexpr std::string_view kLoginWithUsername = "LoginWithUsername";
inline constexpr std::string_view kLoginWithGoogleIdToken = "LoginWithGoogleIdToken";
inline constexpr std::string_view kRegisterUser = "RegisterUser";
inline constexpr std::string_view kUpdateUserTitleDisplayName = "UpdateUserTitleDisplayName";
inline constexpr std::string_view kGetTitleData = "GetTitleData";
inline constexpr std::string_view kGetUserData = "GetUserData";
inline constexpr std::string_view kUpdateUserData = "UpdateUserData";
inline constexpr std::string_view kGetUserInventory = "GetUserInventory";
inline constexpr std::string_view kExecuteFunction = "ExecuteFunction";
inline constexpr std::string_view kGetAccountInfo = "GetAccountInfo";
inline constexpr std::string_view kGetLeaderboardAroundPlayer = "GetLeaderboardAroundPlayer";
inline constexpr std::string_view kSetProfileLanguage = "SetProfileLanguage";
inline constexpr std::string_view kRegisterForAndroidPush = "RegisterForAndroidPush";
}  // namespace op

// True for the operations that need no session (the sign-ins and the registration).
bool IsSignInOperation(std::string_view operation);

struct BackendRequest {
  std::string operation;
  std::string titleId;
  std::string sessionTicket;  // empty before sign-in
  std::string requestId;      // server functions: the same on every retry of one call
  std::string clientVersion;  // the game's version text; server functions check it
  std::string clientAddress;  // the caller's IP address when it came over the network
  Json body = Json::object();
};

struct BackendReply {
  int code = 200;  // HTTP-like status
  std::string status = "OK";
  ErrorCode errorCode = ErrorCode::Success;
  std::string errorMessage;
  Json data = Json::object();

  bool Ok() const { return errorCode == ErrorCode::Success; }
  static BackendReply Success(Json data);
  // The status follows from the code (400, 401, 404, 500, 503).
  static BackendReply Failure(ErrorCode code, std::string message);
};

// An empty object with room for `members` members. An object keeps its members in order and
// copies them, whole subtrees included, each time it grows: answers made on every call make their
// objects with room enough.
Json ObjectWithRoom(std::size_t members);

// Whether `value` nests arrays and objects more than `limit` levels deep (checked without
// recursion). Requests are refused before anything walks such a value recursively.
bool NestedDeeperThan(const Json& value, int limit);
// The nesting that requests may use.
inline constexpr int kMaxRequestDepth = 32;
// Parses a request body, giving up as soon as arrays and objects nest more than `maxDepth`
// levels, so a deep body costs no more memory than a flat one; nothing when it is not JSON or
// nests too deep.
std::optional<Json> ParseRequestJson(std::string_view text, int maxDepth);

// {"code":200,"status":"OK","data":{...}} or
// {"code":400,"status":"BadRequest","error":"AccountNotFound","errorCode":1001,"errorMessage":"..."}.
Json ReplyToJson(const BackendReply& reply);
// The compact text of `j`, the same as `j.dump()`, made faster for what answers hold.
std::string CompactText(const Json& j);
// The compact text of `ReplyToJson(reply)`, written without copying the data. Throws as `dump`
// does on a text that is not UTF-8.
std::string ReplyToText(const BackendReply& reply);
// A text that is not such an object gives a JsonParseError failure.
BackendReply ReplyFromText(std::string_view text);

}  // namespace services::backend
