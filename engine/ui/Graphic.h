#pragma once
// Graphics: what the renderer draws and the pointer dispatch hits.
//
// A graphic is drawn when its component is enabled and its object active, with the colour
//   color * material colour, alpha further multiplied by the effective canvas-group alpha.
// It is a pointer target when raycastTarget is set (see EventSystem.h for the rest of the
// rule). Image, RawImage and Text are the graphics of the engine.

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// A material of UI graphics: a name and a colour that multiplies the graphic's colour.
struct Material {
  std::string name;
  Color color = Color::white();
};

class Graphic : public UIBehaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Null means the default material (white).
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  // The colour the material contributes (white without one).
  Color materialColor() const { return material_ ? material_->color : Color::white(); }
  // The nearest canvas on this object or above it; null when there is none.
  Canvas* canvas() const;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
};

// A graphic that rectangular masks above it clip (maskable is on by default).
class MaskableGraphic : public Graphic {
 public:
  bool maskable() const { return maskable_; }
  void SetMaskable(bool v) { maskable_ = v; }

 protected:
  MaskableGraphic() = default;

 private:
  bool maskable_ = true;
};

// Clips the graphics below it to its rectangle (the axis-aligned box of its world corners),
// and limits pointer hits below it to that rectangle. Nested masks intersect. Disabled, it
// does neither.
class RectMask2D : public UIBehaviour {
 public:
  // The clipping rectangle in world space (screen pixels for overlay canvases).
  Rect canvasRect() const;
  // Whether a pointer at this screen point may hit what lies below the mask.
  bool IsRaycastLocationValid(Vector2 screenPoint) const;
};

}  // namespace engine
