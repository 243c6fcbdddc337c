/*
 * Brings together two events that may come in either order, the sign-in and the arrival of the
 * push token. Each stores its part and calls StartPushRegistration, which goes on only when both
 * are there. The token request waits for consent, and the sending runs through a retry runner made
 * at the latest on the first registration try.
 */
#include "online/services/PushNotificationsManager.h"

#include "core/logging/Log.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/services/Consent.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace backend = services::backend;

namespace {
constexpr Log kLog{"PushNotificationsManager"};
}

void PushNotificationsManager::Inject(const engine::Resolver& resolver) {
  resolver.Optional(autoRepeaterFabric);
  // The token is asked for once the policy is accepted.
  Consent::WhenGiven(Bind(this, [this] {
    auto push = ServiceClients::Push();
    if (!push) return;
    push->RequestToken(Bind(this, [this](const std::string& token) {
      pushToken = token;
      StartPushRegistration();
    }));
  }));
}

void PushNotificationsManager::EnablePushes() {
  // Set before the call, which tests it. Nothing remembers an earlier success, so each sign-in
  // registers again.
  isLoggedIn = true;
  StartPushRegistration();
}

void PushNotificationsManager::Initialize() {
  // The scene's retry policy, or the default one; the retries are this manager's own.
  AutoRepeaterConfig config = autoRepeaterFabric ? autoRepeaterFabric->DefaultConfig() : AutoRepeaterConfig{};
  config.Owner = this;
  registrateDeviceRequestRepeater.emplace(OnTokenRegistrationSuccess, OnTokenRegistrationError, config);
  // A timeout brings no backend answer, so an error is made here for the error handler to report.
  registrateDeviceRequestRepeater->SetTimeoutError([] {
    backend::BackendError error;
    error.error = backend::ErrorCode::RequestTimedOut;
    error.errorMessage = "No answer to the push registration in time";
    return error;
  });
  isInitialized = true;
}

void PushNotificationsManager::StartPushRegistration() {
  // Comes before the early return and guarantees that the optional runner used below has a value.
  if (!isInitialized) Initialize();
  // Signed in with an empty token, the call ends here; when the token arrives, the second call
  // passes.
  if (!isLoggedIn || pushToken.empty()) return;
  // The attempts run in this manager's routine: none starts once it has ended.
  registrateDeviceRequestRepeater->InitiateRequest(
      [this](Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
        RegisterForPush(std::move(ok), std::move(fail));
      });
}

void PushNotificationsManager::RegisterForPush(Runner::SuccessCallback onSuccess,
                                               Runner::ErrorCallback onError) {
  auto client = PlayfabClientLibrary::Get();
  // Reported through `onError` and not by a bare return, so the runner gets an answer for this
  // attempt.
  if (!client) {
    backend::BackendError error;
    error.errorMessage = "The backend client library is not set up";
    onError(error);
    return;
  }
  backend::RegisterForAndroidPushRequest request;
  // Read when the attempt runs, so a retry sends the token held by then.
  request.deviceToken = pushToken;
  request.sendPushNotificationConfirmation = false;
  request.confirmationMessage = std::string(kConfirmationMessage);
  client->RegisterForAndroidPush(request, std::move(onSuccess), std::move(onError));
}

void PushNotificationsManager::OnTokenRegistrationSuccess(const backend::EmptyResult&) {
  kLog.Message("Push notifications registration succeeded");
}

void PushNotificationsManager::OnTokenRegistrationError(const backend::BackendError& error) {
  kLog.Warning("Error when registrating push notifications: {0}", error.GenerateErrorReport());
}

}  // namespace tickle
