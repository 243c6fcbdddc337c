#pragma once
// The kinds of asset that packaged resources and asset bundles hold, and one value that holds
// any of them. Assets are shared: whoever loads one holds a shared pointer to it, and the
// stores that loaded it may keep it too.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/base/Texture.h"

namespace engine {

class AudioClip;
class VideoClip;

// A text file (JSON tables, CSV, plain text); `text` holds the file's bytes unchanged.
struct TextAsset {
  std::string name;
  std::string text;
};

enum class AssetType { Any = 0, Text, Sprite, AudioClip, VideoClip };

std::string_view AssetTypeName(AssetType type);

// No asset (monostate), or one of the kinds above.
using Asset = std::variant<std::monostate, std::shared_ptr<TextAsset>, std::shared_ptr<Sprite>,
                           std::shared_ptr<AudioClip>, std::shared_ptr<VideoClip>>;

AssetType TypeOf(const Asset& asset);
inline bool IsEmpty(const Asset& asset) { return std::holds_alternative<std::monostate>(asset); }

// The asset as T, or null when it holds nothing or another kind.
template <class T>
std::shared_ptr<T> AssetAs(const Asset& asset) {
  if (auto* p = std::get_if<std::shared_ptr<T>>(&asset)) return *p;
  return nullptr;
}

}  // namespace engine
