/*
 * Turns the backend's answer about maintenance access into one of two handler calls. An allowed
 * player reaches the first handler; a refusal, a failed call and a missing backend client reach
 * the second, told apart by the reason in the error.
 */
#include "online/signin/CanAccessGameOnMaintainHelper.h"

#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"CanAccessGameOnMaintainHelper"};
}

// Optional here only so that the guard below writes the one line of a missing client.
void CanAccessGameOnMaintainHelper::Inject(const engine::Resolver& resolver) {
  resolver.Optional(playfabManager);
}

void CanAccessGameOnMaintainHelper::GetCanAccessGame(
    std::function<void()> canAccessHandler,
    std::function<void(const MaintainGameAccessError&)> cannotAccessHandler) {
  if (kLog.Missing("GetCanAccessGame", {{"playfabManager", playfabManager}})) {
    MaintainGameAccessError error(
        PlayfabCommunicationError(PlayfabCommunicationErrorCode::PlayfabError,
                                  std::string(PlayfabManager::SERVER_RESULT_ERROR_KEY), "No backend client"));
    // Replaces the default reason, which would otherwise make this look like a maintenance
    // refusal.
    error.SetReason(error.errorMessageKey);
    if (cannotAccessHandler) cannotAccessHandler(error);
    return;
  }
  // The lambdas copy the handlers and do not capture `this`, so the answer does not depend on this
  // helper still existing.
  playfabManager->GetIsUserAllowedToMaintain(
      [canAccessHandler, cannotAccessHandler](const GetIsUserAllowedToMaintainResult& result) {
        if (result.isAllowed) {
          if (canAccessHandler) canAccessHandler();
          return;
        }
        // A default-made error keeps the reason "technicalWorks".
        if (cannotAccessHandler) cannotAccessHandler(MaintainGameAccessError());
      },
      [cannotAccessHandler](const PlayfabCommunicationError& error) {
        MaintainGameAccessError refusal(error);
        refusal.SetReason(error.errorMessageKey);
        if (cannotAccessHandler) cannotAccessHandler(refusal);
      });
}

}  // namespace tickle
