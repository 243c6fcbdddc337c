/*
 * Signs the player in by the stored sign-in type and passes the outcome to the callbacks of the
 * latest `Login`. The guest path goes from the device sign-in directly to `Succeed` or `Fail`; the
 * Google path first has to pass the maintenance gate and then the version check. Each `Login`
 * raises `attempt_`, and the asynchronous steps compare their copy of it before acting, so late
 * answers to an older attempt are ignored. `Succeed` also updates the process-wide signed-in flag
 * in `PlayfabManager`, which `GetIsLoggedIn` reads.
 */
#include "online/backend/LoginManager.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "online/signin/GameVersion.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle {

namespace backend = services::backend;

namespace {

constexpr Log kLog{"LoginManager"};

// Empty pieces are kept: "1.0|1.1" gives {"1.0", "1.1"}, "1.0|" gives {"1.0", ""}, and an empty
// text gives one empty piece. The result therefore has at least one element.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

}  // namespace

LoginManager::LoginManager(AnonymousLogin* anonymousLogin, GoogleEmailLogin* google,
                           CanAccessGameOnMaintainHelper* canAccess, GameVersionChecker* versionChecker,
                           LoginTypeSelectHelper* loginTypeSelectHelper)
    : _anonymousLogin(anonymousLogin),
      googleLogin(google),
      canAccessGameOnMaintainHelper(canAccess),
      gameVersionChecker(versionChecker),
      _loginTypeSelectHelper(loginTypeSelectHelper) {}

bool LoginManager::GetIsLoggedIn() { return PlayfabManager::IsSignedIn(); }

void LoginManager::Login(SuccessCallback onLoginSuccess, FailureCallback onLoginFailure) {
  OnLoginSuccess = std::move(onLoginSuccess);
  OnLoginFailure = std::move(onLoginFailure);
  // Raised after the callbacks are replaced and before any path starts, so that the path below
  // captures the new number and answers still under way for the old one no longer match.
  ++attempt_;
  const LoginType type =
      _loginTypeSelectHelper ? _loginTypeSelectHelper->GetPreferredLoginType() : LoginType::None;
  switch (type) {
    case LoginType::Guest:
      LoginAsGuest();
      return;
    case LoginType::GoogleLogin:
      LoginWithGoogle();
      return;
    case LoginType::None:
      kLog.Message("Login failed, cuz there is no sign-in data stored!");
      break;
    default:
      kLog.Message("Unsupported LoginType: {0}", LoginTypeName(type));
      break;
  }
  // A caller waits for the outcome: a type that cannot sign in is a failure, reported on a later
  // frame like every other outcome.
  // The queue is this manager's: nothing runs once it has ended.
  deferred_.Post([this, attempt = attempt_] {
    // If another `Login` comes before the queue runs, the callbacks already belong to that one,
    // and failing here would report the old outcome to the new caller.
    if (attempt_ == attempt) Fail(std::string(GoogleEmailLogin::PLAYFAB_LOGIN_FAILURE));
  });
}

void LoginManager::LoginAsGuest() {
  kLog.Message("Login as GUEST");
  if (!_anonymousLogin) return Fail("The guest sign-in is not set up");
  // Copied by value so that the lambdas remember which attempt they serve; reading `attempt_`
  // later would give the newest number.
  const int attempt = attempt_;
  _anonymousLogin->Login(Bind(this,
                              [this, attempt](const backend::LoginResult& result) {
                                if (attempt_ != attempt) return;
                                kLog.Message("Login as GUEST - Success");
                                Succeed(result);
                              }),
                         Bind(this, [this, attempt](const std::string& error) {
                           if (attempt_ != attempt) return;
                           kLog.Message("Login as GUEST - Failure: {0}", error);
                           Fail(error);
                         }));
}

void LoginManager::LoginWithGoogle() {
  kLog.Message("Login as GOOGLE ACCOUNT");
  kLog.Message("LoginWithGoogle started...");
  // Drops a session the client still holds, for instance a guest one, before the Google sign-in
  // begins.
  if (auto client = PlayfabClientLibrary::Get(); client && client->IsClientLoggedIn())
    client->ForgetAllCredentials();
  // A missing Google sign-in takes the ordinary failure route with type `Failed`, so the stored
  // type is cleared as well and the next `Login` does not choose Google again by itself.
  if (!googleLogin) {
    OnGoogleLoginFailure({GoogleEmailLogin::GoogleSignInErrorType::Failed,
                          std::string(GoogleEmailLogin::GOOGLE_AUTHENTICATION_FAILED_ERROR)});
    return;
  }
  const int attempt = attempt_;
  googleLogin->Login(Bind(this,
                          [this, attempt](const GoogleEmailLogin::GoogleSignInSuccessData& data) {
                            if (attempt_ == attempt) OnGoogleLoginSuccess(data.LoginResult);
                          }),
                     Bind(this, [this, attempt](const GoogleEmailLogin::GoogleSignInErrorData& error) {
                       if (attempt_ == attempt) OnGoogleLoginFailure(error);
                     }));
}

