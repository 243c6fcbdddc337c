#pragma once
// An exclusive touch area: a UI rectangle, in workspace units, that takes the fingers landing on
// it for itself (the first handler of the touch router is the scene's ExclusiveTouchAreasHandler).
// A plain area only blocks; CustomButton adds touch-down and touch-up actions.
//
// Life: injected by the scene (GameResolutionManager, WorkspaceFitter, ExclusiveTouchAreasHandler);
// when it starts it looks up its graphic, canvas, canvas groups and the parent's mask; one frame
// later it computes its rectangle from the UI tree between the workspace and itself and registers
// with the handler, for the rest of the scene (hiding or disabling it keeps it registered: the
// enabled test excludes it). Each later enabling recomputes the rectangle one frame later; with
// `isUpdatingPositions` it also follows moves of its own anchored position.
//
// Which area is on top is decided by its HierarchyIndex: the root canvas's sorting order, then the
// sibling positions from the root down, compared in that order (a sibling index of any size stays
// within its own level).

#include <memory>
#include <optional>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class GameResolutionManager;
class WorkspaceFitter;
class ExclusiveTouchAreasHandler;
class ExclusiveTouchAreaUpdater;

// The area's rectangle in workspace units (origin at the workspace's bottom-left corner).
struct ExclusiveTouchAreaMargins {
  float LeftMargin = 0;
  float RightMargin = 0;
  float BottomMargin = 0;
  float TopMargin = 0;
  // All four bounds inclusive.
  bool Contains(const engine::Vector2& p) const {
    return LeftMargin <= p.x && p.x <= RightMargin && BottomMargin <= p.y && p.y <= TopMargin;
  }
};

// Where an area stands in the draw order: its root canvas's sorting order, then the sibling index
// of each object from the root's child down to the area. Greater is on top.
struct HierarchyIndexKey {
  bool valid = false;
  int sortingOrder = 0;
  std::vector<int> siblingPath;
  // Lexicographic: sorting order first, then the path; a path that extends another is above it.
  bool operator>(const HierarchyIndexKey& o) const;
};

class ExclusiveTouchArea : public engine::Component, public engine::IInjectable {
 public:
  ExclusiveTouchArea();
  ~ExclusiveTouchArea() override;

  // Editor setting: follow moves of the anchored position.
  bool isUpdatingPositions = false;
  // The current rectangle; read by the pause installer of the games to aim synthetic touches.
  ExclusiveTouchAreaMargins areaMargins;

  void Inject(const engine::Resolver& resolver) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  // Registers `exclusiveTouchArea` with the handler as a plain (blocking) area.
  virtual void RegisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea);
  // The enabled test: active, under an enabled canvas, not under a transparent canvas group,
  // not clipped away by the parent's mask, and with a visible graphic (when it has one).
  virtual bool GetIsEnabled();
  // Destroys this component (buttons override it to do nothing).
  virtual void SelfDestroy();

  const ExclusiveTouchAreaMargins& GetExclusiveTouchAreaMargins() const { return areaMargins; }
  const HierarchyIndexKey& HierarchyIndex();
  void SetHierarchyIndex();
  void SetHierarchyIndex(HierarchyIndexKey key) { _hierarchyIndex = std::move(key); }
  bool IsUpdatingPositions() const { return isUpdatingPositions; }
  bool IsInitialized() const { return isInitialized; }
  engine::RectTransform* rectTransform();

  // Recomputes `areaMargins` from the UI tree.
  void CalculateRectMarginsByPivot();
  // Recomputes the margins one frame from now.
  void RecalculateMarginsNextFrame();

  // For scenes and tests that wire the area by hand.
  void SetServices(GameResolutionManager* resolution, WorkspaceFitter* fitter,
                   ExclusiveTouchAreasHandler* handler) {
    gameResolutionManager = resolution;
    workspaceFitter = fitter;
    exclusiveTouchAreasManager = handler;
  }

 protected:
  bool isClickable();
  ExclusiveTouchAreasHandler* exclusiveTouchAreasManager = nullptr;
  GameResolutionManager* gameResolutionManager = nullptr;
  WorkspaceFitter* workspaceFitter = nullptr;
  bool isInitialized = false;

 private:
  void LookUpParents();
  static engine::Routine LateInitialize(ExclusiveTouchArea* self);
  static engine::Routine RecalculateLater(ExclusiveTouchArea* self);
  void GetOffsetsByParents(engine::Vector2& nearInsets, engine::Vector2& farInsets,
                           engine::Vector2 workspace);

  std::vector<engine::Ref<engine::Canvas>> parentCanvases;
  std::vector<engine::Ref<engine::CanvasGroup>> parentCanvasGroups;
  engine::Ref<engine::RectMask2D> parentRectMask2D;
  engine::Ref<engine::MaskableGraphic> maskableGraphic;
  std::unique_ptr<ExclusiveTouchAreaUpdater> updater;
  engine::Vector2 parentRectSize;
  bool isCanvasGroupNotFound = false;
  bool isRectMask2DNotFound = false;
  bool isMaskableGraphicNotFound = false;
  bool startedUp_ = false;
  engine::Ref<engine::RectTransform> _rectTransform;
  std::optional<HierarchyIndexKey> _hierarchyIndex;
};

// Follows moves of an updating area: once a move settles (a frame that moves it by less than 0.01
// after frames that moved it more), the area's rectangle is recomputed one frame later, and those
// of its updating descendants one frame after that.
class ExclusiveTouchAreaUpdater {
 public:
  explicit ExclusiveTouchAreaUpdater(ExclusiveTouchArea* owner);
  void UpdateLastPosition();

 private:
  static engine::Routine RecalculateChildrenLater(std::vector<engine::Ref<ExclusiveTouchArea>> children);

  engine::Ref<ExclusiveTouchArea> owner;
  engine::Ref<engine::RectTransform> rectTransform;
  std::vector<engine::Ref<ExclusiveTouchArea>> childsExclusiveTouchAreas;
  engine::Vector2 lastPosition;
  bool isPositionUpdated = false;
};

}  // namespace tickle
