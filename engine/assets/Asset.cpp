/*
 * Names asset kinds for messages and tells which kind a loaded value holds.
 */
#include "engine/assets/Asset.h"

namespace engine {

std::string_view AssetTypeName(AssetType type) {
  switch (type) {
    case AssetType::Any:
      return "Any";
    case AssetType::Text:
      return "Text";
    case AssetType::Sprite:
      return "Sprite";
    case AssetType::AudioClip:
      return "AudioClip";
    case AssetType::VideoClip:
      return "VideoClip";
  }
  return "Unknown";
}

AssetType TypeOf(const Asset& asset) {
  // The case numbers are positions in the Asset variant, so both must change together; an empty
  // value, index 0, answers Any.
  switch (asset.index()) {
    case 1:
      return AssetType::Text;
    case 2:
      return AssetType::Sprite;
    case 3:
      return AssetType::AudioClip;
    case 4:
      return AssetType::VideoClip;
    default:
      return AssetType::Any;
  }
}

}  // namespace engine
