#include "ui/scene/SceneCanvas.h"

namespace tickle {

engine::RectTransform& CreateStretched(engine::GameObject& parent, std::string name,
                                       engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
  engine::RectTransform& rt = engine::CreateUIObject(parent, std::move(name));
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({0, 0});
  rt.SetOffsetMin(offsetMin);
  rt.SetOffsetMax(offsetMax);
  return rt;
}

engine::RectTransform& CreateInArea(engine::GameObject& parent, std::string name, engine::Rect area,
                                    engine::Vector2 parentSize) {
  return CreateStretched(parent, std::move(name), {area.x, area.y},
                         {area.xMax() - parentSize.x, area.yMax() - parentSize.y});
}

SceneCanvasObjects BuildSceneCanvas(engine::Scene& scene, std::string name, int sortingOrder) {
  SceneCanvasObjects out;
  engine::GameObject& root = scene.CreateObject(std::move(name));
  out.canvasRect = &root.AddComponent<engine::RectTransform>();
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1920, 1080});
  scaler.SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  out.canvas = &root.AddComponent<engine::Canvas>();
  out.canvas->SetSortingOrder(sortingOrder);
  root.AddComponent<engine::GraphicRaycaster>();

  // Authored covering the whole canvas: behind everything they are the background at 16:9, and
  // the fitter turns them into the bands of other ratios.
  for (int i = 0; i < 2; ++i) {
    engine::RectTransform& band = CreateStretched(root, i == 0 ? "DeadZoneFirst" : "DeadZoneSecond");
    auto& image = band.gameObject().AddComponent<engine::Image>();
    image.SetColor(engine::Color::black());
    image.SetRaycastTarget(false);
    (i == 0 ? out.deadZoneFirst : out.deadZoneSecond) = &image;
  }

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
