/*
 * Builds canvases in code: a root with scaler, canvas and raycaster, and under it a stretched
 * workspace with an aspect fitter. `BuildSceneCanvas` makes the main canvas together with the
 * dead-zone bands and the installer that carries the references for the resolution code.
 * `AddWorkspaceCanvas` adds further canvases that register with that same installer, so the main
 * canvas has to be built first. The `Create...` helpers place children in a parent, either at
 * fixed margins or in proportion to its size.
 */
#include "ui/scene/SceneCanvas.h"

#include "engine/ui/EventSystem.h"

namespace tickle {

engine::RectTransform& CreateStretched(engine::GameObject& parent, std::string name,
                                       engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
  engine::RectTransform& rt = engine::CreateUIObject(parent, std::move(name));
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({0, 0});
  // Offsets are measured from the parent's corners, so an inset needs a negative maximum: (10, 10)
  // and (-10, -10) leave a margin of 10 all round.
  rt.SetOffsetMin(offsetMin);
  rt.SetOffsetMax(offsetMax);
  return rt;
}

// Keeps the margins fixed when the parent changes size. An area at x 100 with width 200 in a
// parent 1920 wide gives a left offset of 100 and a right offset of 300 - 1920 = -1620.
engine::RectTransform& CreateInAreaByOffsets(engine::GameObject& parent, std::string name, engine::Rect area,
                                             engine::Vector2 parentSize) {
  return CreateStretched(parent, std::move(name), {area.x, area.y},
                         {area.xMax() - parentSize.x, area.yMax() - parentSize.y});
}

engine::RectTransform& CreateInArea(engine::GameObject& parent, std::string name, engine::Rect area,
                                    engine::Vector2 parentSize) {
  engine::RectTransform& rt = engine::CreateUIObject(parent, std::move(name));
  const float w = parentSize.x > 0 ? parentSize.x : 1, h = parentSize.y > 0 ? parentSize.y : 1;
  // The area becomes fractions of the parent and so grows with it: x 480 with width 960 in 1920
  // gives anchors 0.25 and 0.75.
  rt.SetAnchors({area.x / w, area.y / h}, {area.xMax() / w, area.yMax() / h});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({0, 0});
  rt.SetAnchoredPosition({0, 0});
  return rt;
}

namespace {
engine::GameObject& MakeCanvasRoot(engine::Scene& scene, std::string name, int sortingOrder,
                                   SceneCanvasObjects& out) {
  engine::GameObject& root = scene.CreateObject(std::move(name));
  out.canvasRect = &root.AddComponent<engine::RectTransform>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  // In this mode `WorkspaceFitter` skips its own rescaling of the authored layout, which the
  // scaler has already scaled.
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1920, 1080});
  // Expand keeps the canvas no smaller than the reference on either axis: a 1024 x 768 screen
  // gives 1920 x 1440.
  scaler.SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  out.canvas = &root.AddComponent<engine::Canvas>();
  out.canvas->SetSortingOrder(sortingOrder);
  root.AddComponent<engine::GraphicRaycaster>();
  return root;
}
}  // namespace

SceneCanvasObjects AddWorkspaceCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, std::string name,
                                      int sortingOrder) {
  SceneCanvasObjects out;
  engine::GameObject& root = MakeCanvasRoot(scene, std::move(name), sortingOrder, out);
  out.workspace = &CreateStretched(root, "Workspace");
  out.workspaceAspectFitter = &out.workspace->gameObject().AddComponent<engine::AspectRatioFitter>();
  out.resolutionInstaller = sceneCanvas.resolutionInstaller;
  // Appended after the main workspace, which stays the first entry.
  if (out.resolutionInstaller) out.resolutionInstaller->workspaceRectTransforms.push_back(out.workspace);
  return out;
}

SceneCanvasObjects BuildSceneCanvas(engine::Scene& scene, std::string name, int sortingOrder) {
  SceneCanvasObjects out;
  // Looked up by name, so a second canvas in the scene reuses the existing event system.
  if (!scene.FindRoot("EventSystem")) scene.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
  engine::GameObject& root = MakeCanvasRoot(scene, std::move(name), sortingOrder, out);

  // Authored covering the whole canvas: behind everything they are the background at 16:9, and
  // the fitter turns them into the bands of other ratios.
  for (int i = 0; i < 2; ++i) {
    engine::RectTransform& band = CreateStretched(root, i == 0 ? "DeadZoneFirst" : "DeadZoneSecond");
    auto& image = band.gameObject().AddComponent<engine::Image>();
    image.SetColor(engine::Color::black());
    // The bands start out covering the whole canvas and must not catch pointer events.
    image.SetRaycastTarget(false);
    (i == 0 ? out.deadZoneFirst : out.deadZoneSecond) = &image;
  }

  // Created after the bands, so that as a later sibling it is drawn over them.
  out.workspace = &CreateStretched(root, "Workspace");
  out.workspaceAspectFitter = &out.workspace->gameObject().AddComponent<engine::AspectRatioFitter>();

  engine::GameObject& installers = scene.CreateObject(root.name() + "Installers");
  auto& installer = installers.AddComponent<GameResolutionInstaller>();
  installer.workspaceFitterOwner = out.canvas;
  installer.canvasRect = out.canvasRect;
  installer.workspaceRectTransforms = {out.workspace};
  installer.deadZoneFirstImageLines = {out.deadZoneFirst};
  installer.deadZoneSecondImageLines = {out.deadZoneSecond};
  out.resolutionInstaller = &installer;
  return out;
}

}  // namespace tickle
