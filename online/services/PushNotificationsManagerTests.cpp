/*
 * Signs in through the injected backend client at start, with empty handlers because the result is
 * not used here.
 */
#include "online/services/PushNotificationsManagerTests.h"

#include "online/backend/PlayfabManager.h"

namespace tickle {

void PushNotificationsManagerTests::Inject(const engine::Resolver& resolver) {
  Pfm = resolver.Resolve<PlayfabManager>();
}

void PushNotificationsManagerTests::Start() {
  if (Pfm) Pfm->Login([](const services::backend::LoginResult&) {}, [](const std::string&) {});
}

}  // namespace tickle
