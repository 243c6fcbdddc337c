#pragma once
// A backend on a temporary database and clients that talk to it in process, with helpers that
// tick frames until an answer has come.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

  // Changes to the packaged rules that a test suite wants (before the backend opens).
  virtual void AdjustRules(Rules&) {}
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
  // For answers that come from other threads (HTTP): ticks 1 ms frames, sleeping 1 ms between
  // them, for at most `seconds` of real time.
  bool TickUntilReal(const std::function<bool()>& done, double seconds = 10);
  bool realTime_ = false;  // Call and SignIn wait in real time

  // The player's balances and energy, read through the client library.
  GetUserInventoryResult Inventory(BackendClient& client);
  int Coins(BackendClient& c) { return Inventory(c).virtualCurrency["SC"]; }
  int Crystals(BackendClient& c) { return Inventory(c).virtualCurrency["HC"]; }
  int Energy(BackendClient& c) { return Inventory(c).virtualCurrency["EG"]; }
  bool Owns(BackendClient& c, const std::string& itemId);

  engine::testing::TempDir dir_;
  std::shared_ptr<BackendService> backend_;
  std::unique_ptr<BackendClient> client_;
  int nextCustomId_ = 1;
};

}  // namespace services::backend::testing
