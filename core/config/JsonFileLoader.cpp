/*
 * Reads packaged text for the table loaders: AssetDataLoader forwards to the file loader it was
 * given, and JsonFileLoader fetches the resource and trims line ends.
 */
#include "core/config/JsonFileLoader.h"

#include "core/logging/CustomLogger.h"
#include "engine/assets/Resources.h"

namespace tickle {

std::string JsonFileLoader::LoadAssetDataFile(const std::string& filePath) {
  loadingProgress = 1;
  auto text = engine::Res().LoadText(filePath);
  // A failed result is logged with its own error, a successful one that holds null with the path.
  if (!text || !text.value()) {
    CustomLogger::LogError("JsonFileLoader", "LoadAssetDataFile failed, cuz {0}",
                           text ? filePath : text.error());
    return {};
  }
  std::string_view s = text.value()->text;
  auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
  while (!s.empty() && isLineEnd(s.front())) s.remove_prefix(1);
  while (!s.empty() && isLineEnd(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string AssetDataLoader::GetAssetRawData(const std::string& filePath) {
  if (!assetDataFileLoader) {
    CustomLogger::LogError("AssetDataLoader", "GetAssetRawData failed, cuz 'assetDataFileLoader' is null!");
    return {};
  }
  return assetDataFileLoader->LoadAssetDataFile(filePath);
}

float AssetDataLoader::GetLoadProgress() {
  // The loader interface has no progress, so a cross-cast looks for ILoadable; a null loader or
  // one without it reports 0.
  auto* loadable = dynamic_cast<ILoadable*>(assetDataFileLoader);
  return loadable ? loadable->GetLoadProgress() : 0.f;
}

}  // namespace tickle
