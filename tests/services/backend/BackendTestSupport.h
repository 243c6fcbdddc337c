#pragma once
// A backend on a temporary database and clients that talk to it in process, with helpers that
// tick frames until an answer has come.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/InProcessTransport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace services::backend::testing {

// The packaged rules, loaded once.
const Rules& PackagedRules();

class BackendFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The backend's wall clock follows the engine's fake clock.
  BackendConfig Config();
  std::shared_ptr<BackendService> OpenBackend(BackendConfig config);
  std::unique_ptr<BackendClient> MakeClient(std::shared_ptr<BackendService> backend = nullptr);

  // Signs `client` in with a fresh custom id (or the given one) and ticks until it has.
  LoginResult SignIn(BackendClient& client, const std::string& customId = "");

  // Runs a server function and ticks (at most 600 frames) until its answer comes; the function
  // result, or a JSON object {"libraryError": code} / {"scriptError": message}.
  Json Call(BackendClient& client, const std::string& function, std::optional<Json> args = Json::object(),
            const std::string& requestId = "");

  // Ticks until `done` holds, at most `frames` frames; false when it never did.
  bool TickUntil(const std::function<bool()>& done, int frames = 600);

  engine::testing::TempDir dir_;
  std::shared_ptr<BackendService> backend_;
  std::unique_ptr<BackendClient> client_;
  int nextCustomId_ = 1;
};

}  // namespace services::backend::testing
