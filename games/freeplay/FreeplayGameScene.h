#pragma once
// The scene "FreeplayGameScene": free play over the girl's calm and reaction layers, with the
// pause window, the shop's energy popup, popups, the loading screen and the services free play
// needs (backend, analytics, sounds, bundles, the switch back to the girl scene). The free-play
// loader carries no model: the scene needs none. Started on its own (not through its loader) it
// is only the way in to the first area of episode 1: it signs in as a guest and loads that area's
// free play through the free-play loader with its package, as the girl scene would.

#include "engine/scene/SceneManager.h"

namespace tickle {

inline constexpr const char* kFreeplayGameSceneName = "FreeplayGameScene";

// Whether the active free-play scene came through its loader.
class FreeplayGameSceneStart : public engine::Component {
 public:
  bool throughLoader = false;
};

void BuildFreeplayGameScene(engine::Scene& scene);

}  // namespace tickle
