#pragma once
// The game's scenes, registered in one place.

#include "engine/scene/SceneManager.h"

namespace tickle {

// The scene a run starts in (unless --scene says otherwise).
inline constexpr const char* kFirstSceneName = "LoginScene";

// Registers the builder of every scene of the game.
void RegisterScenes(engine::SceneManager& scenes);

}  // namespace tickle
