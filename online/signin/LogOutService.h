#pragma once
// Log-out, from the menu's settings panel and user profile: after the player confirms, the
// sign-in is forgotten (signed-in state, player id, the library's credentials, the Google
// account), the stored type becomes None and the login scene loads without a message. The scene's
// queued game-design analytics are sent first, while the session holds.

#include "engine/di/Container.h"

namespace tickle {

class PopupManager;
class LoginTypeSelectHelper;
class PlayfabAnalyticsStorage;

// The way back to the login scene, made by the scene switch above this layer.
class ILoginSceneReturn {
 public:
  virtual ~ILoginSceneReturn() = default;
  virtual void LoadLoginScene() = 0;
};

class LogOutService : public engine::IInjectable {
 public:
  static constexpr const char* kLogOutPromptKey = "logOutPrompt";
  // PopupManager, LoginTypeSelectHelper, ILoginSceneReturn and PlayfabAnalyticsStorage, when bound.
  void Inject(const engine::Resolver& resolver) override;
  void LogOut();
  // What a confirmed log-out does.
  void LogOutConfirmed();

 private:
  PopupManager* popupManager = nullptr;
  LoginTypeSelectHelper* loginTypeSelectHelper = nullptr;
  ILoginSceneReturn* loginSceneReturn = nullptr;
  PlayfabAnalyticsStorage* analyticsStorage = nullptr;
};

}  // namespace tickle
