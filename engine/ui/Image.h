#pragma once
// An image: a sprite (or, without one, a plain rectangle) stretched over the rect, tinted by
// the colour.
//
// Types: Simple (the whole sprite), Sliced (nine-slice by the sprite's border, the centre when
// fillCenter) and Filled (a part of the sprite by fillAmount, see FillMethod). preserveAspect
// (Simple and Filled) draws the sprite at its aspect ratio, as large as fits in the rect,
// placed by the rect's pivot.

#include <memory>

#include "engine/base/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Image : public MaskableGraphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  // Horizontal / Vertical: a band from the origin edge (origins: Horizontal 0 left, 1 right;
  // Vertical 0 bottom, 1 top). Radial90: a quarter turn about a corner (0 bottom-left,
  // 1 top-left, 2 top-right, 3 bottom-right). Radial180: a half turn about the middle of an
  // edge (0 bottom, 1 left, 2 top, 3 right). Radial360: a full turn about the centre, starting
  // at an edge (0 bottom, 1 right, 2 top, 3 left). Radial angles are measured in the unit
  // square of the rect, so a fill of 1/8 of Radial360 reaches a corner.
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  // 0..1 (values outside are clamped).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v) { fillCenter_ = v; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }

  // Makes the rect's size the sprite's size (at 100 sprite pixels per unit).
  void SetNativeSize();
  // The part of the rect the image covers after preserveAspect, in local units.
  Rect DrawingRect() const;

  // Layout: the preferred size is the sprite's size (its borders for Sliced); no flexibility.
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

// A texture (for example a video frame) stretched over the rect; uvRect picks the part of the
// texture shown (0..1, y up).
class RawImage : public MaskableGraphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r) { uvRect_ = r; }

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
