#pragma once
// The two tutorial scenes, "TickleGameTutorialScene" and "ExploreGameTutorialScene". Each builder
// makes the girl's video layers (area 1 of the signature's episode), the tutorial screen over
// them and the loading screen, then runs the installers: signals, content and backend services,
// the scene loaders (login, girl scene), the clip names, the carried tutorial model, the video
// player, the tutorial's animations, popup and script, and last the game starter, which keeps
// the loading screen up until the videos are prepared and then fires "SceneModulesLoaded".

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kTickleGameTutorialSceneName = "TickleGameTutorialScene";
inline constexpr const char* kExploreGameTutorialSceneName = "ExploreGameTutorialScene";

void BuildTickleGameTutorialScene(engine::Scene& scene);
void BuildExploreGameTutorialScene(engine::Scene& scene);

}  // namespace tickle
