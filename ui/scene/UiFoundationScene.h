#pragma once
// A scene of its own for the UI foundation: the carousel of items, buttons that open each kind
// of popup, start the wait circle and a download with its bar, and the language dropdown.
//
// For pictures of it (headless runs with --screenshot), two settings set it up when it starts:
//   uiFoundation.language   "EN" or "RU": the language to show
//   uiFoundation.show       "popup" (a buy confirmation), "download" (the wait circle and the
//                           download bar) or "all" (both)

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kUiFoundationSceneName = "UiFoundation";

void BuildUiFoundationScene(engine::Scene& scene);

}  // namespace tickle
