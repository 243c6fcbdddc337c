#pragma once
// The guest sign-in of a scene started on its own (a developer's run, without the login scene):
// the client version the backend serves, then the anonymous sign-in; a success marks the process
// signed in. The scene's start-up says why it signs in and what a failure means for it.
//
//   kLog.Warning("Start without the login scene; signing in as a guest");
//   signIn_.Begin();
//   co_await signIn_.Answered(kSignInFrameLimit);
//   if (!signIn_.SignedIn()) ...

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace services::backend {
struct LoginResult;
}

namespace tickle {

class AnonymousLogin;

class GuestSignIn : public engine::Object {
 public:
  GuestSignIn();
  ~GuestSignIn() override;

  // Asks for the sign-in; its answer comes in a later frame. `onError` gets the backend's reason
  // when it refuses. An answer arriving after this object is gone is dropped.
  void Begin(std::function<void(const std::string&)> onError = {});
  // A nested routine: until the backend has answered, or `frameLimit` frames have passed.
  engine::Routine Answered(int frameLimit = std::numeric_limits<int>::max());

  bool Pending() const { return outcome_ == Outcome::Pending; }
  bool SignedIn() const { return outcome_ == Outcome::SignedIn; }

 private:
  enum class Outcome { Pending, SignedIn, Failed };
  void OnSignedIn(const services::backend::LoginResult& result);
  void OnFailed(const std::string& error);

  std::unique_ptr<AnonymousLogin> login_;
  std::function<void(const std::string&)> onError_;
  Outcome outcome_ = Outcome::Pending;
};

}  // namespace tickle
