#pragma once
// The login scene's flow: reports the game start, waits for the privacy policy, shows a pending
// critical-error message, chooses the sign-in type (guest on the first run), shows the
// connecting animation and the wait circle while the backend client signs in, reacts to every
// outcome (maintenance, version mismatch, cancelled or failed Google sign-in, other failures
// retried 3 s after the popup's OK), and on success stores the device data in the player's
// backend data, starts the ads and asks for the menu once the scene's modules have loaded. Every
// later switch needs the package lists: when their header could not be confirmed (the content
// server down) the player is told so instead, and the OK starts the login scene again.
//
// Attempts never overlap: a new one starts only from a popup's action or from the retry
// routine, after the previous one ended. Each attempt takes one hold of the wait circle and
// releases it on its single outcome; the device-data step takes and releases its own.

#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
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
class AdsInitializeService;
class PlayfabCommunicationError;
class CustomSignal;
class IBundlePackagesLoader;
class LoginSceneLoadingManager;

class LoginFlowManager : public engine::Object, public engine::IInjectable, public engine::IInitializable {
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
  // The popup of a packages header that could not be confirmed; its OK reloads the login scene.
  static constexpr const char* PackagesHeaderNotConfirmedKey = "SceneSwitchPackagesHeaderNotConfirmed";

  // The scene's PopupManager, PlayfabManager, CircleWaitController, ConnectionAnimationController,
  // MenuSceneLoadingManager, GameVersionService, LoginTypeSelectHelper, IAnalyticsLogger and
  // AdsInitializeService; the PrivacyPolicyController, looked up at the start (the privacy model resolves
  // this flow). Answers and the retry that come after the flow has ended are dropped.
  void Inject(const engine::Resolver& resolver) override;
  // Reports the game start; unless the privacy window is showing, starts the sign-in.
  void Initialize() override;
  // Starts a sign-in by the stored type (None and AndroidDeviceId become Guest). The first call
  // of the scene shows a pending critical-error message first, whose OK goes on.
  void StartLogin();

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
  engine::Routine WaitAndLogin();
  void StartWaiting(const char* caller);
  void StopWaiting(const char* caller);
  void HideConnection();
  void LoadMenuWhenModulesLoaded();
  void LoadMenuUnlessPackagesFailed();

  PopupManager* popupManager = nullptr;
  PlayfabManager* playfabManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  engine::Lazy<PrivacyPolicyController> privacyPolicyController;
  ConnectionAnimationController* animationController = nullptr;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  GameVersionService* gameVersionService = nullptr;
  LoginTypeSelectHelper* loginTypeSelectHelper = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
  // Started once the device data is stored.
  AdsInitializeService* adsInitializeService = nullptr;
  CustomSignal* sceneModulesLoadedSignal = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  engine::Subscription modulesLoadedSubscription;
  bool criticalErrorChecked = false;
};

}  // namespace tickle
