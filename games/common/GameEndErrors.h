#pragma once
// What a game scene shows when the backend could not compute the end of a game: the error's
// message (the too-many-actions text for 6001) in an information popup whose OK goes back to the
// login scene, since the scene cannot go on without a result.

namespace tickle {

class PopupManager;
class LoginSceneLoadingManager;
class PlayfabCommunicationError;

inline constexpr const char* TooMuchActionsKey = "TooMuchActionsKey";

// Nothing without a popup manager; without a login loader the OK only closes the popup.
void ShowGameEndErrorPopup(PopupManager* popupManager, LoginSceneLoadingManager* loginSceneLoadingManager,
                           const PlayfabCommunicationError& error);

}  // namespace tickle
