#pragma once
// The menu scene ("MenuScene"): the home screen with the carousel of episodes, the girl screen
// of one episode, the stars counter, the popups, the wait circle and the download bar, wired by
// the menu's installers. A `MenuSceneRecoveryTransfer` kept from the previous scene names the
// screen to reopen.

#include "engine/scene/Scene.h"
#include "menu_scene/root/MenuSceneRootController.h"

namespace tickle {

void BuildEpisodesMenuScene(engine::Scene& scene);

}  // namespace tickle
