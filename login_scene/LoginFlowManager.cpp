/*
 * Carries the player from the start of the scene to the menu through a chain of callbacks.
 * StartLogin settles the sign-in type and LoginByType sends the request; success leads through the
 * device-data write to the ads and the menu gate, while failure leads to a popup, or first to a
 * question about maintenance access. The popup actions either go back into the chain or quit the
 * game. Callbacks that touch the flow go through Bind, and those that capture nothing are passed
 * plain.
 */
#include "login_scene/LoginFlowManager.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "login_scene/ConnectionAnimation.h"
#include "login_scene/PrivacyPolicy.h"
#include "online/ads/AdsInitializeService.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleEmailLogin.h"
#include "online/signin/HashStringUtil.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "scene_switch/SceneLoading.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"LoginManager"};
constexpr Log kFlowLog{"LoginFlowManager"};
// The store page of the app: its package identifier is appended.
constexpr const char* kStoreAddress = "https://play.google.com/store/apps/details?id=";
}  // namespace

void LoginFlowManager::Inject(const engine::Resolver& r) {
  // These are used further down without a null test, unlike the three optional ones and the
  // signal, which are tested at each use.
  r.Required(popupManager, playfabManager, circleWaitController, animationController, menuSceneLoadingManager,
             gameVersionService, loginTypeSelectHelper, analyticsLogger, adsInitializeService);
  // The privacy model resolves this flow: its controller is looked up once both exist.
  r.Optional(privacyPolicyController, bundlePackagesLoader, loginSceneLoadingManager);
  sceneModulesLoadedSignal =
      r.TryResolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
}

void LoginFlowManager::LoadMenuWhenModulesLoaded() {
  // A signal that is not bound, or that has already fired, does not hold the menu back. The
  // handler must not call this method again: the flag would still read false during the firing,
  // and it would subscribe once more instead of loading.
  if (sceneModulesLoadedSignal && !sceneModulesLoadedSignal->WasCalledOnce()) {
    kFlowLog.Message("LoadMenu waits for the scene modules");
    // The fired-once flag is set after the handlers run: the handler goes straight on.
    modulesLoadedSubscription = sceneModulesLoadedSignal->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { LoadMenuUnlessPackagesFailed(); }));
    return;
  }
  LoadMenuUnlessPackagesFailed();
}

void LoginFlowManager::LoadMenuUnlessPackagesFailed() {
  // With no packages loader bound there is no header to confirm, and the menu loads.
  if (bundlePackagesLoader && bundlePackagesLoader->IsPackagesHeaderFailed()) {
    kFlowLog.Error("LoadMenu refused, cuz the packages header was not confirmed");
    ShowInfo(PackagesHeaderNotConfirmedKey, Bind(this, [this] {
               if (loginSceneLoadingManager) loginSceneLoadingManager->LoadLoginScene();
             }));
    return;
  }
  menuSceneLoadingManager->LoadMenu();
}

void LoginFlowManager::Initialize() {
  analyticsLogger->LogGameStart();
  // The privacy window is showing: accepting it starts the sign-in.
  if (privacyPolicyController && !privacyPolicyController->IsPrivacyPolicyAgreed()) return;
  StartLogin();
}

void LoginFlowManager::StartLogin() {
  if (!criticalErrorChecked) {
    // Once per scene, also when the privacy policy has just been accepted.
    criticalErrorChecked = true;
    // The message is static, so it outlives the scene that left it. It is taken out before the
    // popup shows, and the explicit clear is needed because a moved-from string may still hold
    // text; otherwise the next login scene could show it again.
    std::string pending = std::move(LoginErrorMessage::LocalizedErrorMessage);
    LoginErrorMessage::LocalizedErrorMessage.clear();
    if (!pending.empty()) {
      // The flag above is already set, so the OK enters StartLogin a second time and passes
      // straight to the type selection.
      ShowInfo(pending, Bind(this, &LoginFlowManager::StartLogin));
      return;
    }
  }
  // The correction is written back to the helper rather than kept in a local, because LoginByType
  // passes no type on.
  const LoginType type = loginTypeSelectHelper->GetPreferredLoginType();
  if (type != LoginType::GoogleLogin && type != LoginType::Guest)
    loginTypeSelectHelper->SetPreferredLoginType(LoginType::Guest);
  LoginByType();
}

