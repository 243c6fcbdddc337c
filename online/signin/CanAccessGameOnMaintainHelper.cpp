#include "online/signin/CanAccessGameOnMaintainHelper.h"

#include "core/logging/CustomLogger.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

void CanAccessGameOnMaintainHelper::Inject(const engine::Resolver& resolver) { resolver_ = resolver; }

void CanAccessGameOnMaintainHelper::GetCanAccessGame(
    std::function<void()> canAccessHandler,
    std::function<void(const MaintainGameAccessError&)> cannotAccessHandler) {
  if (!playfabManager && resolver_) playfabManager = resolver_->Resolve<PlayfabManager>();
  if (!playfabManager) {
    CustomLogger::LogError("CanAccessGameOnMaintainHelper",
                           "GetCanAccessGame failed, cuz 'playfabManager' is null!");
    MaintainGameAccessError error(
        PlayfabCommunicationError(PlayfabCommunicationErrorCode::PlayfabError,
                                  std::string(PlayfabManager::SERVER_RESULT_ERROR_KEY), "No backend client"));
    error.SetReason(error.errorMessageKey);
    if (cannotAccessHandler) cannotAccessHandler(error);
    return;
  }
  playfabManager->GetIsUserAllowedToMaintain(
      [canAccessHandler, cannotAccessHandler](const GetIsUserAllowedToMaintainResult& result) {
        if (result.isAllowed) {
          if (canAccessHandler) canAccessHandler();
          return;
        }
        if (cannotAccessHandler) cannotAccessHandler(MaintainGameAccessError());
      },
      [cannotAccessHandler](const PlayfabCommunicationError& error) {
        MaintainGameAccessError refusal(error);
        refusal.SetReason(error.errorMessageKey);
        if (cannotAccessHandler) cannotAccessHandler(refusal);
      });
}

}  // namespace tickle
