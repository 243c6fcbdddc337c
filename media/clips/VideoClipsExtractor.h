#pragma once
// Video clips by logical clip key. The key is mapped to the clip's asset name through the scene's
// clip-name tables (VideoClipNames), the clip is loaded by that name through the assets-by-key
// discipline (AddressablesManager.h), and the index of its handle is remembered by clip name, so
// a second request for the clip (under any key naming it) is answered inside the call. A clip is
// held for every logical key that asked for it: `ClearVideoClip` with one key keeps it for the
// others and releases its handle when the last key naming it is cleared. Remembered clips are
// also forgotten at the sweep of the next scene switch.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "delivery/assets/AddressablesManager.h"
#include "engine/media/VideoClip.h"
#include "engine/scene/Object.h"

namespace tickle {

class VideoClipNames;

class VideoClipsExtractor : public engine::Object,
                            public IAddressableCacheReference,
                            public engine::IInjectable,
                            public engine::IInitializable {
 public:
  using OnVideoClipExtracted = std::function<void(std::shared_ptr<engine::VideoClip>)>;
  using OnVideoClipsExtracted = std::function<void(std::vector<std::shared_ptr<engine::VideoClip>>)>;

  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoClipNames* names, IAddressablesLoader* loader, IAddressableCacheManager* cacheManager) {
    sceneVideoClipNames = names;
    addressablesManager = loader;
    addressablesCacheManager = cacheManager;
  }
  // Registers with the cache manager.
  void Initialize() override;
  void ClearCacheReference() override { cachedAsyncOpearationIndexes.clear(); }

  // The clip of `key`, or null: at once when the key names no clip (the tables log it) or when
  // the clip is remembered; otherwise on a later frame, when the load completes.
  void ExtractVideoClip(const std::string& key, OnVideoClipExtracted callback);
  // The clips of `keys` in key order, given once when all have arrived; for every key that
  // yields no clip the callback gets an empty array instead (once per such key), and the full
  // array never comes. An empty key array never calls back.
  void ExtractVideoClips(const std::vector<std::string>& keys, OnVideoClipsExtracted callback);
  // Lets go of the clip of `key`: its handle is released when no other key that asked for the
  // clip still holds it; the next request for a released clip loads it again.
  void ClearVideoClip(const std::string& key);

 private:
  struct HeldClip {
    int index = -1;               // asset index of the first arrival
    std::set<std::string> users;  // the logical keys that asked for it
  };
  // Clip asset name -> its held handle.
  std::map<std::string, HeldClip> cachedAsyncOpearationIndexes;
  VideoClipNames* sceneVideoClipNames = nullptr;
  IAddressablesLoader* addressablesManager = nullptr;
  IAddressableCacheManager* addressablesCacheManager = nullptr;
};

// Binds one VideoClipsExtractor as itself and as IAddressableCacheReference.
class VideoClipsExtractorInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
