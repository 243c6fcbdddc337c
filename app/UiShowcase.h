#pragma once
// The UI showcase: one screen of what the engine's UI layer draws, for a person to look at
// (`tickle --scene UiShowcase`, with `--screenshot FILE` for a picture).
//
// On a 1920 x 1080 canvas: a moving picture behind everything (a raw image whose texture
// changes every frame, as video frames do), texts in two packaged fonts with Latin and Cyrillic
// letters, rich text with colours and inline sprites, plain, sliced, filled and rotated images,
// a masked scroll list laid out by a vertical layout group, a row of buttons that report their
// clicks, one of them locked by a canvas group, and tweens that keep running.

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kUiShowcaseSceneName = "UiShowcase";

// Fills the scene (its builder).
void BuildUiShowcase(engine::Scene& scene);

}  // namespace tickle
