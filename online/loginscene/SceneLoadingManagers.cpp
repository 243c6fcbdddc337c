/*
 * Switches the game to the menu or back to the login scene. A menu load first asks the maintenance
 * gate, and a refusal goes through the shared refusal handler, which stores the reason in a static
 * text and then loads the login scene. The text is stored before the load is requested, so it is
 * in place when that scene comes up. Helpers are resolved optionally, so each path has a branch
 * for a null one.
 */
#include "online/loginscene/SceneLoadingManagers.h"

#include "content/scenes/SceneSignature.h"
#include "core/logging/CustomLogger.h"
#include "engine/scene/SceneManager.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

std::string LoginErrorMessage::LocalizedErrorMessage;

void LoginSceneLoadingManager::Inject(const engine::Resolver& resolver) {
  localizationService = resolver.TryResolve<LocalizationService>();
}

void LoginSceneLoadingManager::LoadLoginScene(std::optional<LocalizedMessage> message) {
  // Without a message the pending text stays as it was: a plain return to login does not clear an
  // earlier error.
  if (message) {
    // With no localisation service the message key itself becomes the text.
    LoginErrorMessage::LocalizedErrorMessage =
        localizationService ? localizationService->GetLocalizedText(*message) : message->LocalizedMessageKey;
  }
  engine::Scenes().LoadSceneAsync(kSceneName);
}

void AbstractSceneLoadingManager::Inject(const engine::Resolver& resolver) {
  canAccessGameOnMaintainHelper = resolver.TryResolve<CanAccessGameOnMaintainHelper>();
  loginSceneLoadingManager = resolver.TryResolve<LoginSceneLoadingManager>();
}

void AbstractSceneLoadingManager::CanAccessGameOnMaintain(
    std::function<void()> canAccessHandler,
    std::function<void(const MaintainGameAccessError&)> cannotAccessHandler) {
  // A missing gate counts as a refusal: the menu stays closed and the handler gets a default-made
  // error.
  if (!canAccessGameOnMaintainHelper) {
    CustomLogger::LogError("AbstractSceneLoadingManager",
                           "CanAccessGameOnMaintain failed, cuz 'canAccessGameOnMaintainHelper' is null!");
    if (cannotAccessHandler) cannotAccessHandler(MaintainGameAccessError());
    return;
  }
  canAccessGameOnMaintainHelper->GetCanAccessGame(std::move(canAccessHandler),
                                                  std::move(cannotAccessHandler));
}

void AbstractSceneLoadingManager::DefaultCannotAccessHandler(const MaintainGameAccessError& error) {
  CustomLogger::LogError("CanAccessGameOnMaintainHelper::CannotAccessHandler",
                         "game access error. Reason: " + error.Reason());
  if (loginSceneLoadingManager) {
    loginSceneLoadingManager->LoadLoginScene(LocalizedMessage(error.Reason()));
  } else {
    LoginErrorMessage::LocalizedErrorMessage = error.Reason();
    engine::Scenes().LoadSceneAsync(LoginSceneLoadingManager::kSceneName);
  }
}

void MenuSceneLoadingManager::LoadMenu(std::function<void()> OnLoadingScreenShowed) {
  // The refusal handler holds a plain `this`, so the manager has to be alive when the gate
  // answers.
  CanAccessGameOnMaintain(
      [OnLoadingScreenShowed] {
        if (OnLoadingScreenShowed) OnLoadingScreenShowed();
        // Set before the load is requested, so code of the new scene finds the menu's values and
        // not those of the scene being left.
        SceneSignature::SetEpisode(0);
        SceneSignature::SetArea(0);
        SceneSignature::SetItem(-1);
        CustomLogger::LogMessage("MenuSceneLoadingManager", "LoadMenu was started!");
        engine::Scenes().LoadSceneAsync(kSceneName);
      },
      [this](const MaintainGameAccessError& error) { DefaultCannotAccessHandler(error); });
}

}  // namespace tickle