void LoginFlowManager::StartWaiting(const char* caller) { circleWaitController->StartWaiting(caller); }
void LoginFlowManager::StopWaiting(const char* caller) { circleWaitController->StopWaiting(caller); }
void LoginFlowManager::HideConnection() { animationController->HideConnectionAnimation(); }

void LoginFlowManager::LoginByType() {
  // The text and the hold on the circle come before the request, so an outcome reported from
  // inside Login itself would still find both to undo.
  animationController->ShowConnectionAnimation();
  StartWaiting("LoginManager::LoginByType");
  playfabManager->Login(Bind(this, &LoginFlowManager::OnLoginSuccess),
                        Bind(this, &LoginFlowManager::OnLoginFailure));
}

void LoginFlowManager::OnLoginSuccess(const services::backend::LoginResult&) {
  kLog.Message("OnLoginSuccess!");
  // The attempt's hold is released here, before SendLoginPlayerData takes its own for the
  // device-data write.
  StopWaiting("LoginManager::OnLoginSuccess");
  HideConnection();
  gameVersionService->HideBundleText();
  OnLoginCompleted();
  // This second write is only logged: neither its success nor its error affects the way to the
  // menu. Its handlers capture nothing, so they need no Bind.
  playfabManager->UpdateUserData(
      [](const UpdateUserDataResult&) { kLog.Message("UpdateUserData S2S Success!"); },
      [](const PlayfabCommunicationError&) { kLog.Message("UpdateUserData S2S Error!"); });
}

void LoginFlowManager::OnLoginCompleted() {
  kLog.Message("OnLoginCompleted!");
  SendLoginPlayerData();
}

std::string LoginFlowManager::HashedDeviceId() {
  std::string salt = engine::PlayerPrefs::GetString(DeviceIdSaltKey);
  if (salt.empty()) {
    // Sixteen random bytes become 32 hex characters. When no random bytes are to be had, a new
    // GUID serves as the salt instead.
    auto bytes = engine::crypto::RandomBytes(16);
    salt = bytes ? engine::crypto::ToHex(*bytes) : engine::crypto::NewGuid();
    // The salt must be stored, or the same device would get a different hash at the next sign-in.
    // Losing the stored value has that same effect.
    engine::PlayerPrefs::SetString(DeviceIdSaltKey, salt);
  }
  // The salt comes first and the id second; swapping them would change the hash of a device whose
  // data is already written.
  return HashStringUtil::ComputeSha256Hash(salt + engine::SystemInfo::deviceUniqueIdentifier());
}

void LoginFlowManager::SendLoginPlayerData() {
  StartWaiting("LoginManger::SendLoginPlayerData");
  services::backend::UpdateUserDataRequest request;
  request.data["UserDevice"] = engine::SystemInfo::deviceModel();
  request.data["QualityLevel"] =
      engine::PlayerPrefs::GetString(CommonDefinitions::PlayerPrefsKeys::QualityLevelKey, "0");
  request.data["UserDeviceId"] = HashedDeviceId();
  playfabManager->SendCustomPlayerData(
      request,
      Bind(this,
           [this](const services::backend::UpdateUserDataResult&) {
             // Both outcomes release the hold first, so a retry from the error popup starts with a
             // fresh one.
             StopWaiting("LoginManger::SendLoginPlayerData::Handler");
             adsInitializeService->Initialize();
             LoadMenuWhenModulesLoaded();
           }),
      [life = Bind(this, [this] {
         StopWaiting("LoginManger::SendLoginPlayerData::Handler");
         // The player is signed in: writing the device data again is all that is left to do.
         ShowInfo(SaveDeviceDataErrorKey, Bind(this, &LoginFlowManager::SendLoginPlayerData));
       })](const services::backend::BackendError& error) {
        // The log line uses nothing of the flow and is written even when the answer comes late.
        // The bound part in life, which releases the circle and opens the popup, runs only while
        // the flow exists.
        CustomLogger::LogError("PlayfabManager", "SendCustomPlayerData::UpdateUserData::ErrorHandler: {0}",
                               error.GenerateErrorReport());
        life();
      });
}

