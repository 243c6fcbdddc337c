/*
 * Builds transports from the engine's settings and checks the outcome: where the database file
 * appears, what the error text says for bad values, and whether a token from the sign-in code is
 * accepted by the in-process backend. Settings are shared by the whole process, so the fixture
 * resets them before and after each test, and a test must write its values before it asks for a
 * transport.
 */
#include "services/backend/BackendSettings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/platform/Settings.h"
#include "services/signin/GoogleSignIn.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace services::backend {
namespace {

class BackendSettingsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Settings::Reset();
    engine::Settings::Get().Set("backend.gameVersion", "");
  }
  void TearDown() override {
    engine::Settings::Reset();
    EngineFixture::TearDown();
  }
  engine::testing::TempDir dir_;
};

TEST_F(BackendSettingsTest, TheInProcessBackendKeepsItsDatabaseInTheDataFolder) {
  auto transport = MakeTransportFromSettings(dir_.path());
  ASSERT_TRUE(transport) << transport.error();
  // Making the transport is enough to create the file; no client has connected yet.
  EXPECT_TRUE(std::filesystem::exists(dir_ / kDefaultDatabaseFileName));
  BackendClient client(*transport, ClientConfigFromSettings());
  std::optional<LoginResult> login;
  client.LoginWithCustomId(
      {"settings-player", true, {}}, [&](const LoginResult& r) { login = r; },
      [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
  Tick();
  EXPECT_TRUE(login);
}

TEST_F(BackendSettingsTest, BadSettingsGiveAClearError) {
  engine::Settings::Get().Set("backend.transport", "carrier-pigeon");
  auto bad = MakeTransportFromSettings(dir_.path());
  ASSERT_FALSE(bad);
  // The message has to name the setting at fault, so that a reader knows which one to change.
  EXPECT_NE(bad.error().find("backend.transport"), std::string::npos);
  // With a valid transport again, the missing rules file is the only thing left that can fail.
  engine::Settings::Get().Set("backend.transport", "inprocess");
  engine::Settings::Get().Set("backend.rules", (dir_ / "missing.json").string());
  auto noRules = MakeTransportFromSettings(dir_.path());
  ASSERT_FALSE(noRules);
  EXPECT_NE(noRules.error().find("missing.json"), std::string::npos);
  engine::Settings::Get().Set("backend.transport", "http");
  engine::Settings::Get().Set("backend.port", 1234);
  EXPECT_EQ(HttpTransportConfigFromSettings().port, 1234);
  // The rules setting still points at the missing file, yet this succeeds, so the HTTP transport
  // does not depend on it.
  EXPECT_TRUE(MakeTransportFromSettings(dir_.path()));
}

TEST_F(BackendSettingsTest, TheSignInStandInAndTheInProcessBackendShareTheirKey) {
  engine::Settings::Get().Set("signin.webClientId", "web-client");
  auto transport = MakeTransportFromSettings(dir_.path());
  ASSERT_TRUE(transport) << transport.error();
  BackendClient client(*transport, ClientConfigFromSettings());

  signin::GoogleSignIn google;
  // The client id here must equal the one put in the settings above, before the transport was
  // made.
  google.SetConfiguration({"web-client", true, true, true, false});
  // The sign-in callback may run on another thread, so the result is written and awaited under
  // this mutex.
  std::mutex m;
  std::condition_variable cv;
  std::optional<signin::SignInResult> result;
  google.SignIn([&](const signin::SignInResult& r) {
    std::lock_guard lock(m);
    result = r;
    cv.notify_all();
  });
  {
    std::unique_lock lock(m);
    // The predicate also covers a callback that ran before the wait began, whose notification
    // would otherwise be missed.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return result.has_value(); }));
  }
  ASSERT_EQ(result->status, signin::SignInResult::Status::Completed);

  std::optional<LoginResult> login;
  std::optional<BackendError> error;
  client.LoginWithGoogleIdToken(
      {result->idToken, true, {}}, [&](const LoginResult& r) { login = r; },
      [&](const BackendError& e) { error = e; });
  Tick();
  ASSERT_TRUE(login) << (error ? error->GenerateErrorReport() : "no answer");
  // The database is in this test's own temporary folder, so no account can exist for the token
  // yet.
  EXPECT_TRUE(login->newlyCreated);
}

}  // namespace
}  // namespace services::backend
