/*
 * Keeps one slot for each outside service client in a single process-wide object. Set-up code
 * fills the slots, and the services fetch a client at the moment they need it. A slot is null
 * until it is set, so callers test what they get.
 */
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {

// The slots share ownership: a caller still holding a returned pointer keeps that client alive
// after its slot is replaced or reset.
struct Clients {
  std::shared_ptr<services::ads::AdService> ads;
  std::shared_ptr<services::signin::GoogleSignIn> signIn;
  std::shared_ptr<services::analytics::Attribution> attribution;
  std::shared_ptr<services::analytics::SocialAppEvents> social;
  std::shared_ptr<services::analytics::CrashReporting> crash;
  std::shared_ptr<services::analytics::PushService> push;
};

Clients& State() {
  // Built on the first call, so the slots can be used even while other files' statics are still
  // being set up.
  static Clients clients;
  return clients;
}

}  // namespace

// As with the other setters, passing null empties the slot, and callers then see the service as
// not set up.
void ServiceClients::SetAds(std::shared_ptr<services::ads::AdService> ads) { State().ads = std::move(ads); }
void ServiceClients::SetGoogleSignIn(std::shared_ptr<services::signin::GoogleSignIn> signIn) {
  State().signIn = std::move(signIn);
}
void ServiceClients::SetAttribution(std::shared_ptr<services::analytics::Attribution> attribution) {
  State().attribution = std::move(attribution);
}
void ServiceClients::SetSocialAppEvents(std::shared_ptr<services::analytics::SocialAppEvents> social) {
  State().social = std::move(social);
}
void ServiceClients::SetCrashReporting(std::shared_ptr<services::analytics::CrashReporting> crash) {
  State().crash = std::move(crash);
}
void ServiceClients::SetPush(std::shared_ptr<services::analytics::PushService> push) {
  State().push = std::move(push);
}

std::shared_ptr<services::ads::AdService> ServiceClients::Ads() { return State().ads; }
std::shared_ptr<services::signin::GoogleSignIn> ServiceClients::GoogleSignIn() { return State().signIn; }
std::shared_ptr<services::analytics::Attribution> ServiceClients::Attribution() {
  return State().attribution;
}
std::shared_ptr<services::analytics::SocialAppEvents> ServiceClients::SocialAppEvents() {
  return State().social;
}
std::shared_ptr<services::analytics::CrashReporting> ServiceClients::CrashReporting() {
  return State().crash;
}
std::shared_ptr<services::analytics::PushService> ServiceClients::Push() { return State().push; }

// Assigning a fresh set releases all the slots together.
void ServiceClients::Reset() { State() = Clients{}; }

}  // namespace tickle