void LoginFlowManager::OnLoginFailure(const std::string& error) {
  kFlowLog.Warning("OnLoginFailure by {0}", error);
  StopWaiting("LoginManager::OnLoginFailure");
  HideConnection();
  // The known errors are picked out first because they need their own dialogue; whatever is left
  // falls through to the plain popup at the end.
  if (error == PlayfabManager::GameAccessError::TECHNICAL_WORKS) {
    HandleTechnicalWorks();
    return;
  }
  if (error == GoogleEmailLogin::GOOGLE_AUTHENTICATION_CANCELLED_ERROR ||
      error == GoogleEmailLogin::GOOGLE_AUTHENTICATION_FAILED_ERROR) {
    PopupChoiceConfig choice;
    choice.LocalizedMessageArgs = LocalizedMessage(LoginWithDeviceIdPrompt);
    choice.LocalizedRightButtonTextArgs = LocalizedMessage(enterAsGuest);
    choice.LocalizedLeftButtonTextArgs = LocalizedMessage(enterViaGoogle);
    choice.Scale = 1.5f;
    choice.OnRight = Bind(this, [this] {
      kFlowLog.Message("The player chose to enter as a guest");
      // StartLogin turns this value into Guest before the request goes out, so it is stored only
      // for a moment. The guest attempt starts at once, whereas the other button goes through the
      // retry delay.
      loginTypeSelectHelper->SetPreferredLoginType(LoginType::AndroidDeviceId);
      StartLogin();
    });
    choice.OnLeft = Bind(this, [this] {
      loginTypeSelectHelper->SetPreferredLoginType(LoginType::GoogleLogin);
      RetryLater();
    });
    popupManager->ShowPopupChoice(choice);
    return;
  }
  const bool versionMismatch = error == PlayfabManager::GameAccessError::GAME_VERSION_DOES_NOT_MATCH;
  // The error string doubles as the localisation key of the message. With a version mismatch a
  // retry would send the same version again, so the OK opens the store page and quits.
  ShowInfo(error, Bind(this, [this, versionMismatch] {
             if (versionMismatch) {
               engine::Application::OpenURL(kStoreAddress + engine::SystemInfo::packageName());
               engine::Application::Quit();
               return;
             }
             RetryLater();
           }));
}

void LoginFlowManager::HandleTechnicalWorks() {
  // The backend is asked whether this user may enter during maintenance. A refusal leaves quitting
  // as the one action of the popup.
  playfabManager->GetIsUserAllowedToMaintain(
      Bind(this,
           [this](const GetIsUserAllowedToMaintainResult& result) {
             if (result.isAllowed) {
               // Entry is allowed now: the whole sign-in runs again, with its checks and completion.
               StartLogin();
               return;
             }
             ShowInfo(std::string(PlayfabManager::GameAccessError::TECHNICAL_WORKS),
                      [] { engine::Application::Quit(); });
           }),
      Bind(this, [this](const PlayfabCommunicationError& error) {
        // The question did not get through: that is no refusal, so the player may try again.
        ShowInfo(error.errorMessageKey, Bind(this, &LoginFlowManager::RetryLater));
      }));
}

// The key is a localisation key or an error string received from elsewhere; both go through
// LocalizedMessage. The action is moved into the popup's settings, so it belongs to the popup from
// then on.
void LoginFlowManager::ShowInfo(const std::string& key, std::function<void()> onOk) {
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage(key);
  info.OnSubmit = std::move(onOk);
  popupManager->ShowPopupInfo(info);
}

// Returns at once. StartLogin reads the stored type when the delay is over, so a type chosen just
// before this call is the one used.
void LoginFlowManager::RetryLater() { StartRoutine(WaitAndLogin()); }

engine::Routine LoginFlowManager::WaitAndLogin() {
  // Owned by the flow: it never resumes once the flow has ended.
  co_await engine::WaitForSeconds(kRetrySeconds);
  StartLogin();
}

}  // namespace tickle
