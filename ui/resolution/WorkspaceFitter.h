#pragma once
// Fits the 16:9 workspace inside the scene canvas, places the dead-zone images on the two
// long-axis sides, converts between canvas and workspace coordinates, and at start rescales the
// authored sizes inside the workspace by the canvas scale.
//
// Dead zones: left and right on screens wider than 16:9, above and below on higher ones (none at
// exactly 16:9). `DisplayDeadZones` = (near edge of the workspace on the long axis in canvas
// units, which is also one dead zone's width; far edge).

#include <limits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "ui/resolution/GameResolutionManager.h"

namespace tickle {

class RadialLayoutGroup;

class WorkspaceFitter : public engine::Component, public engine::IInjectable {
 public:
  void Setup(std::vector<engine::RectTransform*> workspaceRects,
             std::vector<engine::AspectRatioFitter*> fitters,
             std::vector<engine::Image*> deadZoneFirstImageLines,
             std::vector<engine::Image*> deadZoneSecondImageLines);
  void Inject(const engine::Resolver& resolver) override;
  // For scenes and tests that wire the fitter by hand.
  void SetGameResolutionManager(GameResolutionManager* manager) { gameResolutionManager = manager; }

  // Fits the workspace, sets up the dead zones and rescales the authored layout.
  void Start() override;

  // The workspace size in canvas units; (0, 0) with an error before it is computed.
  engine::Vector2 CanvasWorkspaceSize() const;
  // Canvas size / workspace size per axis; (0, 0) with an error before it is computed.
  engine::Vector2 WorkspaceCanvasRatio() const;

  // False when the canvas point lies in a dead zone (always true at 16:9).
  bool IsTouchIncludedInWorkspace(const engine::Vector2& touchPosition);
  // In place: canvas units to workspace units.
  void CanvasPositionToWorkspaceCoord(engine::Vector2& canvasPosition);
  engine::Vector2 WorkspacePositionToCanvasCoord(engine::Vector2 workspacePosition);
  // The point in reference units (x 1920 / workspace width).
  engine::Vector2 WorkspacePositionToDefaultCoord(engine::Vector2 workspacePosition) const;
  engine::RectTransform* GetRectTransform(int workspaceIndex) const;

  std::pair<float, float> DisplayDeadZones{0, 0};

  // The steps of Start, in order.
  void FitWorkspaceByAspectRatioCorrelation();
  void SetupCanvasDeadZones();
  void RecalculateStartPositionsInChilds();

 private:
  void SetupDeadZoneImageLines(ScreenRatioCorrelation correlation);
  void RecalculateAnchoredPosition(engine::RectTransform& target, engine::RectTransform& master);

  std::vector<engine::Ref<engine::RectTransform>> workspaceRects;
  std::vector<engine::Ref<engine::AspectRatioFitter>> fitters;
  std::vector<engine::Ref<engine::Image>> deadZoneFirstImageLines;
  std::vector<engine::Ref<engine::Image>> deadZoneSecondImageLines;
  std::vector<RadialLayoutGroup*> alreadyScaledRadialLayoutGroups;
  GameResolutionManager* gameResolutionManager = nullptr;
  engine::Vector2 canvasWorkspaceSize{std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::infinity()};
  engine::Vector2 workspaceCanvasRatio{std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::infinity()};
};

}  // namespace tickle
