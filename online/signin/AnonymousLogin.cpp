/*
 * Signs the player in as a guest with a single backend request keyed by the device's unique id.
 * `Login` keeps the two callbacks and sends the request; a good answer goes through `OnAnswer`,
 * which records what the answer says, to `OnSuccess`, which stores the results and calls back. A
 * missing client library and a backend error both end in `Fail`.
 */
#include "online/signin/AnonymousLogin.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle {

namespace backend = services::backend;

namespace {
constexpr Log kLog{"AnonymousLogin"};
}

AnonymousLogin::AnonymousLogin(LoginTypeSelectHelper* loginTypeSelectHelper,
                               AnalyticsEventLogger* eventLogger)
    : _loginTypeSelectHelper(loginTypeSelectHelper), _eventLogger(eventLogger) {}

void AnonymousLogin::Login(SuccessCallback onLoginSuccess, FailureCallback onLoginFailure) {
  OnLoginSuccess = std::move(onLoginSuccess);
  OnLoginFailure = std::move(onLoginFailure);
  LoginAsAndroidDevice();
}

void AnonymousLogin::LoginAsAndroidDevice() {
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    Fail("LoginWithAndroidDevice: ", "The backend client library is not set up");
    return;
  }
  backend::LoginWithAndroidDeviceIdRequest request;
  request.androidDeviceId = engine::SystemInfo::deviceUniqueIdentifier();
  request.androidDevice = engine::SystemInfo::deviceModel();
  // An unknown device gets an account in this same request, so a first launch needs no separate
  // creation step.
  request.createAccount = true;
  client->LoginWithAndroidDeviceId(request, Bind(this, &AnonymousLogin::OnAnswer),
                                   Bind(this, [this](const backend::BackendError& error) {
                                     Fail("LoginWithAndroidDevice: ", error.GenerateErrorReport());
                                   }));
}

void AnonymousLogin::OnAnswer(const backend::LoginResult& result) {
  // Set before the callback runs, so that the callback can already ask `IsNewAccount`.
  _isNewAccount = result.newlyCreated;
  FacebookInitializeManager::SendLoginEvent(LoginType::Guest);
  // The device login has no custom id.
  kLog.Message("LoginWithAndroidDevice: customId '{0}', new '{1}', id: '{2}'", "", result.newlyCreated,
               result.playerId);
  OnSuccess(result);
}

void AnonymousLogin::OnSuccess(const backend::LoginResult& result) {
  if (_loginTypeSelectHelper) _loginTypeSelectHelper->SetPreferredLoginType(LoginType::Guest);
  engine::PlayerPrefs::SetString(CommonDefinitions::UserNamePlayerPrefsNameKey, result.playerId);
  // Called through a local copy: the callback may start another `Login`, which replaces the member
  // while it is still running. An empty callback is skipped.
  if (auto callback = OnLoginSuccess) callback(result);
}

// The step prefix goes to the log alone; the callback receives the bare report.
void AnonymousLogin::Fail(const std::string& step, const std::string& report) {
  kLog.Error("{0}{1}", step, report);
  if (auto callback = OnLoginFailure) callback(report);
}

}  // namespace tickle
