/*
 * Writes one log line and then tries a backend sign-in, whose success or failure ends in the log.
 */
#include "online/services/FirebaseCrashlyticsTests.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"FirebaseCrashlyticsTests"};
}

void FirebaseCrashlyticsTests::Inject(const engine::Resolver& resolver) {
  playfabManager = resolver.Resolve<PlayfabManager>();
}

void FirebaseCrashlyticsTests::Start() {
  CustomLogger::Log("Calling custom logger");
  // Without a manager the sign-in is skipped, but the line above has already been written.
  if (!playfabManager) return;
  // The outcome is only logged, so nothing here has to outlive this component.
  playfabManager->Login(
      [](const services::backend::LoginResult& result) {
        kLog.Message("Play login success with id: {0}", result.playerId);
      },
      [](const std::string& error) { kLog.Error("Play login failure. Error: {0}", error); });
}

}  // namespace tickle
