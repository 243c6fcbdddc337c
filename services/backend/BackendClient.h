#pragma once
// The client library of the game backend: the only way the game talks to its backend. The
// game's backend client (online/) uses nothing else, so that a hosted backend could stand behind
// the same interface.
//
// Contract shared by every operation:
// - Call it on the frame-loop thread. It returns at once; the outcome arrives later.
// - Exactly one of the two callbacks runs, exactly once, on the frame-loop thread, in the
//   EarlyUpdate phase of a later frame than the one in which the call was made: never inside
//   the call. Answers that become ready in the same frame are delivered in call order.
// - The failure callback receives a `BackendError`: its numeric code, an HTTP-like status and a
//   readable report (`GenerateErrorReport`). A call whose answer does not come within the
//   configured timeout fails with RequestTimedOut.
// - After a successful sign-in the client keeps the session ticket and sends it with every
//   request; operations other than the sign-ins and the registration fail with
//   NotAuthenticated while no one is signed in (still on a later frame).
// - Destroying the client drops the callbacks of calls still under way: they are never called.
//
// Server functions (`ExecuteFunction`) carry a request id in the transport envelope. A caller
// that repeats a call (a retry) passes the same id every time; the backend applies the call once
// per player and id and answers repeats with the stored answer. Function results are plain JSON;
// their error fields ("errorCode", "errorMessageKey", "detailedErrorMessage") are part of the
// result object and are the caller's to read.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "services/backend/ClientTypes.h"
#include "services/backend/FaultInjection.h"
#include "services/backend/Transport.h"

namespace services::backend {

struct ClientConfig {
  std::string titleId;  // the backend title; every request names it
  std::string
      clientVersion;  // the game's version text; server functions refuse versions the backend does not list
  double requestTimeoutSeconds = 10;  // unscaled seconds until an unanswered call fails
};

class BackendClient {
 public:
  template <class T>
  using Success = std::function<void(const T&)>;
  using Failure = std::function<void(const BackendError&)>;

  // Subscribes to the running engine's frame loop, which delivers the answers.
  explicit BackendClient(std::shared_ptr<ITransport> transport, ClientConfig config = {});
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Every later request goes to this title.
  void SetTitleId(std::string titleId) { config_.titleId = std::move(titleId); }
  const std::string& TitleId() const { return config_.titleId; }
  // The version text sent with every later request.
  void SetClientVersion(std::string version) { config_.clientVersion = std::move(version); }

  // Whether a sign-in has succeeded and its credentials are still kept.
  bool IsClientLoggedIn() const { return !sessionTicket_.empty(); }
  // Drops the session ticket and the player id; the next operations need a new sign-in. Calls
  // already under way still get their answers.
  void ForgetAllCredentials();
  // The player id of the current sign-in; empty when signed out.
  const std::string& PlayerId() const { return playerId_; }

  // Faults for tests; they apply to the calls made after they are added.
  FaultInjector& Faults() { return faults_; }

  // --- Sign-in and registration (no session needed). Success keeps the new session. ---
  // Creates the account when `createAccount` is set and the device id is new.
  void LoginWithAndroidDeviceId(const LoginWithAndroidDeviceIdRequest& request,
                                Success<LoginResult> onSuccess, Failure onError);
  void LoginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> onSuccess,
                         Failure onError);
  // AccountNotFound (1001) when no account has the user name; InvalidUsernameOrPassword when
  // the password does not match.
  void LoginWithUsername(const LoginWithUsernameRequest& request, Success<LoginResult> onSuccess,
                         Failure onError);
  // InvalidIdToken when the backend does not accept the token.
  void LoginWithGoogleIdToken(const LoginWithGoogleIdTokenRequest& request, Success<LoginResult> onSuccess,
                              Failure onError);
  // Creates a user-name-and-password account and signs it in.
  void RegisterUser(const RegisterUserRequest& request, Success<RegisterUserResult> onSuccess,
                    Failure onError);

  // --- Operations of a signed-in player. ---
  void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                  Success<UpdateUserTitleDisplayNameResult> onSuccess, Failure onError);
  void GetTitleData(const GetTitleDataRequest& request, Success<GetTitleDataResult> onSuccess,
                    Failure onError);
  void GetUserData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess, Failure onError);
  void UpdateUserData(const UpdateUserDataRequest& request, Success<UpdateUserDataResult> onSuccess,
                      Failure onError);
  // Item instances and the balances of "SC", "HC" and "EG".
  void GetUserInventory(Success<GetUserInventoryResult> onSuccess, Failure onError);
  // Runs a server function. A function that failed inside the backend arrives on the success
  // callback with `error` set (a script error); the failure callback is for the library's own
  // failures (transport, session, unknown function, request id reused for another call).
  void ExecuteFunction(const ExecuteFunctionRequest& request, Success<ExecuteFunctionResult> onSuccess,
                       Failure onError);
  void GetAccountInfo(Success<GetAccountInfoResult> onSuccess, Failure onError);
  void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                  Success<GetLeaderboardAroundPlayerResult> onSuccess, Failure onError);
  void SetProfileLanguage(const SetProfileLanguageRequest& request, Success<EmptyResult> onSuccess,
                          Failure onError);
  void RegisterForAndroidPush(const RegisterForAndroidPushRequest& request, Success<EmptyResult> onSuccess,
                              Failure onError);

  // Calls sent whose callbacks have not run yet.
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  struct Inbox;
  struct Pending {
    std::uint64_t id;
    std::int64_t sentFrame;
    std::int64_t notBeforeFrame;
    double notBeforeTime;
    double timeoutAt;
    // Over a network the timeout must also have passed on the wall clock: a fixed-step run's
    // frames may go far faster than the answer can come.
    std::chrono::steady_clock::time_point wallTimeoutAt;
    bool dropAnswer = false;
    bool hasReply = false;
    BackendReply reply;
    std::function<void(const BackendReply&)> handler;
  };

  // Sends one request (or fails it on the spot when it needs a session and none is kept);
  // `handler` runs on a later frame with the reply.
  void Send(std::string_view operation, Json body, std::string functionName, std::string requestId,
            std::function<void(const BackendReply&)> handler);
  template <class T>
  void Call(std::string_view operation, Json body, Success<T> onSuccess, Failure onError,
            std::function<bool(const Json&, T&)> parse);
  void OnFrame();
  void KeepSession(const std::string& ticket, const std::string& playerId);

  std::shared_ptr<ITransport> transport_;
  ClientConfig config_;
  FaultInjector faults_;
  std::string sessionTicket_;
  std::string playerId_;
  std::uint64_t nextId_ = 1;
  std::vector<Pending> pending_;
  std::shared_ptr<Inbox> inbox_;
  engine::Subscription frame_;
};

}  // namespace services::backend
