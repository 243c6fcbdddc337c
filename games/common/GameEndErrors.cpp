/*
 * Picks the message for a failed game end and shows it: the too-many-actions code gets a fixed
 * text key, any other error its own errorMessageKey.
 */
#include "games/common/GameEndErrors.h"

#include "online/backend/PlayfabCommunicationError.h"
#include "scene_switch/SceneLoading.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

void ShowGameEndErrorPopup(PopupManager* popupManager, LoginSceneLoadingManager* loginSceneLoadingManager,
                           const PlayfabCommunicationError& error) {
  if (!popupManager) return;
  PopupInfoConfig popup;
  popup.PopupLocalizedMessageArgs = LocalizedMessage{
      error.errorCode == PlayfabCommunicationErrorCode::TooMuchRightActions ? std::string(TooMuchActionsKey)
                                                                            : error.errorMessageKey};
  popup.OnSubmit = [login = loginSceneLoadingManager] {
    // Tested when the popup is submitted, long after this function returned, so a loader that was
    // given has to outlive the popup.
    if (login) login->LoadLoginScene();
  };
  popupManager->ShowPopupInfo(std::move(popup));
}

}  // namespace tickle
