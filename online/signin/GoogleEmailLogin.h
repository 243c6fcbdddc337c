#pragma once
// The Google sign-in: the player signs in to a Google account, and the Google id token of that
// sign-in proves the account to the backend, which verifies it and finds (or makes) the player's
// account by it. Nothing is derived from the e-mail address, and neither the token nor the
// address is logged.
//
// `Login` ends in exactly one of its two callbacks, once, on the frame-loop thread (the Google
// sign-in finishes on a thread of its own; its result is handed to the frame loop first):
// - success with the backend's sign-in result (with the title data), after the type GoogleLogin,
//   the display name and the picture address are stored;
// - failure with the error type and its localisation key: "g_authenticationFailed" (Google
//   sign-in failed), "g_authenticationCancelled" (the player cancelled it), "loginFailure" (the
//   backend sign-in or the account's creation failed).
// A first sign-in with an account creates the player's backend account (display name cut to 25
// characters), reports "Google sign in" to game-design analytics and signs in again.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "services/backend/ClientTypes.h"
#include "services/signin/GoogleSignIn.h"

namespace tickle {

class AnalyticsEventLogger;
class CanAccessGameOnMaintainHelper;
class LoginTypeSelectHelper;

class GoogleEmailLogin : public engine::Object {
 public:
  static constexpr std::string_view GOOGLE_AUTHENTICATION_CANCELLED_ERROR = "g_authenticationCancelled";
  static constexpr std::string_view GOOGLE_AUTHENTICATION_FAILED_ERROR = "g_authenticationFailed";
  static constexpr std::string_view PLAYFAB_LOGIN_FAILURE = "loginFailure";
  // What game-design analytics hears of a new Google account.
  static constexpr std::string_view kLoginTypeName = "Google sign in";

  enum class GoogleSignInErrorType { None = 0, Unknown = 1, UserCancelled = 2, Failed = 3 };

  struct GoogleSignInSuccessData {
    services::backend::LoginResult LoginResult;
  };
  struct GoogleSignInErrorData {
    GoogleSignInErrorType ErrorType = GoogleSignInErrorType::None;
    std::string Error = "None";
  };

  using SuccessCallback = std::function<void(const GoogleSignInSuccessData&)>;
  using FailureCallback = std::function<void(const GoogleSignInErrorData&)>;

  // The logger and the helper stay the caller's and may be null.
  GoogleEmailLogin(GoogleSignInLoginConfig config, AnalyticsEventLogger* analyticsEventLogger,
                   LoginTypeSelectHelper* loginTypeSelectHelper);
  ~GoogleEmailLogin() override;

  // Replaces the callbacks of an earlier sign-in; the outcome of an earlier one still running is
  // dropped, and so is every outcome after this sign-in method has ended.
  void Login(SuccessCallback onLoginSuccess, FailureCallback onLoginFailure);
  // Signs out of the Google account.
  static void SignOut();

  const services::signin::SignInConfiguration& Configuration() const { return configuration; }
  static const char* ErrorTypeName(GoogleSignInErrorType type);

 private:
  struct Inbox;
  void TakeFinishedSignIn();
  void OnAuthenticationFinished(const services::signin::SignInResult& result);
  void LoginOrCreatePlayfab(const services::signin::SignInResult& result, bool created);
  void CreateAccount(const services::signin::SignInResult& result);
  void ContinueLoginLogic(const services::signin::SignInResult& google,
                          const services::backend::LoginResult& result);
  void Fail(GoogleSignInErrorType type, std::string_view key);

  services::signin::SignInConfiguration configuration;
  AnalyticsEventLogger* analyticsEventLogger;
  LoginTypeSelectHelper* loginTypeSelectHelper;
  CanAccessGameOnMaintainHelper* gameAccessHelper = nullptr;  // held, never set or used
  SuccessCallback onLoginSuccess;
  FailureCallback onLoginFailure;
  int attempt_ = 0;  // the sign-in whose outcome counts
  std::shared_ptr<Inbox> inbox_;
  engine::Subscription frame_;
};

}  // namespace tickle
