/*
 * Carries a log-out from the prompt to the login scene. LogOut opens the dialog and its submit
 * callback runs LogOutConfirmed, which does the work in a fixed order. A missing service is either
 * replaced by a direct route or skipped, so the player still reaches the login scene.
 */
#include "online/signin/LogOutService.h"

#include "core/definitions/ScenesNames.h"
#include "engine/scene/SceneManager.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"
#include "online/backend/PlayfabManager.h"
#include "online/signin/GoogleEmailLogin.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

void LogOutService::Inject(const engine::Resolver& resolver) {
  resolver.Optional(popupManager, loginTypeSelectHelper, loginSceneReturn, analyticsStorage);
}

void LogOutService::LogOut() {
  // With no popup manager there is no way to ask, so the log-out goes ahead unconfirmed.
  if (!popupManager) return LogOutConfirmed();
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage(kLogOutPromptKey);
  dialog.OnSubmit = [this] { LogOutConfirmed(); };
  popupManager->ShowPopupDialog(dialog);
}

void LogOutService::LogOutConfirmed() {
  if (loginTypeSelectHelper)
    loginTypeSelectHelper->SetPreferredLoginType(LoginType::None);
  else
    LoginTypeSelectHelper().SetPreferredLoginType(LoginType::None);
  // The player's last events go while the session still holds.
  if (analyticsStorage) analyticsStorage->Flush();
  GoogleEmailLogin::SignOut();
  PlayfabManager::LogOut();
  if (loginSceneReturn)
    loginSceneReturn->LoadLoginScene();
  else
    engine::Scenes().LoadSceneAsync(std::string(ScenesNames::LoginScene));
}

}  // namespace tickle
