/*
 * Turns the stored anchors, pivot, anchored position and size delta of UI rectangles into sizes,
 * matrices, corners and angles by walking up the parent chain on each read. Setters run the same
 * arithmetic backwards, so their result depends on the parent's rectangle at the moment of the
 * call. Only lookups are cached: the parent's RectTransform, and each object's UI components,
 * whose check is shortened while a UiPassScope is open. The screen point functions at the end
 * build on the matrices: a ray through the point meets the rectangle's plane, and the hit is taken
 * to local space and compared with the rect.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

// ---- rectangle arithmetic

Rect RectTransform::ParentRect() const {
  // Recursive: the parent's rect() asks for its own parent's rect, up to the root. With the empty
  // rect the anchors contribute nothing and the size is sizeDelta alone.
  if (RectTransform* p = parent()) return p->rect();
  return {};
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
  // For a parent 200 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 200 * 0.5 + 20 =
  // 120; a pivot of 0.5 then puts x at -60.
  Vector2 size{parentRect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parentRect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  // The pivot picks the point between the two anchors. With anchors 0.25 to 0.75 in a parent
  // spanning -100 to 100, pivot 0.5 gives 0 and pivot 0 gives -50.
  Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
          anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner and leaves offsetMax as it was: the size loses d, and the position
// takes the share of d on the far side of the pivot. With pivot 0.5, size 100 and position 0,
// changing -50 to -30 gives d = 20, size 80 and position 10, so the upper corner stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
}

// The mirror of SetOffsetMin: the size gains d and the position moves by the pivot's share, which
// keeps offsetMin fixed.
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int a = static_cast<int>(axis);
  Rect pr = ParentRect();
  float parentSize = a == 0 ? pr.width : pr.height;
  float span = AxisValue(anchorMax_, a) - AxisValue(anchorMin_, a);
  // Inverse of the size formula in RectIn: for size 120, parent 200 and span 0.5 it stores 20. The
  // anchored position is untouched, so the rect grows or shrinks about its pivot.
  SetAxisValue(sizeDelta_, a, size - parentSize * span);
}

// ---- transform

Vector3 RectTransform::localPosition() const {
  Vector2 p = AnchorReference(ParentRect()) + anchoredPosition_;
  return {p.x, p.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference(ParentRect());
  z_ = p.z;
}

Matrix4x4 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
  Vector2 p = AnchorReference(parentRect) + anchoredPosition_;
  return Matrix4x4::TRS({p.x, p.y, z_}, localEuler_, localScale_);
}

Matrix4x4 RectTransform::LocalMatrix() const { return LocalMatrixIn(ParentRect()); }

Matrix4x4 RectTransform::localToWorldMatrix() const {
  Matrix4x4 m = LocalMatrix();
  // Parents multiply from the left, so a point passes through this object's matrix first and the
  // root's last. The walk ends at the first parent object without a RectTransform.
  for (const RectTransform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

Vector3 RectTransform::lossyScale() const {
  // Multiplies component by component and ignores rotation, so it can differ from the scale inside
  // localToWorldMatrix when rotated objects have uneven scales.
  Vector3 s = localScale_;
  for (const RectTransform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

namespace {
// How the ancestors of a rect are rotated: not at all, about z only (with the sum), or else.
enum class ChainRotation { None, ZOnly, General };
ChainRotation AncestorRotation(const RectTransform& rt, float& sumZ) {
  sumZ = 0;
  ChainRotation kind = ChainRotation::None;
  for (const RectTransform* p = rt.parent(); p; p = p->parent()) {
    Vector3 e = p->localEulerAngles();
    // sumZ is only partial here, so callers must not use it for General.
    if (e.x != 0 || e.y != 0) return ChainRotation::General;
    if (e.z != 0) {
      kind = ChainRotation::ZOnly;
      sumZ += e.z;
    }
  }
  return kind;
}
Matrix4x4 ParentWorld(const RectTransform& rt) {
  RectTransform* p = rt.parent();
  return p ? p->localToWorldMatrix() : Matrix4x4{};
}
}  // namespace

Vector3 RectTransform::eulerAngles() const {
  float sumZ;
  // The shortcuts keep angles as they were set. A local z of 300 under an ancestor turned by 90
  // reads 390, where the matrix route would give 30.
  switch (AncestorRotation(*this, sumZ)) {
    case ChainRotation::None:
      return localEuler_;
    case ChainRotation::ZOnly:
      if (localEuler_.x == 0 && localEuler_.y == 0) return {0, 0, localEuler_.z + sumZ};
      break;
    case ChainRotation::General:
      break;
  }
  return localToWorldMatrix().GetEulerAngles();
}

void RectTransform::SetEulerAngles(Vector3 e) {
  float sumZ;
  switch (AncestorRotation(*this, sumZ)) {
    case ChainRotation::None:
      localEuler_ = e;
      return;
    case ChainRotation::ZOnly:
      if (e.x == 0 && e.y == 0) {
        // The reverse of the sum in eulerAngles: a world z of 90 under ancestors totalling 30
        // stores 60.
        localEuler_ = {0, 0, e.z - sumZ};
        return;
      }
      break;
    case ChainRotation::General:
      break;
  }
  Matrix4x4 local = ParentWorld(*this).InverseAffine() * Matrix4x4::Rotate(e);
  localEuler_ = local.GetEulerAngles();
}

void RectTransform::SetPosition(Vector3 world) {
  SetLocalPosition(ParentWorld(*this).InverseAffine().MultiplyPoint(world));
}

void RectTransform::GetLocalCorners(Vector3 (&c)[4]) const {
  Rect r = rect();
  c[0] = {r.xMin(), r.yMin(), 0};
  c[1] = {r.xMin(), r.yMax(), 0};
  c[2] = {r.xMax(), r.yMax(), 0};
  c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 (&c)[4]) const {
  GetLocalCorners(c);
  Matrix4x4 m = localToWorldMatrix();
  for (auto& p : c) p = m.MultiplyPoint(p);
}

RectTransform* RectTransform::parent() const {
  GameObject* p = gameObject().parent();
  if (!p) return nullptr;
  // Comparing the parent object catches reparenting, and the destroyed check catches a removed
  // component. A failed lookup is repeated on the next call, so a RectTransform added to the
  // parent later is found.
  if (parentObject_.Get() != p || !parentRect_ || parentRect_->destroyed()) {
    parentObject_ = p;
    parentRect_ = p->GetComponent<RectTransform>();
  }
  return parentRect_.Get();
}

namespace {
// The counter only goes up, so a cache stamped in an earlier pass does not match a later one.
std::uint64_t g_pass = 0, g_passCounter = 0;
}  // namespace

UiPassScope::UiPassScope() : previous_(g_pass) {
  // A nested scope joins the running pass; its destructor restores the same number, and only the
  // outermost scope returns it to 0.
  if (previous_ == 0) g_pass = ++g_passCounter;
}
UiPassScope::~UiPassScope() { g_pass = previous_; }
std::uint64_t UiPassScope::Current() { return g_pass; }

const UiComponentCache& RectTransform::UiComponents() const {
  const auto& comps = gameObject().components();
  // Within a pass, a matching stamp and count skip the scan for destroyed components below.
  if (g_pass != 0 && cache_.pass == g_pass && cache_.count == comps.size()) return cache_;
  cache_.pass = g_pass;
  bool valid = cache_.count == comps.size();
  // A destroyed component stays in the list until the end of its frame: look for those too.
  for (std::size_t i = 0; valid && i < cache_.tracked.size(); ++i) {
    Component* c = cache_.tracked[i].Get();
    valid = c && !c->destroyed();
  }
  if (valid) return cache_;
  UiComponentCache c;
  // Counts destroyed components still in the list, because the checks above compare against the
  // full list size. When they are finally removed, the size changes and forces a rebuild.
  c.count = comps.size();
  for (auto& owned : comps) {
    Component* comp = owned.get();
    if (comp->destroyed()) continue;
    bool used = false;
    auto take = [&](Ref<Component>& slot) {
      // The first component of a kind wins; a later one is tracked only if it fills another role.
      if (!slot) slot = comp, used = true;
    };
    if (dynamic_cast<Graphic*>(comp)) take(c.graphic);
    if (dynamic_cast<CanvasGroup*>(comp)) take(c.group);
    if (dynamic_cast<RectMask2D*>(comp)) take(c.mask);
    if (dynamic_cast<Canvas*>(comp)) take(c.canvas);
    if (dynamic_cast<GraphicRaycaster*>(comp)) take(c.raycaster);
    if (auto* e = dynamic_cast<ILayoutElement*>(comp)) {
      c.layoutElements.emplace_back(comp);
      c.elementPtrs.push_back(e);
      c.elementComponents.push_back(comp);
      used = true;
    }
    // Self controllers are also ILayoutControllers, so they are tested first; otherwise they would
    // land among the group controllers and run in the wrong step.
    if (auto* sc = dynamic_cast<ILayoutSelfController*>(comp)) {
      c.selfControllers.emplace_back(comp);
      c.selfControllerPtrs.push_back(sc);
      c.selfControllerComponents.push_back(comp);
      used = true;
    } else if (auto* gc = dynamic_cast<ILayoutController*>(comp)) {
      c.groupControllers.emplace_back(comp);
      c.groupControllerPtrs.push_back(gc);
      c.groupControllerComponents.push_back(comp);
      used = true;
    }
    if (auto* ig = dynamic_cast<ILayoutIgnorer*>(comp)) {
      c.ignorers.emplace_back(comp);
      c.ignorerPtrs.push_back(ig);
      used = true;
    }
    if (used) c.tracked.emplace_back(comp);
  }
  c.hasLayout = !c.layoutElements.empty() || !c.selfControllers.empty() || !c.groupControllers.empty();
  c.pass = g_pass;
  cache_ = std::move(c);
  return cache_;
}

RectTransform& CreateUIObject(GameObject& parent, std::string name) {
  GameObject& g = parent.AddChild(std::move(name));
  return g.AddComponent<RectTransform>();
}

RectTransform& CreateUIRoot(std::string name) {
  return CreateGameObject(std::move(name)).AddComponent<RectTransform>();
}

RectTransform* UIBehaviour::rectTransform() const {
  if (!rect_ || rect_->destroyed()) rect_ = gameObject().GetComponent<RectTransform>();
  return rect_.Get();
}

void DrivenRectTransformTracker::Add(Component* driver, RectTransform* rect, unsigned properties) {
  entries_.push_back({Ref<Component>(driver), Ref<RectTransform>(rect), properties});
}

// ---- screen points

namespace RectTransformUtility {

namespace {
// The ray through a screen point: origin and direction in world space.
void ScreenRay(Vector2 sp, const Camera* cam, Vector3& origin, Vector3& dir) {
  if (!cam) {
    // Overlay space is pixels, so the ray starts at the point itself, far back on z, and runs
    // straight along z.
    origin = {sp.x, sp.y, -1e4f};
    dir = {0, 0, 1};
    return;
  }
  if (cam->orthographic()) {
    origin = cam->ScreenToWorldPoint({sp.x, sp.y, 0});
    dir = {0, 0, 1};
  } else {
    origin = cam->position();
    Vector3 far = cam->ScreenToWorldPoint({sp.x, sp.y, 1});
    // Not unit length: it spans from the camera to depth 1, and callers must allow for that.
    dir = far - origin;
  }
}
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint) {
  Matrix4x4 m = rect.localToWorldMatrix();
  Vector3 o, d;
  ScreenRay(screenPoint, cam, o, d);
  Vector3 n = Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0}));
  // Neither d nor n is normalised, so the tolerance below is scaled by both lengths and really
  // limits the cosine between them.
  float denom = Dot(d, n);
  // Edge-on (up to float noise in the rotation): no point of the plane is under the pointer.
  if (std::fabs(denom) < 1e-6f * n.magnitude() * d.magnitude()) return false;
  // The plane passes through the pivot. For an unrotated overlay rect at z 0, the ray starts at z
  // -10000, t is 10000 and the hit keeps the screen x and y.
  float t = Dot(m.GetPosition() - o, n) / denom;
  worldPoint = o + d * t;
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint) {
  Vector3 w;
  // On failure localPoint is left unwritten.
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, w)) return false;
  Vector3 l = rect.InverseTransformPoint(w);
  localPoint = {l.x, l.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam) {
  Vector2 l;
  // Testing in local space lets a plain min and max comparison work for rotated and scaled
  // rectangles.
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, l)) return false;
  Rect r = rect.rect();
  return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (!cam) return {worldPoint.x, worldPoint.y};
  Vector3 s = cam->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

}  // namespace RectTransformUtility

}  // namespace engine
