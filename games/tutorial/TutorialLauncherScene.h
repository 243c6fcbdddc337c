#pragma once
// "TutorialLauncherScene": a plain scene that opens either tutorial through its loader, as the
// girl scene's tutorial starter will, with the selection of area 3, item 5 of the signature's
// episode (so the tutorial's way back can be seen to differ from its own area 1). A run started
// here signs in as a guest first. Its two buttons are "StartTickleTutorialButton" and
// "StartExploreTutorialButton".

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kTutorialLauncherSceneName = "TutorialLauncherScene";

void BuildTutorialLauncherScene(engine::Scene& scene);

}  // namespace tickle
