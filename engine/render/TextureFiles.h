#pragma once
// PNG files to and from textures and sprites.

#include <filesystem>
#include <memory>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"

namespace engine {

// A PNG file as a texture (RGBA, rows from the top, named after the file); an error value when
// the file cannot be read or is not a PNG.
Result<std::shared_ptr<Texture>> LoadTextureFile(const std::filesystem::path& file);
// The same as a sprite over the whole picture (pivot 0.5, 0.5; 100 pixels per unit).
Result<std::shared_ptr<Sprite>> LoadSpriteFile(const std::filesystem::path& file);
// Writes a texture as a PNG file, replacing it as a whole.
Status SaveTexturePng(const Texture& texture, const std::filesystem::path& file);

}  // namespace engine
