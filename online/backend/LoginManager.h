#pragma once
// The sign-in module of PlayfabManager: signs in by the stored sign-in type, as a guest (by the
// device id) or with Google, and on the Google path checks the maintenance gate and the client
// version against the title data "gameVersion".
//
// Every `Login` ends in exactly one of its two callbacks, once, on a later frame (the callbacks
// of an earlier sign-in are replaced): success with the library's sign-in result; failure with a
// text that the login scene shows as a localisation key: the library's error report (guest),
// "g_authenticationCancelled", "g_authenticationFailed", "loginFailure" (also for a stored type
// that cannot sign in), "technicalWorks" (maintenance refused or its check failed) or
// "versionNotMatch".

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Object.h"
#include "online/signin/GoogleEmailLogin.h"
#include "services/backend/ClientTypes.h"
#include "services/common/FrameQueue.h"

namespace tickle {

class AnonymousLogin;
class CanAccessGameOnMaintainHelper;
class GameVersionChecker;
class LoginTypeSelectHelper;

class LoginManager : public engine::Object {
 public:
  using SuccessCallback = std::function<void(const services::backend::LoginResult&)>;
  using FailureCallback = std::function<void(const std::string&)>;

  // Every reference stays the caller's; any may be null (its step then fails).
  LoginManager(AnonymousLogin* anonymousLogin, GoogleEmailLogin* googleLogin,
               CanAccessGameOnMaintainHelper* canAccessGameOnMaintainHelper,
               GameVersionChecker* gameVersionChecker, LoginTypeSelectHelper* loginTypeSelectHelper);
  // Answers of an earlier attempt, and answers after this manager has ended, are dropped.
  void Login(SuccessCallback onLoginSuccess, FailureCallback onLoginFailure);

  // Whether a sign-in of this run has succeeded and no log-out has happened since.
  static bool GetIsLoggedIn();
  const std::string& GetPlayFabID() const { return playfabID; }

  // Not connected to a sign-in: logs the error and reports it as a failure.
  void OnDeviceLoginFailure(const std::string& error);

 private:
  void LoginAsGuest();
  void LoginWithGoogle();
  void OnGoogleLoginSuccess(const services::backend::LoginResult& result);
  void OnGoogleLoginFailure(const GoogleEmailLogin::GoogleSignInErrorData& error);
  void CheckTechnicalWorks(std::function<void(bool)> then);
  bool CheckGameVersion(const services::backend::LoginResult& result);
  void Succeed(const services::backend::LoginResult& result);
  void Fail(const std::string& text);

  AnonymousLogin* _anonymousLogin;
  GoogleEmailLogin* googleLogin;
  CanAccessGameOnMaintainHelper* canAccessGameOnMaintainHelper;
  GameVersionChecker* gameVersionChecker;
  LoginTypeSelectHelper* _loginTypeSelectHelper;
  SuccessCallback OnLoginSuccess;
  FailureCallback OnLoginFailure;
  std::string playfabID;
  int attempt_ = 0;
  services::FrameQueue deferred_;
};

}  // namespace tickle
