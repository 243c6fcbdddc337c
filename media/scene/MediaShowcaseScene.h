#pragma once
// The media showcase (`tickle --scene MediaShowcase`): media playback on one screen, for a person
// to look at. Episode 1's girl scene set-up: the story clip of the demo content plays in the idle
// layer with its subtitles; at 2.6 s an interface sound is fired through "PlaySound" and the
// machine switches to the armpits layer, which fades in over a second above it and loops its calm
// background. The episode's music plays under both. Every switch is turned on by the scene itself,
// as the settings toggles would. A line at the top says what runs.

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kMediaShowcaseSceneName = "MediaShowcase";

// Fills the scene (its builder). Needs the demo content (engine::UseContent).
void BuildMediaShowcaseScene(engine::Scene& scene);

}  // namespace tickle
