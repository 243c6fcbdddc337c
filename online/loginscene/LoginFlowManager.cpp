/*
 * Runs the sign-in as a loop of callbacks: StartLogin settles the type, LoginByType sends the
 * request, and its answer ends in OnLoginSuccess or OnLoginFailure. Success leads through
 * SendLoginPlayerData to the menu, while a failure leads through a popup back to StartLogin, at
 * once or by way of RetryLater. Technical works are the exception, where the backend is first
 * asked whether this player may enter. Callbacks hold a weak handle to the flow and do nothing
 * once it is gone. Initialize must follow Inject, because it uses the resolver stored there.
 */
#include "online/loginscene/LoginFlowManager.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "online/loginscene/ConnectionAnimation.h"
#include "online/loginscene/PrivacyPolicy.h"
#include "content/scenes/SceneLoading.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleEmailLogin.h"
#include "online/signin/HashStringUtil.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "LoginManager";
constexpr std::string_view kFlowTitle = "LoginFlowManager";
// The store page of the app: its package identifier is appended.
constexpr const char* kStoreAddress = "https://play.google.com/store/apps/details?id=";
}  // namespace

// The handle is a shared cell holding the plain pointer. The flow keeps the lasting strong
// reference, so destroying it makes every weak copy fail to lock; a lock keeps only the cell
// alive, not the flow.
LoginFlowManager::LoginFlowManager(engine::Component* ownerComponent)
    : owner(ownerComponent), self_(std::make_shared<LoginFlowManager*>(this)) {}

LoginFlowManager::~LoginFlowManager() = default;

void LoginFlowManager::Inject(const engine::Resolver& r) {
  // A service that is not bound leaves a null pointer here, which is why each later use checks its
  // pointer first.
  popupManager = r.TryResolve<PopupManager>();
  playfabManager = r.TryResolve<PlayfabManager>();
  circleWaitController = r.TryResolve<CircleWaitController>();
  // The privacy model starts this flow: its controller is looked up once both exist.
  resolver_ = r;
  animationController = r.TryResolve<ConnectionAnimationController>();
  menuSceneLoadingManager = r.TryResolve<MenuSceneLoadingManager>();
  gameVersionService = r.TryResolve<GameVersionService>();
  loginTypeSelectHelper = r.TryResolve<LoginTypeSelectHelper>();
  analyticsLogger = r.TryResolve<IAnalyticsLogger>();
}

void LoginFlowManager::Initialize() {
  // The stored resolver serves this one lookup and is then released. With no controller found,
  // nothing holds the flow back and the sign-in starts directly.
  if (resolver_) privacyPolicyController = resolver_->TryResolve<PrivacyPolicyController>();
  resolver_.reset();
  if (analyticsLogger) analyticsLogger->LogGameStart();
  // The privacy window is showing: accepting it starts the sign-in.
  if (privacyPolicyController && !privacyPolicyController->IsPrivacyPolicyAgreed()) return;
  StartLogin();
}

void LoginFlowManager::StartLogin() {
  if (!criticalErrorChecked) {
    // Once per scene, also when the privacy policy has just been accepted.
    criticalErrorChecked = true;
    // The message is static and outlives the scene, so it is taken out before it is shown and
    // cannot appear again later. The clear is needed because a moved-from string has unspecified
    // content.
    std::string pending = std::move(LoginErrorMessage::LocalizedErrorMessage);
    LoginErrorMessage::LocalizedErrorMessage.clear();
    if (!pending.empty()) {
      std::weak_ptr<LoginFlowManager*> weak = self_;
      // OK comes back to StartLogin, which now passes this block because the flag is set. Without
      // a popup manager ShowInfo makes that call at once, and the return below then ends only the
      // outer call.
      ShowInfo(pending, [weak] {
        if (auto self = weak.lock()) (*self)->StartLogin();
      });
      return;
    }
  }
  LoginTypeSelectHelper fallback;
  LoginTypeSelectHelper& types = loginTypeSelectHelper ? *loginTypeSelectHelper : fallback;
  // Google and Guest are kept and anything else is stored as Guest. So the guest choice in the
  // failure popup, which stores AndroidDeviceId, becomes Guest here before the request is sent.
  const int type = types.GetPreferredLoginType();
  if (type != static_cast<int>(LoginType::GoogleLogin) && type != static_cast<int>(LoginType::Guest))
    types.SetPreferredLoginType(LoginType::Guest);
  LoginByType();
}

void LoginFlowManager::StartWaiting(const char* caller) {
  if (circleWaitController) circleWaitController->StartWaiting(caller);
}
void LoginFlowManager::StopWaiting(const char* caller) {
  if (circleWaitController) circleWaitController->StopWaiting(caller);
}
void LoginFlowManager::HideConnection() {
  if (animationController) animationController->HideConnectionAnimation();
}

