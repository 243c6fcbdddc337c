#include "ui/scene/UiFactory.h"

#include "ui/scene/UiArt.h"

namespace tickle {

engine::Image& AddPanel(engine::RectTransform& rect, engine::Color color) {
  auto& image = rect.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetUiArt().roundedPanel);
  image.SetType(engine::Image::Type::Sliced);
  image.SetColor(color);
  return image;
}

}  // namespace tickle
