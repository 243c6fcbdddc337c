/*
 * Places root canvases on the screen and works out their scale. Awake gives a root a provisional
 * placement, OnEnable registers the canvas with UiSystem, and ApplyScreen later replaces the
 * placement with one computed from the real screen size. ownScaleFactor_ is only an input to that
 * step; scaleFactor() reports its result, appliedScale_, taken from the root.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // The walk goes on past the first canvas found, so the topmost one wins.
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (Canvas* c = p->GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  return root == this ? appliedScale_ : root->appliedScale_;
}

void Canvas::Awake() {
  RectTransform* rt = rectTransform();
  if (!rt) rt = &gameObject().AddComponent<RectTransform>();
  if (!isRootCanvas()) return;
  // The authored placement until the first canvas update: the reference size at scale 1.
  Vector2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (auto* scaler = GetComponent<CanvasScaler>();
      scaler && scaler->uiScaleMode() == CanvasScaler::ScaleMode::ScaleWithScreenSize)
    size = scaler->referenceResolution();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition3D({size.x / 2, size.y / 2, 0});
}

void Canvas::OnEnable() { UiSystem::Get().RegisterCanvas(this); }

void Canvas::OnDisable() {
  if (auto* ui = Engine::Get().FindModule<UiSystem>()) ui->UnregisterCanvas(this);
}

void Canvas::ApplyScreen(int screenWidth, int screenHeight) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  float s = ownScaleFactor_;
  for (CanvasScaler* scaler : gameObject().GetComponents<CanvasScaler>())
    if (scaler->isActiveAndEnabled()) {
      s = scaler->ComputeScaleFactor(screen);
      break;
    }
  // Written as !(s > 0) so that NaN is caught too; the size below divides by s.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  appliedScale_ = s;
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // A 1280x720 screen at s = 2/3 gives a size of 1920x1080 units, which the local scale brings
  // back to 1280x720 pixels.
  rt->SetSizeDelta(screen / s);
  rt->SetAnchoredPosition3D({screen.x / 2, screen.y / 2, 0});
  rt->SetLocalScale({s, s, 1});
  rt->SetLocalEulerAngles({0, 0, 0});
}

void Canvas::ForceUpdateCanvases() { UiSystem::Get().UpdateCanvases(); }

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
  if (reference_.x <= 0 || reference_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float rw = screen.x / reference_.x, rh = screen.y / reference_.y;
  switch (match_) {
    case ScreenMatchMode::Expand:
      // The smaller ratio keeps the canvas at least as large as the reference on both axes. For
      // 1920x1440 against 1920x1080 the ratios are 1 and 1.33: Expand gives 1920x1440 units,
      // Shrink 1440x1080.
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a
      // plain average would give 1.25.
      float lw = std::log2(rw), lh = std::log2(rh);
      return std::exp2(lw + (lh - lw) * matchWidthOrHeight_);
    }
  }
}

}  // namespace engine