// The animation and the wait hold are taken before the manager is checked, so a missing manager
// can go through OnLoginFailure, which releases both, like any other failure.
void LoginFlowManager::LoginByType() {
  if (animationController) animationController->ShowConnectionAnimation();
  StartWaiting("LoginManager::LoginByType");
  if (!playfabManager) {
    CustomLogger::LogError(kFlowTitle, "LoginByType failed, cuz 'playfabManager' is null!");
    OnLoginFailure(std::string(GoogleEmailLogin::PLAYFAB_LOGIN_FAILURE));
    return;
  }
  std::weak_ptr<LoginFlowManager*> weak = self_;
  playfabManager->Login(
      [weak](const services::backend::LoginResult& result) {
        if (auto self = weak.lock()) (*self)->OnLoginSuccess(result);
      },
      [weak](const std::string& error) {
        if (auto self = weak.lock()) (*self)->OnLoginFailure(error);
      });
}

void LoginFlowManager::OnLoginSuccess(const services::backend::LoginResult&) {
  CustomLogger::LogMessage(kTitle, "OnLoginSuccess!");
  // This attempt's hold is released before OnLoginCompleted, whose data step takes a hold of its
  // own.
  StopWaiting("LoginManager::OnLoginSuccess");
  HideConnection();
  if (gameVersionService) gameVersionService->HideBundleText();
  OnLoginCompleted();
  // The menu does not depend on this second update: its outcome is only logged, and the callbacks
  // capture nothing, so they may run after the flow has ended.
  if (playfabManager)
    playfabManager->UpdateUserData(
        [](const UpdateUserDataResult&) { CustomLogger::LogMessage(kTitle, "UpdateUserData S2S Success!"); },
        [](const PlayfabCommunicationError&) {
          CustomLogger::LogMessage(kTitle, "UpdateUserData S2S Error!");
        });
}

void LoginFlowManager::OnLoginCompleted() {
  CustomLogger::LogMessage(kTitle, "OnLoginCompleted!");
  SendLoginPlayerData();
}

// The salt is stored on first use and read back afterwards, so the same install gives the same
// hash on each run. If the stored salt is lost, a new one is made and the same device gets a
// different value.
std::string LoginFlowManager::HashedDeviceId() {
  std::string salt = engine::PlayerPrefs::GetString(DeviceIdSaltKey);
  if (salt.empty()) {
    // Sixteen random bytes become 32 hex digits; when no random bytes can be had, a new GUID
    // serves as the salt.
    auto bytes = engine::crypto::RandomBytes(16);
    salt = bytes ? engine::crypto::ToHex(*bytes) : engine::crypto::NewGuid();
    engine::PlayerPrefs::SetString(DeviceIdSaltKey, salt);
  }
  return HashStringUtil::ComputeSha256Hash(salt + engine::SystemInfo::deviceUniqueIdentifier());
}

void LoginFlowManager::SendLoginPlayerData() {
  StartWaiting("LoginManger::SendLoginPlayerData");
  services::backend::UpdateUserDataRequest request;
  request.data["UserDevice"] = engine::SystemInfo::deviceModel();
  request.data["QualityLevel"] =
      engine::PlayerPrefs::GetString(CommonDefinitions::PlayerPrefsKeys::QualityLevelKey, "0");
  request.data["UserDeviceId"] = HashedDeviceId();
  if (!playfabManager) {
    // No answer will come to release the hold taken above, so it is given back here.
    StopWaiting("LoginManger::SendLoginPlayerData::Handler");
    return;
  }
  std::weak_ptr<LoginFlowManager*> weak = self_;
  playfabManager->SendCustomPlayerData(
      request,
      [weak](const services::backend::UpdateUserDataResult&) {
        auto self = weak.lock();
        if (!self) return;
        LoginFlowManager& me = **self;
        me.StopWaiting("LoginManger::SendLoginPlayerData::Handler");
        // An empty std::function throws when called, so an unset startAds is skipped. The menu is
        // asked for last, and only after the data has been stored.
        if (me.startAds) me.startAds();
        if (me.menuSceneLoadingManager) me.menuSceneLoadingManager->LoadMenu();
      },
      [weak](const services::backend::BackendError& error) {
        CustomLogger::LogError("PlayfabManager", "SendCustomPlayerData::UpdateUserData::ErrorHandler: " +
                                                     error.GenerateErrorReport());
        auto self = weak.lock();
        if (!self) return;
        LoginFlowManager& me = **self;
        me.StopWaiting("LoginManger::SendLoginPlayerData::Handler");
        // The player is signed in: writing the device data again is all that is left to do.
        std::weak_ptr<LoginFlowManager*> again = me.self_;
        // The popup gets a weak handle, not the locked one. A strong copy kept in the popup would
        // keep the cell alive after the flow is destroyed, and its pointer would then dangle.
        me.ShowInfo(SaveDeviceDataErrorKey, [again] {
          if (auto s = again.lock()) (*s)->SendLoginPlayerData();
        });
      });
}

