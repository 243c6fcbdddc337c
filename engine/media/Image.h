#pragma once
// PNG pictures to and from textures (RGBA, rows from the top), over SDL2_image.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Result.h"
#include "engine/base/Texture.h"

namespace engine {

// Decodes a PNG held in memory. Anything that is not a whole PNG is an error value.
Result<std::shared_ptr<Texture>> DecodePng(std::string_view bytes, std::string name = {});
// Encodes a texture as PNG; the same texture always gives the same bytes.
Result<std::string> EncodePng(const Texture& texture);

}  // namespace engine
