#pragma once
// The scene canvas every game scene has, as its editor would have made it: a root canvas scaled
// to cover at least the 1920 x 1080 reference (so the 16:9 workspace is 1920 x 1080 canvas units
// on any screen), a raycaster, two dead-zone images behind everything, a stretched workspace
// rectangle with its aspect-ratio fitter, and a GameResolutionInstaller wired to them (the
// workspace fitter goes onto the canvas object). Put the scene's UI under `workspace`.

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "ui/resolution/GameResolutionInstaller.h"

namespace tickle {

struct SceneCanvasObjects {
  engine::RectTransform* canvasRect = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* workspace = nullptr;
  engine::AspectRatioFitter* workspaceAspectFitter = nullptr;
  engine::Image* deadZoneFirst = nullptr;
  engine::Image* deadZoneSecond = nullptr;
  GameResolutionInstaller* resolutionInstaller = nullptr;
};

// Also adds the scene's EventSystem (engine buttons and scroll views need it).
SceneCanvasObjects BuildSceneCanvas(engine::Scene& scene, std::string name = "Canvas", int sortingOrder = 0);

// A further root canvas drawn above or below the scene canvas (popups, overlays), with a workspace
// of its own that the scene canvas's installer fits too. Returns the new canvas's objects (its
// `resolutionInstaller` is the scene canvas's).
SceneCanvasObjects AddWorkspaceCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, std::string name,
                                      int sortingOrder);

// A child of `parent` stretched over it, inset by the given offsets (left, bottom) and
// (right, top) in the parent's units: how the game's touch areas are laid out.
engine::RectTransform& CreateStretched(engine::GameObject& parent, std::string name,
                                       engine::Vector2 offsetMin = {0, 0},
                                       engine::Vector2 offsetMax = {0, 0});

// A child covering `area` (x, y, width, height; origin at the parent's bottom-left corner) of a
// parent that measures `parentSize` (the 1920 x 1080 workspace by default), held by anchors at
// those fractions of the parent: it keeps its place and proportions whatever the parent's size,
// and the fitter's rescale of authored sizes leaves it alone.
engine::RectTransform& CreateInArea(engine::GameObject& parent, std::string name, engine::Rect area,
                                    engine::Vector2 parentSize = {1920, 1080});

// The same area as a child stretched over the parent with offsets: the form exclusive touch
// areas compute their rectangles from (the fitter rescales those offsets by the canvas scale).
engine::RectTransform& CreateInAreaByOffsets(engine::GameObject& parent, std::string name, engine::Rect area,
                                             engine::Vector2 parentSize = {1920, 1080});

}  // namespace tickle