// The hold and the animation go first, since each branch below either shows a popup, asks the
// backend or waits for a retry. The specific errors are tested before the general popup at the
// end, which shows the error text itself as the message key.
void LoginFlowManager::OnLoginFailure(const std::string& error) {
  CustomLogger::LogWarning(kFlowTitle, "OnLoginFailure by " + error);
  StopWaiting("LoginManager::OnLoginFailure");
  HideConnection();
  std::weak_ptr<LoginFlowManager*> weak = self_;
  if (error == PlayfabManager::GameAccessError::TECHNICAL_WORKS) {
    HandleTechnicalWorks();
    return;
  }
  if (error == GoogleEmailLogin::GOOGLE_AUTHENTICATION_CANCELLED_ERROR ||
      error == GoogleEmailLogin::GOOGLE_AUTHENTICATION_FAILED_ERROR) {
    // With no popup to ask through, the stored type stays as it is and the same sign-in is tried
    // again after the delay.
    if (!popupManager) return RetryLater();
    PopupChoiceConfig choice;
    choice.LocalizedMessageArgs = LocalizedMessage(LoginWithDeviceIdPrompt);
    choice.LocalizedRightButtonTextArgs = LocalizedMessage(enterAsGuest);
    choice.LocalizedLeftButtonTextArgs = LocalizedMessage(enterViaGoogle);
    choice.Scale = 1.5f;
    // Entering as a guest starts the next attempt at once, whereas choosing Google again goes
    // through the retry delay.
    choice.OnRight = [weak] {
      auto self = weak.lock();
      if (!self) return;
      CustomLogger::LogMessage(kFlowTitle, "The player chose to enter as a guest");
      LoginTypeSelectHelper fallback;
      ((*self)->loginTypeSelectHelper ? *(*self)->loginTypeSelectHelper : fallback)
          .SetPreferredLoginType(LoginType::AndroidDeviceId);
      (*self)->StartLogin();
    };
    choice.OnLeft = [weak] {
      auto self = weak.lock();
      if (!self) return;
      LoginTypeSelectHelper fallback;
      ((*self)->loginTypeSelectHelper ? *(*self)->loginTypeSelectHelper : fallback)
          .SetPreferredLoginType(LoginType::GoogleLogin);
      (*self)->RetryLater();
    };
    popupManager->ShowPopupChoice(choice);
    return;
  }
  // The comparison is made now and captured as a bool, because the error string is only a
  // reference and may be gone when OK is pressed.
  const bool versionMismatch = error == PlayfabManager::GameAccessError::GAME_VERSION_DOES_NOT_MATCH;
  ShowInfo(error, [weak, versionMismatch] {
    auto self = weak.lock();
    if (!self) return;
    if (versionMismatch) {
      engine::Application::OpenURL(kStoreAddress + engine::SystemInfo::packageName());
      engine::Application::Quit();
      return;
    }
    (*self)->RetryLater();
  });
}

// The answer decides among three ways on: an allowed player signs in from the start, a refused one
// sees the message and the application quits, and a failed request offers a retry.
void LoginFlowManager::HandleTechnicalWorks() {
  if (!playfabManager)
    return ShowInfo(std::string(PlayfabManager::GameAccessError::TECHNICAL_WORKS),
                    [] { engine::Application::Quit(); });
  std::weak_ptr<LoginFlowManager*> weak = self_;
  playfabManager->GetIsUserAllowedToMaintain(
      [weak](const GetIsUserAllowedToMaintainResult& result) {
        auto self = weak.lock();
        if (!self) return;
        if (result.isAllowed) {
          // Entry is allowed now: the whole sign-in runs again, with its checks and completion.
          (*self)->StartLogin();
          return;
        }
        (*self)->ShowInfo(std::string(PlayfabManager::GameAccessError::TECHNICAL_WORKS),
                          [] { engine::Application::Quit(); });
      },
      [weak](const PlayfabCommunicationError& error) {
        auto self = weak.lock();
        if (!self) return;
        // The question did not get through: that is no refusal, so the player may try again.
        std::weak_ptr<LoginFlowManager*> again = weak;
        (*self)->ShowInfo(error.errorMessageKey, [again] {
          if (auto s = again.lock()) (*s)->RetryLater();
        });
      });
}

// Without a popup manager the OK action runs immediately, inside this call, so the flow goes on
// instead of waiting for a press that cannot come. Callers must therefore have their state ready
// before calling.
void LoginFlowManager::ShowInfo(const std::string& key, std::function<void()> onOk) {
  if (!popupManager) {
    if (onOk) onOk();
    return;
  }
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage(key);
  info.OnSubmit = std::move(onOk);
  popupManager->ShowPopupInfo(info);
}

// Once the owner is gone no routine starts, and the chain of attempts ends here.
void LoginFlowManager::RetryLater() {
  if (auto* o = owner.Get()) o->StartRoutine(WaitAndLogin(this));
}

engine::Routine LoginFlowManager::WaitAndLogin(LoginFlowManager* self) {
  // The routine ends with its owner, the scene's, before the flow does.
  co_await engine::WaitForSeconds(kRetrySeconds);
  // An OK pressed at second 12 brings a new attempt at about second 15. It goes through
  // StartLogin, so a type changed in the popup is read again.
  self->StartLogin();
}

}  // namespace tickle
