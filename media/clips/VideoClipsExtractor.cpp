/*
 * Turns a logical key into a loaded video clip and keeps track of the keys that hold it. A request
 * resolves the key to an asset name, answers from a held entry if there is one, and otherwise
 * starts a load whose completion creates the entry. Batch requests run through the single one, and
 * clearing uses the same name lookup to find the entry to release. An entry stores an index into
 * the cache manager's handle list, not the clip.
 */
#include "media/clips/VideoClipsExtractor.h"

#include "core/logging/Log.h"
#include "media/clips/VideoClipNames.h"

namespace tickle {

namespace {
constexpr Log kLog{"VideoClipsExtractor"};
}

void VideoClipsExtractor::Inject(const engine::Resolver& resolver) {
  resolver.Required(sceneVideoClipNames, addressablesManager, addressablesCacheManager);
}

// Needs Inject or Setup to have run, as the manager pointer is used without a test.
void VideoClipsExtractor::Initialize() { addressablesCacheManager->AddInCacheList(this); }

void VideoClipsExtractor::ExtractVideoClip(const std::string& key, OnVideoClipExtracted callback) {
  const std::optional<std::string> name = sceneVideoClipNames->GetVideoClipName(key);
  if (!name || name->empty()) {
    if (callback) callback(nullptr);
    return;
  }
  if (auto it = cachedAsyncOpearationIndexes.find(*name); it != cachedAsyncOpearationIndexes.end()) {
    kLog.Warning("ExtractVideoClip has already loaded 'videoClip' with key {0}", key);
    it->second.users.insert(key);
    std::shared_ptr<engine::VideoClip> clip;
    const auto& handles = addressablesCacheManager->CachedAsyncOperations();
    // An index outside the current handle list yields a null clip instead of a read past the end.
    if (it->second.index >= 0 && it->second.index < handles.Count())
      clip = handles[it->second.index].Result<engine::VideoClip>();
    if (callback) callback(std::move(clip));
    return;
  }
  // An answer arriving after the extractor (and its scene) ended is dropped.
  addressablesManager->LoadAsset<engine::VideoClip>(
      *name, Bind(this, [this, key, clipName = *name, callback = std::move(callback)](
                            int index, std::shared_ptr<engine::VideoClip> clip) {
        // A second load of the clip started before the first arrived keeps the first index.
        auto& held = cachedAsyncOpearationIndexes.try_emplace(clipName, HeldClip{index, {}}).first->second;
        held.users.insert(key);
        if (callback) callback(std::move(clip));
      }));
}

void VideoClipsExtractor::ExtractVideoClips(const std::vector<std::string>& keys,
                                            OnVideoClipsExtracted callback) {
  if (keys.empty()) return;
  struct Gather {
    std::vector<std::shared_ptr<engine::VideoClip>> clips;
    std::size_t arrived = 0;
  };
  // Shared by the per-key callbacks, since loads can finish after this call has returned. The
  // slots are sized up front so that a clip lands at its key's position whatever the order of
  // arrival.
  auto gather = std::make_shared<Gather>();
  gather->clips.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    ExtractVideoClip(keys[i], [gather, i, callback](std::shared_ptr<engine::VideoClip> clip) {
      if (!clip) {
        if (callback) callback({});
        return;
      }
      gather->clips[i] = std::move(clip);
      // Null answers are not counted: with three keys and one failure the count stops at 2.
      if (++gather->arrived == gather->clips.size() && callback) callback(gather->clips);
    });
}

void VideoClipsExtractor::ClearVideoClip(const std::string& key) {
  const std::optional<std::string> name = sceneVideoClipNames->GetVideoClipName(key);
  if (!name || name->empty()) {
    kLog.Error("ClearVideoClip failed, cuz 'videoClipName' is null or empty!");
    return;
  }
  auto it = cachedAsyncOpearationIndexes.find(*name);
  // The end test comes first because the iterator is dereferenced after it. erase returns 0 for a
  // key that is not among the holders, so such a key cannot release a clip that others hold.
  if (it == cachedAsyncOpearationIndexes.end() || !it->second.users.erase(key)) {
    kLog.Warning(
        "ClearVideoClip failed, cuz 'cachedAsyncOpearationIndexes' does not contains 'videoClipName' {0}!",
        *name);
    return;
  }
  if (!it->second.users.empty()) return;  // another key still plays it
  // The index is read from the entry, so the release has to come before the erase.
  addressablesManager->ReleaseAsset(it->second.index);
  cachedAsyncOpearationIndexes.erase(it);
}

void VideoClipsExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<VideoClipsExtractor, IAddressableCacheReference>().To<VideoClipsExtractor>().AsSingle();
}

}  // namespace tickle
