/*
 * Loads scenes that each create an installer, and checks how it starts the logger. The installer
 * makes itself the logger's owner and moves to the persistent scene, so it outlives a scene
 * change; in LoginScene it also binds a signal whose first valid payload supplies the credentials.
 * A later installer replaces the earlier one, and destroying the owner writes out the lines that
 * are still waiting.
 */
#include "core/logging/CustomLoggerInstaller.h"

#include <gtest/gtest.h>

#include "core/logging/CustomLogger.h"
#include "core/signals/CustomSignal.h"
#include "engine/scene/SceneManager.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class CustomLoggerInstallerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // Both scenes build the same object, so the tests differ only by scene name. The callback
    // overwrites the pointer on each load, which leaves it at the newest installer.
    for (const char* name : {"LoginScene", "MenuScene"}) {
      engine::Scenes().RegisterScene(name, [this](engine::Scene& scene) {
        installer = &scene.CreateObject("CustomLoggerInstaller").AddComponent<CustomLoggerInstaller>();
      });
    }
  }
  CustomLoggerInstaller* installer = nullptr;
};

TEST_F(CustomLoggerInstallerTest, InTheLoginSceneItBindsTheLoginSignalAndStartsTheLogger) {
  engine::Scenes().LoadScene("LoginScene");
  ASSERT_NE(installer, nullptr);
  EXPECT_EQ(CustomLogger::Owner(), installer);
  EXPECT_EQ(&installer->gameObject().scene(), &engine::Scenes().PersistentScene());
  // The signal is looked up in the active scene's container, although the installer itself now
  // lives in the persistent scene.
  auto* signal = engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("PlayfabLogin");
  ASSERT_NE(signal, nullptr);

  signal->Invoke({LoginEntityCredentials{"E1", "title_player_account", "secret-token"}});
  ASSERT_TRUE(CustomLogger::Credentials().has_value());
  EXPECT_EQ(CustomLogger::Credentials()->EntityId, "E1");
  signal->Invoke({LoginEntityCredentials{"E2", "x", "y"}});  // only the first fire counts
  EXPECT_EQ(CustomLogger::Credentials()->EntityId, "E1");
}

TEST_F(CustomLoggerInstallerTest, ALoginSignalWithoutCredentialsIsReportedAndIgnored) {
  engine::Scenes().LoadScene("LoginScene");
  auto* signal = engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("PlayfabLogin");
  ASSERT_NE(signal, nullptr);
  // A payload of another type must not use up the single accepted fire: the valid credentials sent
  // after it still have to be taken.
  signal->Invoke({42});
  EXPECT_FALSE(CustomLogger::Credentials().has_value());
  signal->Invoke({LoginEntityCredentials{"E1", "t", "k"}});
  EXPECT_TRUE(CustomLogger::Credentials().has_value());
}

TEST_F(CustomLoggerInstallerTest, ElsewhereItStartsTheLoggerWithoutASignal) {
  engine::Scenes().LoadScene("MenuScene");
  EXPECT_EQ(CustomLogger::Owner(), installer);
  EXPECT_EQ(engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("PlayfabLogin"), nullptr);
}

TEST_F(CustomLoggerInstallerTest, ANewerInstallerTakesOverAndTheOlderOneGoes) {
  engine::Scenes().LoadScene("LoginScene");
  auto* first = installer;
  Tick();
  engine::Scenes().LoadScene("MenuScene");
  auto* second = installer;
  ASSERT_NE(first, second);
  // The reference turns empty when its object is destroyed, so it can be tested after the tick,
  // when the raw pointer can no longer be used.
  engine::Ref<CustomLoggerInstaller> firstRef(first);
  CustomLogger::LogMessage("Menu", "after the switch");
  Tick();
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(CustomLogger::Owner(), second);
  const std::string temp = engine::testing::ReadFile(data / "LocalLogFile" / "TempLog.txt");
  EXPECT_NE(temp.find("Log|Menu: after the switch."), std::string::npos);
}

TEST_F(CustomLoggerInstallerTest, WhatTheLoggerHoldsIsWrittenWhenTheOwnerEnds) {
  engine::Scenes().LoadScene("MenuScene");
  Tick();
  CustomLogger::LogMessage("Exit", "last line");
  // No tick follows the message, so the line can reach the file only through the write that the
  // owner's destruction triggers.
  engine::Scenes().DestroyImmediate(&installer->gameObject());
  const std::string temp = engine::testing::ReadFile(data / "LocalLogFile" / "TempLog.txt");
  EXPECT_NE(temp.find("Log|Exit: last line."), std::string::npos);
}

}  // namespace
}  // namespace tickle
