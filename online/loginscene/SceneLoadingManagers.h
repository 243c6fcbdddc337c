#pragma once
// The least of the scene-switch pipeline that sign-in needs: loading the menu behind the
// maintenance gate, and going back to the login scene with a pending critical-error text.
// (The loading screen, the scene cleaning and the bundle clean-up come with the content loaders.)

#include <functional>
#include <optional>
#include <string>

#include "engine/di/Container.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

class CanAccessGameOnMaintainHelper;
class LocalizationService;
class MaintainGameAccessError;

// The pending critical-error text of the login scene: set when another scene sends the player
// back with a message, read and cleared by the login flow. Empty at process start.
struct LoginErrorMessage {
  static std::string LocalizedErrorMessage;
};

class LoginSceneLoadingManager : public engine::IInjectable {
 public:
  static constexpr const char* kSceneName = "LoginScene";
  // LocalizationService, when bound.
  void Inject(const engine::Resolver& resolver) override;
  // With a message: stores its text, localised now in the current language, as the pending
  // critical error. Then loads "LoginScene".
  void LoadLoginScene(std::optional<LocalizedMessage> errorLocalizedMessage = std::nullopt);

 private:
  LocalizationService* localizationService = nullptr;
};

class AbstractSceneLoadingManager : public engine::IInjectable {
 public:
  // CanAccessGameOnMaintainHelper and LoginSceneLoadingManager, when bound.
  void Inject(const engine::Resolver& resolver) override;
  // Asks the maintenance gate; exactly one handler runs, once.
  void CanAccessGameOnMaintain(std::function<void()> canAccessHandler,
                               std::function<void(const MaintainGameAccessError&)> cannotAccessHandler);
  // Logs the refusal and goes back to the login scene with its reason as the message.
  void DefaultCannotAccessHandler(const MaintainGameAccessError& error);

 protected:
  CanAccessGameOnMaintainHelper* canAccessGameOnMaintainHelper = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
};

class MenuSceneLoadingManager : public AbstractSceneLoadingManager {
 public:
  static constexpr const char* kSceneName = "MenuScene";
  // Runs the maintenance gate; allowed: calls `OnLoadingScreenShowed` (when given), sets the scene
  // signature to the menu (episode 0, area 0, item -1) and loads "MenuScene"; refused: the
  // default refusal handler.
  void LoadMenu(std::function<void()> OnLoadingScreenShowed = {});
};

}  // namespace tickle
