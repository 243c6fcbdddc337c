#pragma once
// The menu's two full-screen viewers on a canvas of their own, above the screens and below the
// popups: the video viewer (the collection's level videos, the gallery's videos) and the picture
// viewer (the gallery's photos), each with its close button, hidden until shown.

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

struct VideoSubtitlesConfigsModel;

// Adds the viewers' installers to `installers`; `owner` runs their routines. The video viewer
// shows the lines of a subtitled clip from `subtitles` (which outlives the scene).
void BuildMenuMediaViewers(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                           engine::GameObject& installers, engine::Component& owner,
                           const VideoSubtitlesConfigsModel* subtitles);

}  // namespace tickle
