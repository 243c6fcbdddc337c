#include "content/assets/VideoClipsExtractor.h"

#include "core/logging/CustomLogger.h"
#include "media/clips/VideoClipNames.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "VideoClipsExtractor";
}

void VideoClipsExtractor::Inject(const engine::Resolver& resolver) {
  sceneVideoClipNames = resolver.Resolve<VideoClipNames>();
  addressablesManager = resolver.Resolve<IAddressablesLoader>();
  addressablesCacheManager = resolver.Resolve<IAddressableCacheManager>();
}

void VideoClipsExtractor::Initialize() {
  if (addressablesCacheManager) addressablesCacheManager->AddInCacheList(this);
}

void VideoClipsExtractor::ExtractVideoClip(const std::string& key, OnVideoClipExtracted callback) {
  std::optional<std::string> name;
  if (sceneVideoClipNames)
    name = sceneVideoClipNames->GetVideoClipName(key);
  else
    CustomLogger::LogError(kTitle, "ExtractVideoClip failed, cuz 'sceneVideoClipNames' is null!");
  if (!name || name->empty()) {
    if (callback) callback(nullptr);
    return;
  }
  if (auto it = cachedAsyncOpearationIndexes->find(*name); it != cachedAsyncOpearationIndexes->end()) {
    CustomLogger::LogWarning(kTitle, "ExtractVideoClip has already loaded 'videoClip' with key " + key);
    std::shared_ptr<engine::VideoClip> clip;
    if (addressablesCacheManager) {
      const auto& handles = addressablesCacheManager->CachedAsyncOperations();
      if (it->second >= 0 && it->second < handles.Count())
        clip = handles[it->second].Result<engine::VideoClip>();
    }
    if (callback) callback(std::move(clip));
    return;
  }
  if (!addressablesManager) {
    CustomLogger::LogError(kTitle, "ExtractVideoClip failed, cuz 'addressablesManager' is null!");
    if (callback) callback(nullptr);
    return;
  }
  std::weak_ptr<std::map<std::string, int>> life = cachedAsyncOpearationIndexes;
  addressablesManager->LoadAsset<engine::VideoClip>(*name,
                                                    [life, clipName = *name, callback = std::move(callback)](
                                                        int index, std::shared_ptr<engine::VideoClip> clip) {
                                                      auto map = life.lock();
                                                      if (!map)
                                                        return;  // the extractor (and its scene) has ended
                                                      map->emplace(clipName, index);
                                                      if (callback) callback(std::move(clip));
                                                    });
}

void VideoClipsExtractor::ClearVideoClip(const std::string& key) {
  std::optional<std::string> name;
  if (sceneVideoClipNames) name = sceneVideoClipNames->GetVideoClipName(key);
  if (!name || name->empty()) {
    CustomLogger::LogError(kTitle, "ClearVideoClip failed, cuz 'videoClipName' is null or empty!");
    return;
  }
  auto it = cachedAsyncOpearationIndexes->find(*name);
  if (it == cachedAsyncOpearationIndexes->end()) {
    CustomLogger::LogWarning(
        kTitle,
        "ClearVideoClip failed, cuz 'cachedAsyncOpearationIndexes' does not contains 'videoClipName' {0}!",
        *name);
    return;
  }
  if (addressablesManager) addressablesManager->ReleaseAsset(it->second);
  cachedAsyncOpearationIndexes->erase(it);
}

void VideoClipsExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<VideoClipsExtractor, IAddressableCacheReference>().To<VideoClipsExtractor>().AsSingle();
}

}  // namespace tickle
