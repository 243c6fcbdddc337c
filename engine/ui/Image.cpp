/*
 * Sizes an image from its sprite's pixels, scaled to canvas units: the preferred size for layout,
 * the native size written to the rect, and the part of the rect that is drawn.
 */
#include "engine/ui/Image.h"

namespace engine {
namespace {
// Canvas units per sprite pixel (sprites are authored at 100 pixels per unit).
float UnitsPerPixel(const Sprite& s) { return s.pixelsPerUnit > 0 ? 100.f / s.pixelsPerUnit : 1.f; }
}  // namespace

float Image::preferredWidth() const {
  if (!sprite_) return 0;
  if (type_ == Type::Sliced) return (sprite_->border.x + sprite_->border.z) * UnitsPerPixel(*sprite_);
  return sprite_->rect.width * UnitsPerPixel(*sprite_);
}

float Image::preferredHeight() const {
  if (!sprite_) return 0;
  if (type_ == Type::Sliced) return (sprite_->border.y + sprite_->border.w) * UnitsPerPixel(*sprite_);
  return sprite_->rect.height * UnitsPerPixel(*sprite_);
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_) return;
  float k = UnitsPerPixel(*sprite_);
  // With both anchors in one point the size delta is the size itself; between spread anchors it
  // would be added to the parent's share.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({sprite_->rect.width * k, sprite_->rect.height * k});
}

Rect Image::DrawingRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
  float sw = sprite_->rect.width, sh = sprite_->rect.height;
  if (sw <= 0 || sh <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = sw / sh, rectRatio = r.width / r.height;
  Vector2 pivot = rt->pivot();
  // A sprite wider in ratio than the rect keeps the width: 200 by 100 in a 100 by 100 rect is
  // drawn 50 high, and pivot 0.5 moves y by 25.
  if (spriteRatio > rectRatio) {
    float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * pivot.y;
  } else {
    float old = r.width;
    r.width = r.height * spriteRatio;
    r.x += (old - r.width) * pivot.x;
  }
  return r;
}

}  // namespace engine
