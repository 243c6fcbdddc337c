/*
 * Maps a logical clip key to a clip name, loads the clip by that name and keeps one entry per
 * name, holding the handle index and the keys that use it. A remembered clip is handed over within
 * the call, while a new one arrives through the loader's callback. Clearing a key drops it from
 * the entry, and the handle is released once no key is left. The name tables, loader and cache
 * manager must be set before requests are made.
 */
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
  // Without a name there is nothing to load or remember, so null goes back inside the call.
  if (!name || name->empty()) {
    if (callback) callback(nullptr);
    return;
  }
  if (auto it = cachedAsyncOpearationIndexes.find(*name); it != cachedAsyncOpearationIndexes.end()) {
    CustomLogger::LogWarning(kTitle, "ExtractVideoClip has already loaded 'videoClip' with key " + key);
    // If "a" and "b" both name "intro", the single entry for "intro" lists both, and clearing "a"
    // leaves the clip loaded for "b".
    it->second.users.insert(key);
    std::shared_ptr<engine::VideoClip> clip;
    if (addressablesCacheManager) {
      const auto& handles = addressablesCacheManager->CachedAsyncOperations();
      if (it->second.index >= 0 && it->second.index < handles.Count())
        clip = handles[it->second.index].Result<engine::VideoClip>();
    }
    if (callback) callback(std::move(clip));
    return;
  }
  if (!addressablesManager) {
    CustomLogger::LogError(kTitle, "ExtractVideoClip failed, cuz 'addressablesManager' is null!");
    if (callback) callback(nullptr);
    return;
  }
  engine::Ref<VideoClipsExtractor> self(this);
  // The name is copied into the capture because the local optional ends with this call, before a
  // later completion could read it.
  addressablesManager->LoadAsset<engine::VideoClip>(*name, [self, key, clipName = *name,
                                                            callback = std::move(callback)](
                                                               int index,
                                                               std::shared_ptr<engine::VideoClip> clip) {
    if (!self) return;  // the extractor (and its scene) has ended
    // A second load of the clip started before the first arrived keeps the first index.
    auto& held = self->cachedAsyncOpearationIndexes.try_emplace(clipName, HeldClip{index, {}}).first->second;
    // If two loads of one clip arrive with indexes 3 and 5, the entry keeps 3, and the keys of
    // both requests are recorded as users.
    held.users.insert(key);
    if (callback) callback(std::move(clip));
  });
}

void VideoClipsExtractor::ExtractVideoClips(const std::vector<std::string>& keys,
                                            OnVideoClipsExtracted callback) {
  // With no keys no clip would ever arrive to complete the count, so the function returns without
  // calling back.
  if (keys.empty()) return;
  struct Gather {
    std::vector<std::shared_ptr<engine::VideoClip>> clips;
    std::size_t arrived = 0;
  };
  auto gather = std::make_shared<Gather>();
  // Sized before the first request, since a remembered clip calls back while the loop is still
  // running. The shared pointer keeps the list alive for loads that finish after this function
  // returns.
  gather->clips.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    ExtractVideoClip(keys[i], [gather, i, callback](std::shared_ptr<engine::VideoClip> clip) {
      if (!clip) {
        if (callback) callback({});
        return;
      }
      // Slot i keeps the clips in key order: if clips 2, 0 and 1 arrive in that order, the list
      // goes out on the third arrival. A null clip is not counted, so the full list is not
      // delivered after one.
      gather->clips[i] = std::move(clip);
      if (++gather->arrived == gather->clips.size() && callback) callback(gather->clips);
    });
}

void VideoClipsExtractor::ClearVideoClip(const std::string& key) {
  std::optional<std::string> name;
  if (sceneVideoClipNames) name = sceneVideoClipNames->GetVideoClipName(key);
  if (!name || name->empty()) {
    CustomLogger::LogError(kTitle, "ClearVideoClip failed, cuz 'videoClipName' is null or empty!");
    return;
  }
  auto it = cachedAsyncOpearationIndexes.find(*name);
  // The erase gives 0 when the key is not a recorded user, which includes a key whose first load
  // is still in flight; such a call changes nothing and does not stop the load.
  if (it == cachedAsyncOpearationIndexes.end() || !it->second.users.erase(key)) {
    CustomLogger::LogWarning(
        kTitle,
        "ClearVideoClip failed, cuz 'cachedAsyncOpearationIndexes' does not contains 'videoClipName' {0}!",
        *name);
    return;
  }
  if (!it->second.users.empty()) return;  // another key still plays it
  // The release reads the index from the entry, so it has to come before the erase that
  // invalidates the iterator.
  if (addressablesManager) addressablesManager->ReleaseAsset(it->second.index);
  cachedAsyncOpearationIndexes.erase(it);
}

void VideoClipsExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<VideoClipsExtractor, IAddressableCacheReference>().To<VideoClipsExtractor>().AsSingle();
}

}  // namespace tickle
