/*
 * Works out, for one UI rectangle, the bounds that touches are tested against and whether it may
 * take them now. Start gathers components from the parents; a frame later LateInitialize fills
 * areaMargins, registers with the handler and sets isInitialized, which OnEnable and Update wait
 * for. The handler then reads the margins, the enabled test and the hierarchy key while routing
 * touches, so the margins are as fresh as the last recalculation. The updater requests a new one
 * when a move settles.
 */
#include "ui/input/ExclusiveTouchArea.h"

#include <cmath>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "ui/input/ExclusiveTouchAreasHandler.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {
constexpr Log kLog{"ExclusiveTouchArea"};

// Both axes must stretch; an object stretched along one axis goes to the layout-group branches of
// GetOffsetsByParents.
bool IsStretched(const engine::RectTransform& rt) {
  return rt.anchorMin() == engine::Vector2{0, 0} && rt.anchorMax() == engine::Vector2{1, 1};
}
}  // namespace

// An invalid key is greater than nothing, and a valid one beats it. With equal sorting orders,
// path {2, 1} beats {1, 9}, because the first differing level decides.
bool HierarchyIndexKey::operator>(const HierarchyIndexKey& o) const {
  if (!valid) return false;
  if (!o.valid) return true;
  if (sortingOrder != o.sortingOrder) return sortingOrder > o.sortingOrder;
  return siblingPath > o.siblingPath;
}

ExclusiveTouchArea::ExclusiveTouchArea() = default;
ExclusiveTouchArea::~ExclusiveTouchArea() = default;

// A service the resolver lacks leaves the pointer as it was, so one given earlier through
// SetServices survives.
void ExclusiveTouchArea::Inject(const engine::Resolver& resolver) {
  if (auto* m = resolver.TryResolve<GameResolutionManager>()) gameResolutionManager = m;
  if (auto* f = resolver.TryResolve<WorkspaceFitter>()) workspaceFitter = f;
  if (auto* h = resolver.TryResolve<ExclusiveTouchAreasHandler>()) exclusiveTouchAreasManager = h;
}

engine::RectTransform* ExclusiveTouchArea::rectTransform() {
  if (!_rectTransform) {
    _rectTransform = GetComponent<engine::RectTransform>();
    if (!_rectTransform) kLog.Error("{0} does not have RectTransform!", gameObject().name());
  }
  return _rectTransform.Get();
}

void ExclusiveTouchArea::Start() {
  // Every early return here leaves the area unregistered and isInitialized false, so later
  // enabling does not compute margins either.
  if (!gameResolutionManager) return;
  if (!workspaceFitter) {
    kLog.Warning("Start failed, cuz {0} 'workspaceFitter' is null!", gameObject().name());
    return;
  }
  if (!exclusiveTouchAreasManager) {
    kLog.Warning("Start failed, cuz {0} 'exclusiveTouchAreasManager' is null!", gameObject().name());
    return;
  }
  LookUpParents();
  startedUp_ = true;
  StartRoutine(LateInitialize(this));
  // The updater records its starting position now, but Update leaves it alone until LateInitialize
  // has finished.
  if (isUpdatingPositions) updater = std::make_unique<ExclusiveTouchAreaUpdater>(this);
}

void ExclusiveTouchArea::OnEnable() {
  // The first enabling comes before initialization and is skipped, since LateInitialize computes
  // the margins itself.
  if (isInitialized) RecalculateMarginsNextFrame();
}

void ExclusiveTouchArea::Update() {
  if (isInitialized && updater) updater->UpdateLastPosition();
}

void ExclusiveTouchArea::LookUpParents() {
  if (!maskableGraphic) {
    maskableGraphic = GetComponent<engine::MaskableGraphic>();
    isMaskableGraphicNotFound = !maskableGraphic;
  }
  if (parentCanvases.empty()) {
    if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>(true))
      parentCanvases.emplace_back(canvas);
  }
  if (parentCanvasGroups.empty()) {
    for (auto* group : gameObject().GetComponentsInParent<engine::CanvasGroup>(true))
      parentCanvasGroups.emplace_back(group);
    isCanvasGroupNotFound = parentCanvasGroups.empty();
  }
  if (!parentRectMask2D) {
    engine::GameObject* parent = gameObject().parent();
    if (parent) parentRectMask2D = parent->GetComponent<engine::RectMask2D>();
    isRectMask2DNotFound = !parentRectMask2D;
    if (parentRectMask2D)
      if (auto* prt = parent->GetComponent<engine::RectTransform>()) parentRectSize = prt->rect().size();
  }
}

