/*
 * Signs the player in with Google, then uses the id token to sign in to the backend. The Google
 * result crosses from its own thread through the inbox, which a handler in the early update phase
 * empties; the steps after that run from the frame loop. If the backend does not know the account,
 * `CreateAccount` makes one and the backend sign-in is repeated. Each `Login` raises `attempt_`,
 * and the asynchronous steps compare their own number with it before acting, so answers for a
 * replaced sign-in are discarded.
 */
#include "online/signin/GoogleEmailLogin.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/services/ServiceClients.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle {

namespace backend = services::backend;
namespace signin = services::signin;

namespace {
constexpr Log kLog{"GoogleEmailLogin"};
}

// Where the sign-in's own thread leaves its result for the frame loop.
struct GoogleEmailLogin::Inbox {
  std::mutex mutex;
  // One slot holding the attempt number and its result; a later result replaces one that has not
  // been taken yet.
  std::optional<std::pair<int, signin::SignInResult>> finished;
};

const char* GoogleEmailLogin::ErrorTypeName(GoogleSignInErrorType type) {
  switch (type) {
    case GoogleSignInErrorType::None:
      return "None";
    case GoogleSignInErrorType::Unknown:
      return "Unknown";
    case GoogleSignInErrorType::UserCancelled:
      return "UserCancelled";
    case GoogleSignInErrorType::Failed:
      return "Failed";
  }
  // Reached for a value outside the enumeration, such as one cast from an integer.
  return "Unknown";
}

GoogleEmailLogin::GoogleEmailLogin(GoogleSignInLoginConfig config, AnalyticsEventLogger* analyticsEventLogger,
                                   LoginTypeSelectHelper* loginTypeSelectHelper)
    : analyticsEventLogger(analyticsEventLogger),
      loginTypeSelectHelper(loginTypeSelectHelper),
      inbox_(std::make_shared<Inbox>()) {
  configuration.webClientId = config.WebClientId;
  configuration.requestIdToken = true;
  frame_ = engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::EarlyUpdate,
                                                        [this] { TakeFinishedSignIn(); });
}

GoogleEmailLogin::~GoogleEmailLogin() = default;

void GoogleEmailLogin::SignOut() {
  if (auto service = ServiceClients::GoogleSignIn()) service->SignOut();
}

void GoogleEmailLogin::Login(SuccessCallback onSuccess, FailureCallback onFailure) {
  onLoginSuccess = std::move(onSuccess);
  onLoginFailure = std::move(onFailure);
  // Raised before anything else can end the attempt. If `Login` is called twice, the second runs
  // as attempt 2, and a result tagged 1 no longer matches.
  const int attempt = ++attempt_;
  auto service = ServiceClients::GoogleSignIn();
  if (!service) {
    kLog.Error("Login failed, cuz the Google sign-in service is not set up!");
    Fail(GoogleSignInErrorType::Failed, GOOGLE_AUTHENTICATION_FAILED_ERROR);
    return;
  }
  configuration.useGameSignIn = false;
  configuration.requestIdToken = true;
  configuration.requestEmail = true;
  configuration.requestProfile = true;
  // `SignIn` takes no settings of its own, so they have to be handed over before it is called.
  service->SetConfiguration(configuration);
  // The service may finish after this object is gone. The lambda therefore holds the inbox weakly
  // and does not capture `this`; once the inbox has been destroyed, `lock` yields null and the
  // result is dropped.
  std::weak_ptr<Inbox> inbox = inbox_;
  service->SignIn([inbox, attempt](const signin::SignInResult& result) {
    // The sign-in's own thread: only leave the result.
    if (auto box = inbox.lock()) {
      std::lock_guard lock(box->mutex);
      box->finished.emplace(attempt, result);
    }
  });
}

void GoogleEmailLogin::TakeFinishedSignIn() {
  std::optional<std::pair<int, signin::SignInResult>> finished;
  {
    std::lock_guard lock(inbox_->mutex);
    // Swapping empties the slot, so a result is handled once. The lock ends with this block, which
    // keeps the callbacks and backend calls that follow from running while the mutex is held.
    finished.swap(inbox_->finished);
  }
  if (!finished || finished->first != attempt_) return;
  OnAuthenticationFinished(finished->second);
}

void GoogleEmailLogin::OnAuthenticationFinished(const signin::SignInResult& result) {
  switch (result.status) {
    case signin::SignInResult::Status::Faulted:
      kLog.Message("OnAuthenticationFinished Got Error: {0} {1}", std::to_string(result.statusCode),
                   result.message);
      kLog.Error("OnAuthenticationFinished Error when loggin in with google sign in");
      Fail(GoogleSignInErrorType::Failed, GOOGLE_AUTHENTICATION_FAILED_ERROR);
      return;
    case signin::SignInResult::Status::Cancelled:
      kLog.Warning("OnAuthenticationFinished user canceled");
      Fail(GoogleSignInErrorType::UserCancelled, GOOGLE_AUTHENTICATION_CANCELLED_ERROR);
      return;
    case signin::SignInResult::Status::Completed:
      // The backend request proves the account by this token, so a completed sign-in without one
      // counts as failed.
      if (result.idToken.empty()) {
        kLog.Error("OnAuthenticationFinished failed, cuz the sign-in gave no id token!");
        Fail(GoogleSignInErrorType::Failed, GOOGLE_AUTHENTICATION_FAILED_ERROR);
        return;
      }
      LoginOrCreatePlayfab(result, false);
      return;
  }
}

