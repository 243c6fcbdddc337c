/*
 * Keeps a list of canvases and does two jobs with it: sizing the UI trees, and flattening them
 * into a list of graphics in draw order. The Layout phase handler set up in the constructor calls
 * UpdateCanvases, which fits the root canvases to the screen and then has RunLayout gather and
 * size each tree. CollectDrawList sorts the canvas units and lets Walk descend each one, handing
 * alpha, raycast flags and clipping down by value. It reads positions as they stand, so layout has
 * to run first for them to be current.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"

namespace engine {

UiSystem::UiSystem() {
  layoutPhase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::Layout, [this] { UpdateCanvases(); });
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() { return Engine::Get().Module<UiSystem>(); }

void UiSystem::RegisterCanvas(Canvas* canvas) {
  // A canvas already listed keeps its place, because list order breaks ties between equal sorting
  // orders.
  for (auto& c : canvases_)
    if (c == canvas) return;
  canvases_.emplace_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  // Entries whose canvas has died are swept out in the same go.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Ref<Canvas>& c) { return !c || c == canvas; }),
                  canvases_.end());
}

namespace {
// Looks at enabled flags alone: one disabled canvas anywhere above is enough to hide a nested
// unit.
bool HiddenByAncestorCanvas(const Canvas& c) {
  for (GameObject* p = c.gameObject().parent(); p; p = p->parent())
    for (Canvas* a : p->GetComponents<Canvas>())
      if (!a->enabled()) return true;
  return false;
}
}  // namespace

void UiSystem::GetCanvasUnits(std::vector<Canvas*>& out) {
  out.clear();
  for (auto& ref : canvases_) {
    Canvas* c = ref.Get();
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (c->isRootCanvas() || (c->overrideSorting() && !HiddenByAncestorCanvas(*c))) out.push_back(c);
  }
  // The sort must be stable: canvases A, B, C with orders 0, 5, 0 come out as A, C, B.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
}

void UiSystem::UpdateCanvases() {
  if (inLayout_) return;  // a controller forcing an update inside the pass
  inLayout_ = true;
  // Fires before the roots are collected, so a canvas registered by a handler is still laid out in
  // this update.
  willRenderCanvases.Fire();
  // Held as Ref because controllers run during the loops below and may destroy or disable a
  // canvas; each one is checked again before use.
  std::vector<Ref<Canvas>> roots;
  for (auto& ref : canvases_)
    if (Canvas* c = ref.Get(); c && !c->destroyed() && c->isActiveAndEnabled() && c->isRootCanvas())
      roots.emplace_back(c);
  const int w = Screen::width(), h = Screen::height();
  for (auto& ref : roots)
    if (Canvas* c = ref.Get()) c->ApplyScreen(w, h);
  for (auto& ref : roots)
    if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled())
      if (RectTransform* rt = c->rectTransform()) RunLayout(*rt);
  inLayout_ = false;
}

// Lists parents before their children. An inactive object, or a child without a RectTransform,
// cuts off everything below it.
void UiSystem::Gather(RectTransform& rt) {
  if (!rt.gameObject().activeInHierarchy()) return;
  if (rt.UiComponents().hasLayout) layoutNodes_.push_back({Ref<RectTransform>(&rt)});
  GameObject& g = rt.gameObject();
  for (std::size_t i = 0; i < g.childCount(); ++i)
    if (auto* child = g.GetChild(i)->GetComponent<RectTransform>()) Gather(*child);
}

void UiSystem::RunLayout(RectTransform& root) {
  UiPassScope pass;
  // A controller may rebuild another subtree from inside the pass: that one gets its own list.
  std::vector<LayoutNode> outer;
  // The outer pass's list is parked here and swapped back at the end, so its indices and its count
  // n stay valid after a nested call.
  if (layoutDepth_ > 0) outer.swap(layoutNodes_);
  ++layoutDepth_;
  layoutNodes_.clear();
  Gather(root);
  const std::size_t n = layoutNodes_.size();
  // Inside the pass the caches were checked once per object (UiPassScope), so the raw
  // component pointers are good; only enabled flags and activity can change as controllers run.
  for (int axis = 0; axis < 2; ++axis) {
    // Backwards through a parent-first list means children before parents, so a parent's input can
    // build on finished child sizes. Widths are calculated and applied before heights start, since
    // a height can depend on the width: Text wraps its lines at the current rect width to get
    // preferredHeight.
    for (std::size_t i = n; i-- > 0;) {
      RectTransform* rt = layoutNodes_[i].rect.Get();
      if (!rt || !rt->gameObject().activeInHierarchy()) continue;
      const UiComponentCache& cache = rt->UiComponents();
      if (cache.elementPtrs.empty()) continue;
      for (std::size_t k = 0; k < cache.elementPtrs.size(); ++k) {
        if (!cache.elementComponents[k]->enabled()) continue;
        if (axis == 0)
          cache.elementPtrs[k]->CalculateLayoutInputHorizontal();
        else
          cache.elementPtrs[k]->CalculateLayoutInputVertical();
      }
      // Parents read these sizes several times in this pass: take them once.
      LayoutUtility::GetLayoutSizes(*rt, axis, rt->layoutMin[axis], rt->layoutPreferred[axis],
                                    rt->layoutFlexible[axis]);
      // Marks which pass these sizes belong to, separately for each axis.
      rt->layoutPass[axis] = UiPassScope::Current();
    }
    // Forwards this time, so a parent has placed and sized its children before their own
    // controllers run.
    for (std::size_t i = 0; i < n; ++i) {
      RectTransform* rt = layoutNodes_[i].rect.Get();
      if (!rt || !rt->gameObject().activeInHierarchy()) continue;
      const UiComponentCache& cache = rt->UiComponents();
      auto run = [&](const std::vector<Component*>& comps, const std::vector<ILayoutController*>& ptrs) {
        for (std::size_t k = 0; k < ptrs.size() && k < comps.size(); ++k) {
          if (!comps[k]->enabled()) continue;
          if (axis == 0)
            ptrs[k]->SetLayoutHorizontal();
          else
            ptrs[k]->SetLayoutVertical();
        }
      };
      // Self controllers go first, so the group controllers work with the size they leave behind.
      run(cache.selfControllerComponents, cache.selfControllerPtrs);
      run(cache.groupControllerComponents, cache.groupControllerPtrs);
    }
  }
  --layoutDepth_;
  if (layoutDepth_ > 0) layoutNodes_.swap(outer);
}

// Emits an object's own graphic before its children, so children and later siblings are drawn on
// top. WalkState is a copy, so what one branch changes never reaches its siblings.
void UiSystem::Walk(RectTransform& rt, const Matrix4x4& parentWorld, const Rect& parentRect, WalkState state,
                    bool isUnitRoot, std::vector<UiDrawItem>& out) {
  GameObject& g = rt.gameObject();
  if (!g.activeInHierarchy()) return;
  const UiComponentCache& cache = rt.UiComponents();
  if (auto* canvas = static_cast<Canvas*>(cache.canvas.Get())) {
    // A nested canvas with overrideSorting is collected as a unit of its own, and walking it here
    // too would list its graphics twice. The unit root is exempt, as it may be such a canvas
    // itself.
    if (!isUnitRoot && (!canvas->enabled() || canvas->overrideSorting())) return;
    auto* raycaster = static_cast<GraphicRaycaster*>(cache.raycaster.Get());
    // Replaces the inherited flag: a nested canvas without an enabled raycaster makes its graphics
    // unraycastable even if the outer canvas has one.
    state.raycaster = raycaster && raycaster->enabled();
  }
  const Rect r = rt.RectIn(parentRect);
  const Matrix4x4 world = parentWorld * rt.LocalMatrixIn(parentRect);
  // Alphas multiply: a 0.5 group inside a 0.8 group gives 0.4, or 0.5 if it ignores its parents.
  if (auto* group = static_cast<CanvasGroup*>(cache.group.Get()); group && group->enabled()) {
    if (group->ignoreParentGroups()) {
      state.alpha = group->alpha();
      state.blocks = group->blocksRaycasts();
      state.interactable = group->interactable();
    } else {
      state.alpha *= group->alpha();
      state.blocks = state.blocks && group->blocksRaycasts();
      state.interactable = state.interactable && group->interactable();
    }
  }
  if (auto* graphic = static_cast<Graphic*>(cache.graphic.Get()); graphic && graphic->enabled()) {
    UiDrawItem item;
    item.graphic = graphic;
    item.rect = &rt;
    item.world = world;
    item.localRect = r;
    item.alpha = state.alpha;
    auto* maskable = dynamic_cast<MaskableGraphic*>(graphic);
    // A graphic that is not a MaskableGraphic cannot opt out of clipping.
    item.clipped = state.clipped && (!maskable || maskable->maskable());
    item.clip = state.clip;
    item.raycastable = state.raycaster && state.blocks && graphic->raycastTarget();
    item.interactable = state.interactable;
    item.sortingOrder = state.sortingOrder;
    item.canvas = state.unit;
    out.push_back(item);
  }
  // Handled after the object's own graphic, so a mask clips what lies below it but not itself.
  if (auto* mask = static_cast<RectMask2D*>(cache.mask.Get()); mask && mask->enabled()) {
    Vector3 c[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // The clip is the axis-aligned box around the transformed corners, so a 100 by 100 mask turned
    // by 45 degrees clips to about 141 by 141.
    for (auto& p : c) {
      Vector3 w = world.MultiplyPoint(p);
      x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
    }
    if (state.clipped) {
      x0 = std::max(x0, state.clip.xMin()), y0 = std::max(y0, state.clip.yMin());
      x1 = std::min(x1, state.clip.xMax()), y1 = std::min(y1, state.clip.yMax());
    }
    state.clipped = true;
    // Masks that do not overlap leave x1 below x0; with an outer mask over 0 to 100 and an inner
    // one over 150 to 200, the width of -50 becomes 0. The state stays clipped, with an empty
    // rectangle.
    state.clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  for (std::size_t i = 0; i < g.childCount(); ++i)
    if (auto* child = g.GetChild(i)->GetComponent<RectTransform>()) Walk(*child, world, r, state, false, out);
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) {
  UiPassScope pass;
  out.clear();
  GetCanvasUnits(unitsScratch_);
  int order = 0;
  for (Canvas* unit : unitsScratch_) {
    // Numbered from 0 in draw order, before the rect check, so a unit without a RectTransform
    // takes a number too.
    unit->SetRenderOrder(order++);
    RectTransform* rt = unit->rectTransform();
    if (!rt) continue;
    WalkState state;
    state.unit = unit;
    state.sortingOrder = unit->sortingOrder();
    Matrix4x4 parentWorld;
    Rect parentRect;
    if (RectTransform* p = rt->parent()) {
      parentWorld = p->localToWorldMatrix();
      parentRect = p->rect();
    }
    // The walk starts at the unit, so the groups above a nested one are folded in here. Masks
    // above it are not: each unit starts unclipped.
    if (GameObject* above = rt->gameObject().parent()) {
      state.alpha = CanvasGroup::EffectiveAlpha(*above);
      state.blocks = CanvasGroup::GroupsBlockRaycasts(*above);
      state.interactable = CanvasGroup::GroupsAllowInteraction(*above);
    }
    Walk(*rt, parentWorld, parentRect, state, true, out);
  }
}

}  // namespace engine