engine::Routine ExclusiveTouchArea::LateInitialize(ExclusiveTouchArea* self) {
  co_await engine::NextFrame();
  // The margins come before registration, because the handler may test touches against them as
  // soon as it knows the area.
  self->CalculateRectMarginsByPivot();
  // A virtual call: a CustomButton registers its click actions here, a plain area just its
  // rectangle.
  self->RegisterExclusiveArea(self);
  // A key set by hand beforehand is kept.
  if (!self->_hierarchyIndex) self->SetHierarchyIndex();
  self->isInitialized = true;
}

engine::Routine ExclusiveTouchArea::RecalculateLater(ExclusiveTouchArea* self) {
  co_await engine::NextFrame();
  self->CalculateRectMarginsByPivot();
}

void ExclusiveTouchArea::RecalculateMarginsNextFrame() {
  // A hidden area starts no routine; once initialized, it is recalculated by OnEnable when shown
  // again.
  if (gameObject().activeInHierarchy()) StartRoutine(RecalculateLater(this));
}

void ExclusiveTouchArea::RegisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea) {
  if (exclusiveTouchAreasManager) exclusiveTouchAreasManager->RegisterExclusiveArea(exclusiveTouchArea);
}

bool ExclusiveTouchArea::GetIsEnabled() { return isClickable(); }

void ExclusiveTouchArea::SelfDestroy() { engine::Destroy(this); }

// First refreshes the cached components, then runs the visibility tests from the object's active
// state down to its graphic. A NotFound flag stops an empty lookup from being repeated on each
// call; a mask or graphic that was found and later destroyed is looked up again.
bool ExclusiveTouchArea::isClickable() {
  // Lookups that found nothing before are tried again: the tree may have changed.
  if (!maskableGraphic && !isMaskableGraphicNotFound) {
    maskableGraphic = GetComponent<engine::MaskableGraphic>();
    isMaskableGraphicNotFound = !maskableGraphic;
  }
  std::erase_if(parentCanvases, [](auto& c) { return !c; });
  if (parentCanvases.empty()) {
    if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>(true))
      parentCanvases.emplace_back(canvas);
    // A canvas is required, unlike the groups, mask and graphic, whose absence lets the area pass.
    if (parentCanvases.empty()) {
      kLog.Error("{0} does not have Canvas in parents!", gameObject().name());
      return false;
    }
  }
  if (parentCanvasGroups.empty() && !isCanvasGroupNotFound) {
    for (auto* group : gameObject().GetComponentsInParent<engine::CanvasGroup>(true))
      parentCanvasGroups.emplace_back(group);
    isCanvasGroupNotFound = parentCanvasGroups.empty();
  }
  if (!parentRectMask2D && !isRectMask2DNotFound) {
    if (engine::GameObject* parent = gameObject().parent()) {
      parentRectMask2D = parent->GetComponent<engine::RectMask2D>();
      if (auto* prt = parent->GetComponent<engine::RectTransform>()) parentRectSize = prt->rect().size();
    }
    isRectMask2DNotFound = !parentRectMask2D;
  }

  if (!gameObject().activeInHierarchy()) return false;
  for (auto& canvas : parentCanvases)
    if (!canvas || !canvas->enabled()) return false;
  for (auto& ref : parentCanvasGroups) {
    auto* group = ref.Get();
    if (!group) continue;
    // Only an alpha of exactly 0 blocks; a group at 0.01 still lets the area take touches.
    if (group->alpha() == 0.f) return false;
    // The group's own alpha has been tested by now; groups after it in the list no longer matter.
    if (group->ignoreParentGroups()) break;
  }
  if (auto* mask = parentRectMask2D.Get()) {
    if (!mask->enabled()) return false;
    if (auto* rt = rectTransform()) {
      const engine::Vector2 min = rt->offsetMin(), max = rt->offsetMax();
      const float pw = parentRectSize.x, ph = parentRectSize.y;
      // For a stretched area, offsetMax is measured from the parent's right edge. With a parent
      // 100 wide and offsets -120 and -110, the area spans -20 to -10, and 100 <= 110 reports it
      // as clipped away on the left. The next three tests do the same for the right, bottom and
      // top; merely touching the edge counts as outside.
      if (min.x <= 0 && pw <= -max.x) return false;
      if (max.x >= 0 && min.x >= pw) return false;
      if (min.y <= 0 && ph <= -max.y) return false;
      if (max.y >= 0 && min.y >= ph) return false;
    }
  }
  if (auto* graphic = maskableGraphic.Get()) {
    if (!graphic->enabled()) return false;
    const float a = graphic->color().a;
    // NaN needs its own test, because comparisons with it are false and it would pass as visible.
    if (std::isnan(a) || engine::Mathf::Approximately(a, 0.f)) return false;
  }
  return true;
}

