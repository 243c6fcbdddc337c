#pragma once
// The scripted players of the explore and free-play scenes.
//
// Explore: a scene started on its own first starts its level as the girl scene would (through
// "startLevel" and the explore loader, once signed in). In the carried game the player watches
// the preview, remembers each card's face by the picture drawn, and then performs the cards'
// gestures in turn on the card the arrow points at, until the row is turned and the end window
// shows.
//
// Free play: a scene started on its own is loaded through its loader first; then the player taps,
// swipes and rubs the girl now and then while the backend charges its minutes;
// when the energy is gone it declines to buy more, which leads back to the girl scene. Free play
// started from the girl scene is played for a minute (its first charge) and left through the
// pause window's quit, which leads back to the area's circle.

#include <memory>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeExploreGameScenePlayer();
std::unique_ptr<ScenePlayer> MakeFreeplayGameScenePlayer();
// The girl scene reached: the next free play is the one its button starts.
void ForgetFreeplayStartedAlone();

}  // namespace tickle::autoplay
