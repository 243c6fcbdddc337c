/*
 * Moves pictures between PNG files and textures by joining the file helpers to the PNG decoder and
 * encoder. LoadSpriteFile builds on LoadTextureFile, and failures come back as error values.
 */
#include "engine/render/TextureFiles.h"

#include "engine/media/Image.h"
#include "engine/storage/Files.h"

namespace engine {

Result<std::shared_ptr<Texture>> LoadTextureFile(const std::filesystem::path& file) {
  auto bytes = File::ReadAllBytes(file);
  if (!bytes) return Error(bytes.error());
  std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The stem names the texture: "art/coin.png" gives "coin".
  auto tex = DecodePng(view, file.stem().string());
  if (!tex) return Error(file.string() + ": " + tex.error());
  return tex.value();
}

Result<std::shared_ptr<Sprite>> LoadSpriteFile(const std::filesystem::path& file) {
  auto tex = LoadTextureFile(file);
  if (!tex) return Error(tex.error());
  return Sprite::FromTexture(*tex);
}

Status SaveTexturePng(const Texture& texture, const std::filesystem::path& file) {
  auto png = EncodePng(texture);
  // Encoding is finished before the file is touched, so a failure here leaves an existing picture
  // as it was.
  if (!png) return Error("cannot encode " + file.string() + ": " + png.error());
  const std::string& s = png.value();
  return File::WriteAllBytes(file, std::vector<std::uint8_t>(s.begin(), s.end()));
}

}  // namespace engine