const HierarchyIndexKey& ExclusiveTouchArea::HierarchyIndex() {
  // Computed once and cached, so moving the object in the tree changes the key only when
  // SetHierarchyIndex is called again.
  if (!_hierarchyIndex) SetHierarchyIndex();
  return *_hierarchyIndex;
}

void ExclusiveTouchArea::SetHierarchyIndex() {
  HierarchyIndexKey key;
  std::vector<int> reversed;
  engine::GameObject* g = &gameObject();
  // Climbs from the area to the root, so the indices come out deepest first and are reversed
  // below. The second child of the root's first child collects {2, 1} and gets the path {1, 2}.
  // The root's own index is left out.
  while (g->parent()) {
    reversed.push_back(g->GetSiblingIndex() + 1);
    g = g->parent();
  }
  if (auto* canvas = g->GetComponent<engine::Canvas>()) {
    key.valid = true;
    key.sortingOrder = canvas->sortingOrder();
  } else {
    // The key stays invalid, and FindHigherInHierarhy skips such an area, so it cannot win a
    // touch.
    kLog.Error("GetParentsIndex failed, cuz 'target' {0} has no Parent, but 'targetCanvas' is null!",
               g->name());
  }
  key.siblingPath.assign(reversed.rbegin(), reversed.rend());
  _hierarchyIndex = std::move(key);
}

void ExclusiveTouchArea::CalculateRectMarginsByPivot() {
  if (!workspaceFitter) return;
  const engine::Vector2 workspace = workspaceFitter->CanvasWorkspaceSize();
  engine::Vector2 nearInsets{0, 0}, farInsets{0, 0};
  GetOffsetsByParents(nearInsets, farInsets, workspace);
  // Insets become coordinates from the bottom-left corner: in a workspace 1000 wide, insets of 100
  // and 250 give a left margin of 100 and a right margin of 750.
  areaMargins.LeftMargin = nearInsets.x;
  areaMargins.BottomMargin = nearInsets.y;
  areaMargins.RightMargin = workspace.x - farInsets.x;
  areaMargins.TopMargin = workspace.y - farInsets.y;
}

