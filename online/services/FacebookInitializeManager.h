#pragma once
// The start-up of the outside services that report on their own once running.
//
// FacebookInitializeManager starts the social network's app-events service when the game starts
// and each time it comes back from the background (through the pause checker), and sends the
// sign-in app events. One manager lives for the whole run: its object is kept across scene
// loads, and a copy made by a later scene destroys its own object at once.

#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "online/signin/LoginType.h"

namespace tickle {

class FacebookInitializeManager : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  // Starts the service, unless a start is still in progress; switches on automatic app-event
  // logging and advertiser-id collection and reports an app activation once it is initialised.
  static void Initalize();
  // "Login by Device" for Guest, "Login by Google" for GoogleLogin; nothing for other types.
  static void SendLoginEvent(LoginType loginType);

  // The live manager, or null.
  static FacebookInitializeManager* Instance();
  // Whether a start is in progress.
  static bool StartInProgress();
  // Forgets the live manager and the start flag (tests).
  static void ResetForTests();

 private:
  static void Activate();
};

// Logs the attribution service's attribution-data callbacks; does nothing when it starts.
class AppsFlyerInitializeManager : public engine::Component {
 public:
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);
};

// The crash-reporting service's start-up hook. Reporting itself is the service's own: nothing
// of this game starts it, so it never counts as initialised.
class FirebaseInitializer {
 public:
  static bool IsInitialized() { return false; }
  static void Initialize() {}
};

// Runs FirebaseInitializer::Initialize when its container is filled; binds nothing.
class FirebaseInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
