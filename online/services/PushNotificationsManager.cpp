#include "online/services/PushNotificationsManager.h"

#include "core/logging/CustomLogger.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/services/Consent.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace backend = services::backend;

namespace {
constexpr std::string_view kTitle = "PushNotificationsManager";
}

void PushNotificationsManager::Inject(const engine::Resolver& resolver) {
  autoRepeaterFabric = resolver.TryResolve<AutoRepeaterFabric>();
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
  isLoggedIn = true;
  StartPushRegistration();
}

void PushNotificationsManager::Initialize() {
  AutoRepeaterFabric fallback;
  const AutoRepeaterFabric& fabric = autoRepeaterFabric ? *autoRepeaterFabric : fallback;
  registrateDeviceRequestRepeater.emplace(fabric.GetAutoRepeater<backend::EmptyResult, backend::BackendError>(
      OnTokenRegistrationSuccess, OnTokenRegistrationError));
  registrateDeviceRequestRepeater->SetTimeoutError([] {
    backend::BackendError error;
    error.error = backend::ErrorCode::RequestTimedOut;
    error.errorMessage = "No answer to the push registration in time";
    return error;
  });
  isInitialized = true;
}

void PushNotificationsManager::StartPushRegistration() {
  if (!isInitialized) Initialize();
  if (!isLoggedIn || pushToken.empty()) return;
  registrateDeviceRequestRepeater->InitiateRequest(
      [registerForPush = Bind(this, &PushNotificationsManager::RegisterForPush)](Runner::SuccessCallback ok,
                                                                                 Runner::ErrorCallback fail) {
        if (!registerForPush.Alive()) {
          backend::BackendError error;
          error.errorMessage = "The push manager has ended";
          fail(error);
          return;
        }
        registerForPush(std::move(ok), std::move(fail));
      });
}

void PushNotificationsManager::RegisterForPush(Runner::SuccessCallback onSuccess,
                                               Runner::ErrorCallback onError) {
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    backend::BackendError error;
    error.errorMessage = "The backend client library is not set up";
    onError(error);
    return;
  }
  backend::RegisterForAndroidPushRequest request;
  request.deviceToken = pushToken;
  request.sendPushNotificationConfirmation = false;
  request.confirmationMessage = std::string(kConfirmationMessage);
  client->RegisterForAndroidPush(request, std::move(onSuccess), std::move(onError));
}

void PushNotificationsManager::OnTokenRegistrationSuccess(const backend::EmptyResult&) {
  CustomLogger::LogMessage(kTitle, "Push notifications registration succeeded");
}

void PushNotificationsManager::OnTokenRegistrationError(const backend::BackendError& error) {
  CustomLogger::LogWarning(kTitle,
                           "Error when registrating push notifications: " + error.GenerateErrorReport());
}

}  // namespace tickle