// Adds up in N the insets from the left and bottom and in F those from the right and top, within a
// workspace of size W. Both must come in as zero.
void ExclusiveTouchArea::GetOffsetsByParents(engine::Vector2& N, engine::Vector2& F, engine::Vector2 W) {
  // The chain runs from below the workspace rectangle (the object with the aspect-ratio fitter)
  // down to this area.
  std::vector<engine::RectTransform*> chain;
  for (engine::GameObject* g = &gameObject(); g; g = g->parent()) {
    if (g->GetComponent<engine::AspectRatioFitter>()) break;
    auto* rt = g->GetComponent<engine::RectTransform>();
    // Unequal scales end the climb, leaving just the objects below this one in the chain. The root
    // is exempt from the test.
    if (g->parent() && rt && rt->localScale().x != rt->localScale().y) {
      kLog.Error("GetOffsetsByParents can't calculate in {0}, cuz localScale.x != localScale.y", g->name());
      break;
    }
    if (rt) chain.push_back(rt);
  }
  engine::Vector2 A = W;
  engine::Vector2 C{1, 1};
  // Outermost first, because each stretched step starts from the size A that its ancestors left.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    engine::RectTransform& T = **it;
    const engine::Vector2 omin = T.offsetMin(), omax = T.offsetMax();
    const engine::Vector3 l3 = T.localScale();
    const engine::Vector2 l{l3.x, l3.y};
    const engine::Vector2 p = T.anchoredPosition(), q = T.pivot();
    const engine::Rect r = T.rect();
    engine::GameObject* parent = T.gameObject().parent();
    bool scaleStep = true;
    if (IsStretched(T)) {
      for (int a = 0; a < 2; ++a) {
        float& Aa = a == 0 ? A.x : A.y;
        float& Na = a == 0 ? N.x : N.y;
        float& Fa = a == 0 ? F.x : F.y;
        const float mn = engine::AxisValue(omin, a), mx = engine::AxisValue(omax, a);
        const float ca = engine::AxisValue(C, a), la = engine::AxisValue(l, a);
        // With Aa 1000, offsets 100 and -200, ca 1 and la 0.5, s is 700 and Aa becomes 350.
        // Scaling about the middle adds 175 to each side, so Na grows by 275 and Fa by 375; 275 +
        // 350 + 375 is 1000 again.
        const float s = Aa - mn * ca + mx * ca;
        Aa = s * la;
        Na += mn * ca + (s - s * la) / 2;
        Fa += -mx * ca + (s - s * la) / 2;
      }
    } else if (parent && parent->GetComponent<engine::HorizontalLayoutGroup>()) {
      // The left edge inside the parent: at x 150, width 100 and pivot 0.5 it is 100. A parent 300
      // wide then leaves 100 on the right as well.
      const float e = p.x - q.x * r.width;
      float parentWidth = 0;
      if (auto* prt = parent->GetComponent<engine::RectTransform>()) parentWidth = prt->rect().width;
      N.x += e;
      F.x += parentWidth - (e + r.width);
      kLog.Message("GetOffsetsByParents {0} is not AnchorStretch", T.gameObject().name());
    } else if (parent && parent->GetComponent<engine::VerticalLayoutGroup>()) {
      N.y += p.y - q.y * r.height;
      F.y -= q.y * r.height + p.y;
      kLog.Message("GetOffsetsByParents {0} is not AnchorStretch", T.gameObject().name());
    } else if (parent && parent->GetComponent<RadialLayoutGroup>()) {
      // Assigned, not added: the element is placed around the workspace centre and the insets
      // gathered from its ancestors are dropped. With W.x 1000, x 200, width 100 and pivot 0.5,
      // the insets are 650 and 250.
      N.x = W.x / 2 + p.x - q.x * r.width;
      F.x = W.x / 2 - p.x - q.x * r.width;
      N.y = W.y / 2 + p.y - q.y * r.height;
      F.y = W.y / 2 - p.y - q.y * r.height;
      scaleStep = false;
    } else {
      // Other anchorings add no insets, so the object counts as filling its parent's rectangle.
      kLog.Warning("GetOffsetsByParents {0} is not AnchorStretch", T.gameObject().name());
      scaleStep = false;
    }
    if (scaleStep && l.x > C.x) C = l;
  }
}

ExclusiveTouchAreaUpdater::ExclusiveTouchAreaUpdater(ExclusiveTouchArea* area)
    : owner(area), rectTransform(area->rectTransform()) {
  engine::GameObject& g = area->gameObject();
  // Starts at the children so the owner is not in its own list. The list is built once; areas
  // added below later are not followed.
  for (std::size_t i = 0; i < g.childCount(); ++i)
    g.GetChild(i)->ForEachInTree([&](engine::GameObject& o) {
      for (auto* child : o.GetComponents<ExclusiveTouchArea>()) childsExclusiveTouchAreas.emplace_back(child);
    });
  if (rectTransform) lastPosition = rectTransform->anchoredPosition();
}

// The list is taken by value and the routine is static, so it does not depend on the updater while
// it waits.
engine::Routine ExclusiveTouchAreaUpdater::RecalculateChildrenLater(
    std::vector<engine::Ref<ExclusiveTouchArea>> children) {
  co_await engine::NextFrame();
  for (auto& child : children)
    if (child && child->IsUpdatingPositions()) child->RecalculateMarginsNextFrame();
}

// Positions 0, 5, 9, 9 give steps of 5 and 4, which set the flag, then a step of 0, which clears
// it and schedules one recalculation.
void ExclusiveTouchAreaUpdater::UpdateLastPosition() {
  auto* area = owner.Get();
  auto* rt = rectTransform.Get();
  if (!area || !rt) return;
  const engine::Vector2 current = rt->anchoredPosition();
  const float d = engine::Vector2::Distance(lastPosition, current);
  if (d > 0.01f) {
    isPositionUpdated = true;
  } else if (isPositionUpdated && d < 0.01f) {
    isPositionUpdated = false;
    area->RecalculateMarginsNextFrame();
    if (area->gameObject().activeInHierarchy())
      area->StartRoutine(RecalculateChildrenLater(childsExclusiveTouchAreas));
  }
  // Stored on every call, so the distance is the step since the last update, not since the move
  // began.
  lastPosition = current;
}

}  // namespace tickle
