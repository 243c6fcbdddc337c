#pragma once
// The guest sign-in: an account tied to this device, signed in by the device's unique id (created
// on the first sign-in). Exactly one of the two callbacks of `Login` runs, once, on a later
// frame: success with the library's sign-in result, after the type Guest and the player id (as
// the player's name) are stored; failure with the library's error report.
//
// The device id is the account's credential: it is sent to the backend and written nowhere else
// (not to the log either).

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Object.h"
#include "services/backend/ClientTypes.h"

namespace tickle {

class AnalyticsEventLogger;
class LoginTypeSelectHelper;

class AnonymousLogin : public engine::Object {
 public:
  using SuccessCallback = std::function<void(const services::backend::LoginResult&)>;
  using FailureCallback = std::function<void(const std::string&)>;

  // Both stay the caller's and may be null.
  AnonymousLogin(LoginTypeSelectHelper* loginTypeSelectHelper, AnalyticsEventLogger* eventLogger);
  // Answers that arrive after this method has ended are dropped.
  void Login(SuccessCallback onLoginSuccess, FailureCallback onLoginFailure);
  // Whether the last sign-in created the account.
  bool IsNewAccount() const { return _isNewAccount; }

 private:
  void LoginAsAndroidDevice();
  void OnAnswer(const services::backend::LoginResult& result);
  void OnSuccess(const services::backend::LoginResult& result);
  void Fail(const std::string& step, const std::string& report);

  SuccessCallback OnLoginSuccess;
  FailureCallback OnLoginFailure;
  LoginTypeSelectHelper* _loginTypeSelectHelper;
  AnalyticsEventLogger* _eventLogger;  // held, not used
  bool _isNewAccount = false;
};

}  // namespace tickle
