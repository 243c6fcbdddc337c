#pragma once
// The scripted players of the tutorial scenes and of the launcher scene that opens them. A
// tutorial player reads the screen as a person would: a gesture hint shown over the play area is
// that gesture; otherwise a fully opened speech window asks for what its text names (a rub or a
// swipe, else a tap), in English or Russian; the explore tutorial's recall ("repeat all three from memory")
// is answered tap, swipe, rub in turn, starting over after a "Wrong!". Gestures go to the middle of the
// screen, where nothing takes presses.

#include <memory>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeTickleGameTutorialScenePlayer();
std::unique_ptr<ScenePlayer> MakeExploreGameTutorialScenePlayer();
// Opens the tickle tutorial until it is recorded as done, then the explore tutorial.
std::unique_ptr<ScenePlayer> MakeTutorialLauncherScenePlayer();

}  // namespace tickle::autoplay
