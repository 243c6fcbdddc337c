#pragma once
// Registers the device's push token with the backend once the player is signed in.
//
// The token comes from the push service (when one is set up and has a token): when it arrives
// the registration is tried again. A registration is sent only when, at the time of
// `StartPushRegistration`, the player is signed in and a token is known; it goes through the
// retry runner of the injected factory, and its failure is only logged.

#include <memory>
#include <optional>
#include <string>

#include "core/retry/AutoRepeater.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "services/backend/ClientTypes.h"

namespace tickle {

class PushNotificationsManager : public engine::Object, public engine::IInjectable {
 public:
  static constexpr std::string_view kConfirmationMessage = "Push notifications registered successfully";

  // autoRepeaterFabric; asks the push service for the device's token (one arriving after the
  // manager has ended is dropped).
  void Inject(const engine::Resolver& resolver) override;

  // Called after every successful sign-in: marks the player signed in and registers.
  void EnablePushes();
  void StartPushRegistration();
  // Makes the retry runner (the container does not run it; StartPushRegistration does).
  void Initialize();

  const std::string& PushToken() const { return pushToken; }
  void SetPushToken(std::string token) { pushToken = std::move(token); }
  bool IsLoggedIn() const { return isLoggedIn; }

 private:
  using Runner = AutoRepeater<services::backend::EmptyResult, services::backend::BackendError>;
  void RegisterForPush(Runner::SuccessCallback onSuccess, Runner::ErrorCallback onError);
  static void OnTokenRegistrationSuccess(const services::backend::EmptyResult& result);
  static void OnTokenRegistrationError(const services::backend::BackendError& error);

  std::string pushToken;
  std::optional<Runner> registrateDeviceRequestRepeater;
  bool isLoggedIn = false;
  bool isInitialized = false;
  const AutoRepeaterFabric* autoRepeaterFabric = nullptr;
};

}  // namespace tickle
