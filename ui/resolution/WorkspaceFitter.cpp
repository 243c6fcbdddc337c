/*
 * Sizes the workspace to 16:9 inside the canvas and derives from it the dead zones used for touch
 * tests and coordinate conversion. `Start` drives the work: the fit stores the workspace size, the
 * dead zones are computed from that size, and the authored layout is rescaled last. The ratio
 * class from `GameResolutionManager` picks the axis at each step: y on Higher screens, x on Wider
 * ones. The conversions and the touch test read `DisplayDeadZones`, so they give useful results
 * only after these steps have run.
 */
#include "ui/resolution/WorkspaceFitter.h"

#include <algorithm>
#include <cmath>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {
constexpr Log kLog{"WorkspaceFitter"};

// The size fields start at infinity, so a finite value means that the fit has filled them.
bool Computed(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void WorkspaceFitter::Setup(std::vector<engine::RectTransform*> rects,
                            std::vector<engine::AspectRatioFitter*> fits, std::vector<engine::Image*> first,
                            std::vector<engine::Image*> second) {
  workspaceRects.assign(rects.begin(), rects.end());
  fitters.assign(fits.begin(), fits.end());
  deadZoneFirstImageLines.assign(first.begin(), first.end());
  deadZoneSecondImageLines.assign(second.begin(), second.end());
}

void WorkspaceFitter::Inject(const engine::Resolver& resolver) {
  // A failed lookup keeps a manager that was set by hand.
  if (auto* m = resolver.TryResolve<GameResolutionManager>()) gameResolutionManager = m;
}

void WorkspaceFitter::Start() {
  if (!gameResolutionManager) return;
  // The canvas takes the screen's size and scale at its updates; the metrics read below must see
  // the screen, not the canvas's authored placement.
  engine::Canvas::ForceUpdateCanvases();
  // The order matters: the dead zones need the workspace size that the fit stores, and without it
  // they are left as they were.
  FitWorkspaceByAspectRatioCorrelation();
  SetupCanvasDeadZones();
  RecalculateStartPositionsInChilds();
  // The list holds raw pointers and serves a single pass, so it is emptied once the pass is over.
  alreadyScaledRadialLayoutGroups.clear();
}

engine::Vector2 WorkspaceFitter::CanvasWorkspaceSize() const {
  if (!Computed(canvasWorkspaceSize)) {
    kLog.Error("CanvasWorkspaceSize not calculated yet!");
    return {0, 0};
  }
  return canvasWorkspaceSize;
}

engine::Vector2 WorkspaceFitter::WorkspaceCanvasRatio() const {
  if (!Computed(workspaceCanvasRatio)) {
    kLog.Error("WorkspaceCanvasRatio not calculated yet!");
    return {0, 0};
  }
  return workspaceCanvasRatio;
}

void WorkspaceFitter::FitWorkspaceByAspectRatioCorrelation() {
  const ScreenRatioCorrelation correlation = gameResolutionManager->aspectRatioCorrelation();
  for (auto& ref : fitters) {
    auto* fitter = ref.Get();
    if (!fitter) continue;
    // The axis that runs out of room first controls the other. A canvas of 1920 x 1440 is Higher,
    // so the width stays at 1920 and the height becomes 1080; at 2340 x 1080 the height stays and
    // the width becomes 1920.
    fitter->SetAspectMode(correlation == ScreenRatioCorrelation::Higher
                              ? engine::AspectRatioFitter::AspectMode::WidthControlsHeight
                              : engine::AspectRatioFitter::AspectMode::HeightControlsWidth);
    fitter->SetAspectRatio(GameResolutionManager::defaultRatio);
  }
  // The first workspace alone is measured and stands for the others in the conversions. If it is
  // missing, the size stays infinite and the dead zones are not set up.
  auto* workspace = GetRectTransform(0);
  if (!workspace) return;
  canvasWorkspaceSize = workspace->rect().size();
  const engine::Vector2 canvas = gameResolutionManager->CanvasResolution();
  // For a canvas of 1920 x 1440 and a workspace of 1920 x 1080 this is (1, 1.333). A zero side
  // gives 0 instead of a division by zero.
  workspaceCanvasRatio = {canvasWorkspaceSize.x != 0 ? canvas.x / canvasWorkspaceSize.x : 0,
                          canvasWorkspaceSize.y != 0 ? canvas.y / canvasWorkspaceSize.y : 0};
}

void WorkspaceFitter::SetupCanvasDeadZones() {
  if (!Computed(canvasWorkspaceSize)) return;
  const ScreenRatioCorrelation correlation = gameResolutionManager->aspectRatioCorrelation();
  const engine::Vector2 canvas = gameResolutionManager->CanvasResolution();
  const bool wider = correlation == ScreenRatioCorrelation::Wider;
  const float canvasSide = wider ? canvas.x : canvas.y;
  const float workspaceSide = wider ? canvasWorkspaceSize.x : canvasWorkspaceSize.y;
  // The spare length is split evenly between the two sides. At 1920 x 1440 that is (1440 - 1080) /
  // 2 = 180, so the workspace spans 180 to 1260 on y.
  const float key = (canvasSide - workspaceSide) / 2;
  DisplayDeadZones = {key, workspaceSide + key};
  SetupDeadZoneImageLines(correlation);
}

void WorkspaceFitter::SetupDeadZoneImageLines(ScreenRatioCorrelation correlation) {
  if (deadZoneFirstImageLines.empty() || correlation == ScreenRatioCorrelation::Default) return;
  const engine::Vector2 canvas = gameResolutionManager->CanvasResolution();
  const float key = DisplayDeadZones.first;
  // The offsets count from the edges of the anchors, so the bands come out right for images
  // stretched over the whole canvas.
  auto place = [](auto& images, engine::Vector2 min, engine::Vector2 max) {
    for (auto& ref : images) {
      auto* image = ref.Get();
      if (!image || !image->rectTransform()) continue;
      image->rectTransform()->SetOffsetMin(min);
      image->rectTransform()->SetOffsetMax(max);
    }
  };
  if (correlation == ScreenRatioCorrelation::Higher) {
    // With a canvas height of 1440 and a key of 180, the first image's lower edge rises to 1260,
    // leaving the band 1260 to 1440. The second image's top edge drops by 1260, leaving 0 to 180.
    place(deadZoneFirstImageLines, {0, canvas.y - key}, {0, 0});
    place(deadZoneSecondImageLines, {0, 0}, {0, -(canvas.y - key)});
  } else if (correlation == ScreenRatioCorrelation::Wider) {
    // The same on x: for a width of 2340 and a key of 210 the first image covers 2130 to 2340 on
    // the right, the second 0 to 210 on the left.
    place(deadZoneFirstImageLines, {canvas.x - key, 0}, {0, 0});
    place(deadZoneSecondImageLines, {0, 0}, {-(canvas.x - key), 0});
  }
}

// Expects canvas units, so a screen point has to go through `ScreenPointToCanvasPoint` first. Just
// the long axis is tested, and both edges count as inside: with zones (180, 1260), y 180 passes
// and y 179 does not.
bool WorkspaceFitter::IsTouchIncludedInWorkspace(const engine::Vector2& touchPosition) {
  const ScreenRatioCorrelation correlation = gameResolutionManager->aspectRatioCorrelation();
  if (correlation == ScreenRatioCorrelation::Default) return true;
  const float c = correlation == ScreenRatioCorrelation::Higher ? touchPosition.y : touchPosition.x;
  return DisplayDeadZones.first <= c && c <= DisplayDeadZones.second;
}

// Shifts the long axis alone, because the workspace fills the canvas on the other one. With a near
// edge of 180, canvas y 200 becomes workspace y 20.
void WorkspaceFitter::CanvasPositionToWorkspaceCoord(engine::Vector2& p) {
  switch (gameResolutionManager->aspectRatioCorrelation()) {
    case ScreenRatioCorrelation::Higher:
      p.y -= DisplayDeadZones.first;
      break;
    case ScreenRatioCorrelation::Wider:
      p.x -= DisplayDeadZones.first;
      break;
    default:
      break;
  }
}

// The inverse of `CanvasPositionToWorkspaceCoord`, returning a new point instead of changing the
// argument.
engine::Vector2 WorkspaceFitter::WorkspacePositionToCanvasCoord(engine::Vector2 p) {
  switch (gameResolutionManager->aspectRatioCorrelation()) {
    case ScreenRatioCorrelation::Higher:
      return {p.x, p.y + DisplayDeadZones.first};
    case ScreenRatioCorrelation::Wider:
      return {p.x + DisplayDeadZones.first, p.y};
    default:
      return p;
  }
}

engine::Vector2 WorkspaceFitter::WorkspacePositionToDefaultCoord(engine::Vector2 p) const {
  const engine::Vector2 size = CanvasWorkspaceSize();
  // The size reads as zero before the fit has run; the point is then returned unscaled.
  if (size.x == 0) return p;
  // One factor serves both axes because the workspace is 16:9. At a width of 2400 the factor is
  // 0.8, so x 1200 becomes 960.
  return p * (1920.f / size.x);
}

engine::RectTransform* WorkspaceFitter::GetRectTransform(int workspaceIndex) const {
  if (workspaceIndex < 0 || workspaceIndex >= static_cast<int>(workspaceRects.size())) return nullptr;
  return workspaceRects[static_cast<std::size_t>(workspaceIndex)].Get();
}

void WorkspaceFitter::RecalculateStartPositionsInChilds() {
  engine::Canvas::ForceUpdateCanvases();
  // A canvas that scales with the screen has already scaled the authored layout; rescaling it by
  // the canvas scale again left rows of a layout group 1.5 times too wide on a 720-high screen,
  // their last buttons off it.
  if (auto* canvasRect = gameResolutionManager ? gameResolutionManager->CanvasRect() : nullptr)
    if (auto* scaler = canvasRect->gameObject().GetComponent<engine::CanvasScaler>();
        scaler && scaler->enabled() &&
        scaler->uiScaleMode() == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
      return;
  // Each workspace is passed as its own master, which marks where its recursion began.
  for (auto& ref : workspaceRects)
    if (auto* rect = ref.Get()) RecalculateAnchoredPosition(*rect, *rect);
}

void WorkspaceFitter::RecalculateAnchoredPosition(engine::RectTransform& target,
                                                  engine::RectTransform& master) {
  engine::GameObject& g = target.gameObject();
  for (std::size_t i = 0; i < g.childCount(); ++i)
    if (auto* child = g.GetChild(i)->GetComponent<engine::RectTransform>())
      RecalculateAnchoredPosition(*child, master);
  // The master's size belongs to the aspect fitter, so just its descendants are rescaled.
  if (&target == &master) return;

  auto* canvasRect = gameResolutionManager->CanvasRect();
  if (!canvasRect) return;
  const engine::Vector3 f = canvasRect->localScale();
  // `scale` may divide by these factors.
  if (f.x == 0 || f.y == 0) return;
  const bool higher = gameResolutionManager->aspectRatioCorrelation() == ScreenRatioCorrelation::Higher;
  // The direction depends on the ratio class: with a canvas scale of 0.5, a length of 40 becomes
  // 20 on a Higher screen and 80 on others.
  auto scale = [&](float v, float factor) { return higher ? v * factor : v / factor; };

  // Such a text gets its rectangle from its content, so the font size is changed and the rectangle
  // is left alone. The cast drops the fraction: 16.5 becomes 16.
  if (auto* text = g.GetComponent<engine::Text>(); text && g.GetComponent<engine::ContentSizeFitter>()) {
    text->SetFontSize(static_cast<int>(scale(static_cast<float>(text->fontSize()), f.x)));
    return;
  }
  // There is no return here: a layout group has its padding scaled and then goes through the size
  // rules below as well.
  if (auto* group = g.GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) {
    engine::RectOffset p = group->padding();
    group->SetPadding(engine::RectOffset(static_cast<int>(scale(static_cast<float>(p.left), f.x)),
                                         static_cast<int>(scale(static_cast<float>(p.right), f.x)),
                                         static_cast<int>(scale(static_cast<float>(p.top), f.x)),
                                         static_cast<int>(scale(static_cast<float>(p.bottom), f.x))));
  }
  // A fully stretched rectangle keeps its measures in its offsets, so these are scaled in place of
  // `sizeDelta`.
  if (target.anchorMin() == engine::Vector2{0, 0} && target.anchorMax() == engine::Vector2{1, 1}) {
    engine::Vector2 min = target.offsetMin(), max = target.offsetMax();
    target.SetOffsetMin({scale(min.x, f.x), scale(min.y, f.y)});
    target.SetOffsetMax({scale(max.x, f.x), scale(max.y, f.y)});
    return;
  }
  engine::GameObject* parent = g.parent();
  if (!parent) return;
  // Only the size along the direction in which the parent lines up its children is scaled.
  if (parent->GetComponent<engine::HorizontalLayoutGroup>()) {
    engine::Vector2 size = target.sizeDelta();
    target.SetSizeDelta({scale(size.x, f.x), size.y});
  } else if (parent->GetComponent<engine::VerticalLayoutGroup>()) {
    engine::Vector2 size = target.sizeDelta();
    target.SetSizeDelta({size.x, scale(size.y, f.y)});
  } else if (auto* radial = parent->GetComponent<RadialLayoutGroup>()) {
    // The group is reached once through each of its children, but its values must change once.
    // Without the list, three children at a factor of 0.5 would take a radius of 100 down to 12.5.
    if (std::find(alreadyScaledRadialLayoutGroups.begin(), alreadyScaledRadialLayoutGroups.end(), radial) ==
        alreadyScaledRadialLayoutGroups.end()) {
      alreadyScaledRadialLayoutGroups.push_back(radial);
      radial->SetRadius(scale(radial->Radius(), f.x));
      radial->SetChildWidthFactor(scale(radial->ChildWidthFactor(), f.x));
      radial->SetChildHeight(scale(radial->ChildHeight(), f.x));
    }
  }
}

}  // namespace tickle