// `created` tells whether `CreateAccount` has just run for this sign-in. It limits the cycle to
// one creation: a second "account not found" ends in failure instead of creating again.
void GoogleEmailLogin::LoginOrCreatePlayfab(const signin::SignInResult& google, bool created) {
  kLog.Message("LoginOrCreatePlayfab: signing in to the backend with the Google account");
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    kLog.Error("LoginOrCreatePlayfab failed, cuz the backend client library is not set up!");
    Fail(GoogleSignInErrorType::Unknown, PLAYFAB_LOGIN_FAILURE);
    return;
  }
  backend::LoginWithGoogleIdTokenRequest request;
  request.idToken = google.idToken;
  // An unknown account must come back as `AccountNotFound`, since that error is what leads to
  // `CreateAccount` and its analytics report.
  request.createAccount = false;
  request.infoRequestParameters.getTitleData = true;
  const int attempt = attempt_;
  client->LoginWithGoogleIdToken(
      request,
      Bind(this,
           [this, attempt, google](const backend::LoginResult& result) {
             if (attempt_ != attempt) return;
             auto client = PlayfabClientLibrary::Get();
             // Without a client the display name is left as it is and the sign-in still completes.
             if (!client) return ContinueLoginLogic(google, result);
             backend::UpdateUserTitleDisplayNameRequest name;
             name.displayName = google.displayName;
             // Whether the name is taken or not, the sign-in goes on.
             auto next = Bind(this, [this, attempt, google, result] {
               if (attempt_ == attempt) ContinueLoginLogic(google, result);
             });
             client->UpdateUserTitleDisplayName(
                 name, [next](const backend::UpdateUserTitleDisplayNameResult&) { next(); },
                 [next](const backend::BackendError& error) {
                   kLog.Warning("UpdateUserTitleDisplayName failed: {0}", error.GenerateErrorReport());
                   next();
                 });
           }),
      Bind(this, [this, attempt, google, created](const backend::BackendError& error) {
        if (attempt_ != attempt) return;
        if (error.error == backend::ErrorCode::AccountNotFound && !created) {
          kLog.Message("Creating account");
          CreateAccount(google);
          return;
        }
        kLog.Error("LoginOrCreatePlayfab failed: {0}", error.GenerateErrorReport());
        Fail(GoogleSignInErrorType::Unknown, PLAYFAB_LOGIN_FAILURE);
      }));
}

// Creates the account with the same id token, then goes back to `LoginOrCreatePlayfab`. The answer
// to this request is not passed on: it did not ask for the title data, while the repeated sign-in
// does.
void GoogleEmailLogin::CreateAccount(const signin::SignInResult& google) {
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    Fail(GoogleSignInErrorType::Unknown, PLAYFAB_LOGIN_FAILURE);
    return;
  }
  // The backend takes the account's name from the verified token and cuts it to 25 characters.
  backend::LoginWithGoogleIdTokenRequest request;
  request.idToken = google.idToken;
  request.createAccount = true;
  const int attempt = attempt_;
  client->LoginWithGoogleIdToken(
      request,
      Bind(this,
           [this, attempt, google](const backend::LoginResult&) {
             if (attempt_ != attempt) return;
             // Reported here rather than in `ContinueLoginLogic`, which returning players pass
             // through too.
             if (analyticsEventLogger)
               analyticsEventLogger->LogLoginTypeSelectedType(std::string(kLoginTypeName));
             kLog.Message("Creating account success. Reloging");
             LoginOrCreatePlayfab(google, true);
           }),
      Bind(this, [this, attempt](const backend::BackendError& error) {
        if (attempt_ != attempt) return;
        kLog.Error("Creating account failed: {0}", error.GenerateErrorReport());
        Fail(GoogleSignInErrorType::Unknown, PLAYFAB_LOGIN_FAILURE);
      }));
}

void GoogleEmailLogin::ContinueLoginLogic(const signin::SignInResult& google,
                                          const backend::LoginResult& result) {
  // The login type, name and picture address are stored before the callback, so that it can
  // already read them.
  if (loginTypeSelectHelper) loginTypeSelectHelper->SetPreferredLoginType(LoginType::GoogleLogin);
  kLog.Message("Login success");
  engine::PlayerPrefs::SetString(CommonDefinitions::UserNamePlayerPrefsNameKey, google.displayName);
  // An account without a picture leaves no address.
  engine::PlayerPrefs::SetString(CommonDefinitions::UserAvatarUrlPlayerPrefsNameKey,
                                 google.imageUrl.value_or(""));
  // The local copy keeps the function alive if the callback calls `Login` and so replaces the
  // member.
  if (auto callback = onLoginSuccess) callback(GoogleSignInSuccessData{result});
}

// Hands the error to the failure callback without logging it; a log line is up to the caller. An
// empty callback is skipped.
void GoogleEmailLogin::Fail(GoogleSignInErrorType type, std::string_view key) {
  GoogleSignInErrorData data;
  data.ErrorType = type;
  data.Error = std::string(key);
  if (auto callback = onLoginFailure) callback(data);
}

}  // namespace tickle
