#pragma once
// The online fixture with the Google sign-in: a backend that verifies the sign-in stand-in's id
// tokens, the stand-in itself (answering at once) and a container holding the backend client
// with its sign-in companions, as the scenes bind them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "online/backend/PlayfabManager.h"
#include "services/signin/GoogleSignIn.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {

class SignInFixture : public OnlineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What one sign-in reported.
  struct LoginOutcome {
    std::vector<services::backend::LoginResult> successes;
    std::vector<std::string> failures;
    int Calls() const { return static_cast<int>(successes.size() + failures.size()); }
  };
  // Signs in through the backend client and ticks until an outcome (or `seconds`), then a little
  // longer so that a second outcome would show.
  LoginOutcome Login(double seconds = 30);
  int StoredLoginType() const;
  // Ticks frames of 0.1 s, each after a short real pause (the Google sign-in's thread answers in
  // real time), until `done` or `seconds` of game time.
  bool TickWithSignIn(const std::function<bool()>& done, double seconds = 30);

  std::shared_ptr<services::signin::GoogleSignIn> google;
  engine::Container signin;
  PlayfabManager* client_ = nullptr;
};

}  // namespace tickle::testing
