#pragma once
// The scene "FreeplayGameScene": free play over the girl's calm and reaction layers, with the
// pause window, the shop's energy popup, popups, the loading screen and the services free play
// needs (backend, analytics, sounds, bundles, the switch back to the girl scene). The free-play
// loader carries no model: the scene needs none. Started on its own it signs in as a guest.

#include "engine/scene/SceneManager.h"

namespace tickle {

inline constexpr const char* kFreeplayGameSceneName = "FreeplayGameScene";

void BuildFreeplayGameScene(engine::Scene& scene);

}  // namespace tickle
