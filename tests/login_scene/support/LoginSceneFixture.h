#pragma once
// The sign-in fixture with the login and menu scenes registered as the game has them, no
// pending critical error, a count of the menu's loads, and the content server stand-in on
// loopback over the demo content (the login scene confirms the packages header through it).

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "delivery/bundles/BundlePackagesLoader.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "login_scene/LoginScene.h"
#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "scene_switch/SceneLoading.h"
#include "services/content/ContentHttpServer.h"
#include "tests/online/support/SignInFixture.h"

namespace tickle::testing {

class LoginSceneFixture : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    StartContentServer();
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
    if (contentServer) contentServer->Stop();
    contentServer.reset();
    SignInFixture::TearDown();
  }

  // Loads the login scene and ticks frames, each after a short real pause, until its packages
  // header has been confirmed over loopback (within 10 s): from then on the scene's loading screen
  // fades as soon as the scene is ready.
  void LoadLoginScene() {
    engine::Scenes().LoadScene(kLoginSceneName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Tick();
      auto* packages = engine::Scenes().GetActiveScene().Container().TryResolve<BundlePackagesLoader>();
      if (packages && packages->GetLoadProgress() >= 1.f) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the packages header was not confirmed";
  }

  void StartContentServer() {
    services::content::ContentServerConfig config;
    config.contentDir = engine::ContentDir();
    config.accessCode = "L0G1NL0G1NL0G1NL";
    auto handler = services::content::ContentHandler::Create(config);
    ASSERT_TRUE(handler) << handler.error();
    contentServer = std::make_unique<services::content::ContentHttpServer>(
        std::shared_ptr<services::content::ContentHandler>(std::move(*handler)),
        services::content::ContentHttpConfig{});
    std::string error;
    ASSERT_TRUE(contentServer->Start(&error)) << error;
    engine::Settings::Get().Set("contentServer.baseUrl", contentServer->BaseUrl());
    engine::Settings::Get().Set("contentServer.accessCode", config.accessCode);
  }

  int menuLoaded = 0;
  engine::Subscription menuLoads;
  std::unique_ptr<services::content::ContentHttpServer> contentServer;
};

}  // namespace tickle::testing
