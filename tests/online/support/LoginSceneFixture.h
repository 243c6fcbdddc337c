#pragma once
// The sign-in fixture with the login and menu scenes registered as the game has them, no
// pending critical error, and a count of the menu's loads.

#include "engine/scene/SceneManager.h"
#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "online/loginscene/LoginScene.h"
#include "content/scenes/SceneLoading.h"
#include "tests/online/support/SignInFixture.h"

namespace tickle::testing {

class LoginSceneFixture : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    LoginErrorMessage::LocalizedErrorMessage.clear();
    engine::Scenes().RegisterScene(kLoginSceneName, BuildLoginScene);
    engine::Scenes().RegisterScene(kMenuSceneName, BuildMenuScene);
    menuLoads = engine::Scenes().sceneLoaded.Subscribe([this](engine::Scene& s) {
      if (s.name() == kMenuSceneName) ++menuLoaded;
    });
  }
  void TearDown() override {
    menuLoads = {};
    LoginErrorMessage::LocalizedErrorMessage.clear();
    AmplitudeAnalyticsLogger::ResetServiceClient();
    SignInFixture::TearDown();
  }

  int menuLoaded = 0;
  engine::Subscription menuLoads;
};

}  // namespace tickle::testing
