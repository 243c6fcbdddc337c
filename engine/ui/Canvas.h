#pragma once
// Canvases: the roots of UI trees, drawn as screen-space overlays.
//
// A root canvas (no canvas above it) covers the screen: at each canvas update (the layout pass
// before every render, and Canvas::ForceUpdateCanvases) its RectTransform becomes
// anchors (0, 0), pivot (0.5, 0.5), position at the screen's centre, local scale (s, s, 1) and
// size screen / s, where s is the canvas scaler's factor (1 without a scaler). Its world space
// is therefore screen pixels. Until its first update a root canvas keeps the placement it gets
// when it awakes: the scaler's reference resolution (or the screen size) at scale 1.
//
// Draw order: root canvases, and nested canvases with overrideSorting, are drawn in ascending
// sortingOrder (equal orders in the order they were enabled); inside a canvas, depth first in
// sibling order. A nested canvas without overrideSorting is drawn in place inside its parent.
// Pointer raycasts use the same order: what is drawn last is on top.

#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public UIBehaviour {
 public:
  RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // A nested canvas with overrideSorting is drawn by its own sortingOrder, not in place.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }
  // The factor applied at the last canvas update (root canvases); the root's for nested ones.
  float scaleFactor() const;
  // The factor used when no enabled CanvasScaler is on the canvas (constant pixel size).
  void SetScaleFactor(float s) { ownScaleFactor_ = s > 0 ? s : ownScaleFactor_; }
  float referencePixelsPerUnit() const { return 100; }
  // No canvas on an ancestor (enabled or not). A nested canvas below a disabled canvas is
  // hidden with it.
  bool isRootCanvas() const;
  // The topmost canvas of this tree (this one when it is a root).
  Canvas* rootCanvas() const;
  // Position in the draw order of the last draw or raycast walk (0 = drawn first).
  int renderOrder() const { return renderOrder_; }

  // Updates every canvas now: root canvases take the screen size and scale, then the layout
  // pass runs on every tree, as before a render.
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Internal (UiSystem): applies the screen size and scale to a root canvas.
  void ApplyScreen(int screenWidth, int screenHeight);
  void SetRenderOrder(int order) { renderOrder_ = order; }

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float ownScaleFactor_ = 1;
  float appliedScale_ = 1;
  int renderOrder_ = 0;
};

// Scales a root canvas with the screen.
class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; }
  Vector2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 r) { reference_ = r; }
  ScreenMatchMode screenMatchMode() const { return match_; }
  void SetScreenMatchMode(ScreenMatchMode m) { match_ = m; }
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float v) { matchWidthOrHeight_ = Mathf::Clamp01(v); }
  // The factor of ConstantPixelSize.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : scaleFactor_; }

  // The canvas scale for a screen of this size.
  float ComputeScaleFactor(Vector2 screenSize) const;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{1920, 1080};
  ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0;
  float scaleFactor_ = 1;
};

// Lets the pointer dispatch hit the graphics of its canvas. A canvas without an enabled
// raycaster (or whose raycaster's object is inactive) is invisible to pointers: its graphics
// neither receive touches nor block them.
class GraphicRaycaster : public UIBehaviour {};

}  // namespace engine
