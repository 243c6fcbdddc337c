#pragma once
// The login scene's flow: reports the game start, waits for the privacy policy, shows a pending
// critical-error message, chooses the sign-in type (guest on the first run), shows the
// connecting animation and the wait circle while the backend client signs in, reacts to every
// outcome (maintenance, version mismatch, cancelled or failed Google sign-in, other failures
// retried 3 s after the popup's OK), and on success stores the device data in the player's
// backend data, starts the ads and asks for the menu.
//
// Attempts never overlap: a new one starts only from a popup's action or from the retry
// routine, after the previous one ended. Each attempt takes one hold of the wait circle and
// releases it on its single outcome; the device-data step takes and releases its own.

#include <functional>
#include <optional>
#include <string>

#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "services/backend/ClientTypes.h"

namespace tickle {

class PopupManager;
class PlayfabManager;
class CircleWaitController;
class PrivacyPolicyController;
class ConnectionAnimationController;
class MenuSceneLoadingManager;
class GameVersionService;
class LoginTypeSelectHelper;
class IAnalyticsLogger;
class PlayfabCommunicationError;

class LoginFlowManager : public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr const char* LoginWithDeviceIdPrompt = "loginWithDeviceIdPrompt";
  static constexpr const char* enterAsGuest = "enterAsGuest";
  static constexpr const char* enterViaGoogle = "enterViaGoogle";
  static constexpr const char* NoInternetConnectionKey = "noInternetConnection";
  // The popup of a failed device-data write; its OK writes again.
  static constexpr const char* SaveDeviceDataErrorKey = "saveDeviceDataError";
  // The salt of the hashed device id in the player data, made once per install.
  static constexpr const char* DeviceIdSaltKey = "UserDeviceIdSalt";
  static constexpr double kRetrySeconds = 3;

  // The routines run on `owner`, which stays the scene's.
  explicit LoginFlowManager(engine::Component* owner);
  ~LoginFlowManager() override;

  // The scene's PopupManager, PlayfabManager, CircleWaitController, PrivacyPolicyController,
  // ConnectionAnimationController, MenuSceneLoadingManager, GameVersionService,
  // LoginTypeSelectHelper and IAnalyticsLogger (each may be missing; its step is then skipped).
  void Inject(const engine::Resolver& resolver) override;
  // Reports the game start; unless the privacy window is showing, starts the sign-in.
  void Initialize() override;
  // Starts a sign-in by the stored type (None and AndroidDeviceId become Guest). The first call
  // of the scene shows a pending critical-error message first, whose OK goes on.
  void StartLogin();

  // Starts the ads once the device data is stored (set by the scene's installer).
  std::function<void()> startAds;

  // The value written under "UserDeviceId": a salted SHA-256 of the device id, never the id.
  static std::string HashedDeviceId();

 private:
  void LoginByType();
  void OnLoginSuccess(const services::backend::LoginResult& result);
  void OnLoginCompleted();
  void SendLoginPlayerData();
  void OnLoginFailure(const std::string& error);
  void HandleTechnicalWorks();
  void ShowInfo(const std::string& key, std::function<void()> onOk);
  void RetryLater();
  static engine::Routine WaitAndLogin(LoginFlowManager* self);
  void StartWaiting(const char* caller);
  void StopWaiting(const char* caller);
  void HideConnection();

  engine::Ref<engine::Component> owner;
  PopupManager* popupManager = nullptr;
  PlayfabManager* playfabManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  PrivacyPolicyController* privacyPolicyController = nullptr;
  ConnectionAnimationController* animationController = nullptr;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  GameVersionService* gameVersionService = nullptr;
  LoginTypeSelectHelper* loginTypeSelectHelper = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
  std::optional<engine::Resolver> resolver_;
  bool criticalErrorChecked = false;
  // Answers that arrive after the flow has ended are dropped.
  std::shared_ptr<LoginFlowManager*> self_;
};

}  // namespace tickle
