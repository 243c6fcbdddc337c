/*
 * Runs one anonymous sign-in: Begin starts it, one of two bound callbacks settles the outcome, and
 * Answered polls that outcome once a frame.
 */
#include "scene_switch/GuestSignIn.h"

#include <utility>

#include "online/backend/PlayfabManager.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/GameVersion.h"

namespace tickle {

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// AnonymousLogin type.
GuestSignIn::GuestSignIn() = default;
GuestSignIn::~GuestSignIn() = default;

void GuestSignIn::Begin(std::function<void(const std::string&)> onError) {
  onError_ = std::move(onError);
  // Set before Login, so an answer given during that call is not overwritten.
  outcome_ = Outcome::Pending;
  // The backend serves only the versions it lists: say which one this is, as the login scene does.
  GameVersionService version(nullptr);
  login_ = std::make_unique<AnonymousLogin>(nullptr, nullptr);
  login_->Login(Bind(this, &GuestSignIn::OnSignedIn), Bind(this, &GuestSignIn::OnFailed));
}

engine::Routine GuestSignIn::Answered(int frameLimit) {
  // Running out of frames leaves the outcome Pending.
  for (int i = 0; i < frameLimit && Pending(); ++i) co_await engine::NextFrame();
}

void GuestSignIn::OnSignedIn(const services::backend::LoginResult&) {
  PlayfabManager::SetSignedIn(true);
  outcome_ = Outcome::SignedIn;
}

void GuestSignIn::OnFailed(const std::string& error) {
  outcome_ = Outcome::Failed;
  if (onError_) onError_(error);
}

}  // namespace tickle
