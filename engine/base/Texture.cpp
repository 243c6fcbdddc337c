/*
 * Fills a texture with one colour and wraps a texture in a sprite that covers all of it.
 */
#include "engine/base/Texture.h"

namespace engine {

void Texture::Fill(Color c) {
  // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 128.
  auto to8 = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); };
  const std::uint8_t px[4] = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    for (int k = 0; k < 4; ++k) pixels[i + k] = px[k];
  ++version;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> t, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = name.empty() && t ? t->name : std::move(name);
  if (t) s->rect = Rect(0, 0, static_cast<float>(t->width), static_cast<float>(t->height));
  // Moved last, because the name and rect above read t.
  s->texture = std::move(t);
  return s;
}

}  // namespace engine