void LoginManager::OnGoogleLoginFailure(const GoogleEmailLogin::GoogleSignInErrorData& error) {
  // A failed Google account sign-in lets the player choose again; a failed backend step keeps
  // the type, so that a retry signs in with Google again instead of landing in the guest account.
  if (_loginTypeSelectHelper && error.ErrorType != GoogleEmailLogin::GoogleSignInErrorType::Unknown)
    _loginTypeSelectHelper->SetPreferredLoginType(LoginType::None);
  kLog.Error("OnGoogleLoginFailure: {0}error type: {1}", error.Error,
             GoogleEmailLogin::ErrorTypeName(error.ErrorType));
  // Signing out comes before `Fail` because the failure callback may start a new `Login` at once,
  // which should not meet the old Google account or be signed out afterwards.
  GoogleEmailLogin::SignOut();
  Fail(error.Error);
}

void LoginManager::OnGoogleLoginSuccess(const backend::LoginResult& result) {
  // `result` is captured by copy because the gate may answer after the caller's reference has
  // gone. The attempt is compared again since a new `Login` can begin during that wait.
  CheckTechnicalWorks(Bind(this, [this, attempt = attempt_, result](bool allowed) {
    if (attempt_ != attempt) return;
    if (!allowed) return Fail(std::string(PlayfabManager::GameAccessError::TECHNICAL_WORKS));
    if (!CheckGameVersion(result))
      return Fail(std::string(PlayfabManager::GameAccessError::GAME_VERSION_DOES_NOT_MATCH));
    kLog.Message("OnGooglePlayGamesLoginSuccess!");
    FacebookInitializeManager::SendLoginEvent(LoginType::GoogleLogin);
    // Stored after both checks have passed, so a sign-in refused for maintenance or version does
    // not change the preferred type.
    if (_loginTypeSelectHelper) _loginTypeSelectHelper->SetPreferredLoginType(LoginType::GoogleLogin);
    Succeed(result);
  }));
}

void LoginManager::CheckTechnicalWorks(std::function<void(bool)> then) {
  // A gate that is not set up counts as a refusal, the same as a failed check, so a sign-in cannot
  // slip past it.
  if (!canAccessGameOnMaintainHelper) {
    kLog.Warning("CheckTechnicalWorks failed");
    then(false);
    return;
  }
  canAccessGameOnMaintainHelper->GetCanAccessGame(
      [then] {
        kLog.Message("CheckTechnicalWorks is OK!");
        then(true);
      },
      [then](const MaintainGameAccessError&) {
        kLog.Warning("CheckTechnicalWorks failed");
        then(false);
      });
}

bool LoginManager::CheckGameVersion(const backend::LoginResult& result) {
  // Stays null both when the result has no title data and when the "gameVersion" key is absent;
  // either way the version check fails. Otherwise it points into `result`, which outlives this
  // call.
  const std::string* value = nullptr;
  if (result.titleData) {
    auto it = result.titleData->find("gameVersion");
    if (it != result.titleData->end()) value = &it->second;
  }
  CustomLogger::Log(std::string("Is game version setted") + (value ? "True" : "False"));
  if (!value) {
    kLog.Error("ContinueLoginLogic failed, cuz 'gameVersionSetted' is false!");
    return false;
  }
  // A missing checker is treated as a mismatch. The checker receives the split list, so "1.0|1.1"
  // arrives as two versions.
  if (!gameVersionChecker || !gameVersionChecker->CompareGameVersion(SplitAtBars(*value))) {
    kLog.Error("Check game availability failed. Version not match");
    return false;
  }
  return true;
}

void LoginManager::Succeed(const backend::LoginResult& result) {
  // The flag and the player id are set before the callback, so that code run from it already sees
  // a signed-in player.
  PlayfabManager::SetSignedIn(true);
  playfabID = result.playerId;
  // The callback is called through a copy: it may call `Login`, which replaces `OnLoginSuccess`,
  // and a `std::function` must not be overwritten while it is running.
  if (auto callback = OnLoginSuccess) callback(result);
}

void LoginManager::Fail(const std::string& text) {
  // Copied for the same reason as in `Succeed`; retrying from the failure callback is a likely
  // use.
  if (auto callback = OnLoginFailure) callback(text);
}

void LoginManager::OnDeviceLoginFailure(const std::string& error) {
  // No attempt is compared here, so the text goes to whatever callback the latest `Login` left;
  // before the first one there is none and just the log line remains.
  kLog.Error("OnDeviceLoginFailure: {0}", error);
  Fail(error);
}

}  // namespace tickle
