/*
 * Turns the frame's touches into pointer events on UI objects. In the EarlyUpdate phase, Process
 * takes each touch, finds the graphics under it with RaycastAll, and passes the topmost hit to
 * ProcessPress and then, while the finger is down, to ProcessDrag. The state of a touch lives in
 * pointers_ from its first sighting to its release, while clicks_ outlives it to count repeated
 * presses. Handlers run in the middle of this and can disable the event system, so Process checks
 * for a current one after each touch.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The screen point in a graphic's local plane (screen-space canvases: rays along +z).
bool ToLocal(const Matrix4x4& world, Vector2 sp, Vector2& local) {
  // The plane's normal, from the graphic's x and y axes in world space.
  Vector3 n = Cross(world.MultiplyVector({1, 0, 0}), world.MultiplyVector({0, 1, 0}));
  // Seen edge-on, or flattened by a zero scale, the plane has no single point under the pointer,
  // and the division by n.z below would fail.
  if (std::fabs(n.z) < 1e-6f * n.magnitude() || n.magnitude() == 0) return false;
  Vector3 o{sp.x, sp.y, 0};
  // The ray direction is (0, 0, 1), so its dot product with n is just n.z. For an unrotated plane
  // at z = 5, t is 5.
  float t = Dot(world.GetPosition() - o, n) / n.z;
  Vector3 hit = o + Vector3{0, 0, 1} * t;
  Vector3 l = world.InverseAffine().MultiplyPoint(hit);
  local = {l.x, l.y};
  return true;
}
}  // namespace

// ---- EventSystem

EventSystem* EventSystem::current() {
  auto* d = Engine::Get().FindModule<PointerDispatch>();
  return d ? d->Current() : nullptr;
}

void EventSystem::OnEnable() { Engine::Get().Module<PointerDispatch>().Register(this); }

void EventSystem::OnDisable() {
  if (auto* d = Engine::Get().FindModule<PointerDispatch>()) d->Unregister(this);
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) {
  results.clear();
  std::vector<UiDrawItem> items;
  UiSystem::Get().CollectDrawList(items);
  // The list is in draw order, so walking it backwards puts the topmost hit first; Process relies
  // on that when it takes hits_.front().
  for (std::size_t i = items.size(); i-- > 0;) {
    const UiDrawItem& it = items[i];
    if (!it.raycastable) continue;
    if (it.clipped &&
        (p.x < it.clip.xMin() || p.x > it.clip.xMax() || p.y < it.clip.yMin() || p.y > it.clip.yMax()))
      continue;
    Vector2 local;
    if (!ToLocal(it.world, p, local)) continue;
    const Rect& r = it.localRect;
    if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
    RaycastResult hit;
    hit.gameObject = &it.graphic->gameObject();
    hit.depth = static_cast<int>(i);
    hit.sortingOrder = it.sortingOrder;
    hit.screenPosition = p;
    results.push_back(hit);
  }
}

// False once the finger is lifted, because Process erases its entry at release.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto* d = Engine::Get().FindModule<PointerDispatch>();
  const PointerEventData* p = d ? d->Pointer(pointerId) : nullptr;
  return p && p->pointerCurrentRaycast.isValid();
}

// ---- PointerDispatch

PointerDispatch::PointerDispatch() {
  Input::Instance();  // its frame step must run before ours
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] { Process(); });
}

void PointerDispatch::Register(EventSystem* system) {
  for (auto& s : systems_)
    if (s == system) return;
  systems_.emplace_back(system);
}

void PointerDispatch::Unregister(EventSystem* system) {
  // Also drops references whose system is gone.
  std::erase_if(systems_, [&](const Ref<EventSystem>& s) { return !s || s == system; });
}

// The earliest registered system that is usable wins; the others wait their turn.
EventSystem* PointerDispatch::Current() const {
  for (auto& s : systems_)
    if (EventSystem* e = s.Get(); e && !e->destroyed() && e->isActiveAndEnabled()) return e;
  return nullptr;
}

const PointerEventData* PointerDispatch::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void PointerDispatch::ReleaseAll() {
  // The pointers are moved out first, so a handler called below that asks for a pointer finds
  // none, and a nested call has nothing to release twice.
  auto pointers = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, d] : pointers) {
    // Objects get their closing events, but no click.
    d.eligibleForClick = false;
    if (d.pointerDrag && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(),
                                              [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    if (d.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                                [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  }
}

void PointerDispatch::Process() {
  EventSystem* system = Current();
  if (!system) {
    if (!pointers_.empty()) ReleaseAll();
    return;
  }
  const int threshold = system->pixelDragThreshold();
  // A copy: a handler may script the next frame's touches.
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    const bool pressed = t.phase == TouchPhase::Began;
    const bool canceled = t.phase == TouchPhase::Canceled;
    const bool released = t.phase == TouchPhase::Ended || canceled;
    auto found = pointers_.find(t.fingerId);
    if (found == pointers_.end()) {
      // A finger first seen in any phase other than Began (the event system came later) gets
      // no press, only the pointer data for the rest of its touch.
      if (released) continue;
      found = pointers_.emplace(t.fingerId, PointerEventData{}).first;
      found->second.pointerId = t.fingerId;
      // Starting at the touch's position makes the first delta zero.
      found->second.position = t.position;
    }
    PointerEventData& d = found->second;
    // Must come before position is overwritten.
    d.delta = pressed ? Vector2{} : t.position - d.position;
    d.position = t.position;
    EventSystem::RaycastAll(t.position, hits_);
    d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    d.pointerCurrentRaycast.screenPosition = t.position;
    ProcessPress(d, pressed, released, canceled);
    if (!released)
      ProcessDrag(d, threshold);
    else
      pointers_.erase(t.fingerId);
    // A handler may have disabled the last event system: the other pointers are released and the
    // remaining touches of this frame are skipped.
    if (!Current()) {
      if (!pointers_.empty()) ReleaseAll();
      return;
    }
  }
}

void PointerDispatch::ProcessPress(PointerEventData& d, bool pressed, bool released, bool canceled) {
  // Null when nothing was hit; the handler lookups below then find nothing either.
  GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.pointerEnter = over;
    GameObject* pressedObject = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles only clicks still becomes pointerPress, which the release needs for a
    // click.
    if (!pressedObject) pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    ClickMemory& memory = clicks_[d.pointerId];
    const double now = Engine::Get().Time().unscaledTime;
    // The gap is measured from the previous press, not the first: presses at 0, 0.2 and 0.4 s
    // count 1, 2, 3, and one at 0.8 s starts again at 1.
    if (pressedObject && memory.lastPress == pressedObject && now - memory.time < 0.3)
      ++memory.count;
    else
      memory.count = 1;
    memory.time = now;
    memory.lastPress = pressedObject;
    d.clickCount = memory.count;
    d.clickTime = now;
    d.pointerPress = pressedObject;
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // Sent at the press, before any movement, so the handler can still clear useDragThreshold for
    // this touch.
    if (d.pointerDrag)
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          d.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  }
  if (released) {
    if (canceled) d.eligibleForClick = false;
    if (d.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                                [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up again where the finger was lifted: a click needs the same object at both ends. A
    // press taken by a child that handles only presses therefore does not click a button above it.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (d.pointerPress && d.pointerPress.Get() == clickHandler && d.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress.Get(),
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    if (d.pointerDrag && d.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(),
                                              [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag.Reset();
    d.pointerEnter.Reset();
  }
}

void PointerDispatch::ProcessDrag(PointerEventData& d, int threshold) {
  d.pointerEnter = d.pointerCurrentRaycast.gameObject;
  // A finger that rests sends no drag events, even in the middle of a drag.
  if (!d.pointerDrag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    // Distance is taken from the press position, so slow movement adds up. Squares avoid a root:
    // with threshold 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
    if (!d.useDragThreshold || moved.sqrMagnitude() >= static_cast<float>(threshold * threshold)) {
      ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.Get(),
                                                [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      // Set after OnBeginDrag, and the first OnDrag follows in the same frame.
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // A drag taken by another object, such as a parent of the pressed button, ends the press early
  // and cancels the click. When one object has both roles, its press is kept.
  if (d.pointerPress && d.pointerPress != d.pointerDrag) {
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  // Checked again because the handlers above receive d and may have changed it.
  if (d.pointerDrag)
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

}  // namespace engine
