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

PushNotificationsManager::PushNotificationsManager()
    : self_(std::make_shared<PushNotificationsManager*>(this)) {}

PushNotificationsManager::~PushNotificationsManager() { *self_ = nullptr; }

void PushNotificationsManager::Inject(const engine::Resolver& resolver) {
  autoRepeaterFabric = resolver.TryResolve<AutoRepeaterFabric>();
  // The token is asked for once the policy is accepted.
  std::weak_ptr<PushNotificationsManager*> weak = self_;
  Consent::WhenGiven([weak] {
    auto push = ServiceClients::Push();
    if (!push || weak.expired()) return;
    push->RequestToken([weak](const std::string& token) {
      auto self = weak.lock();
      if (!self || !*self) return;
      (*self)->pushToken = token;
      (*self)->StartPushRegistration();
    });
  });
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
  std::weak_ptr<PushNotificationsManager*> weak = self_;
  registrateDeviceRequestRepeater->InitiateRequest(
      [weak](Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
        auto self = weak.lock();
        if (!self || !*self) {
          backend::BackendError error;
          error.errorMessage = "The push manager has ended";
          fail(error);
          return;
        }
        (*self)->RegisterForPush(std::move(ok), std::move(fail));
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
