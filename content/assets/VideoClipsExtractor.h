#pragma once
// Video clips by logical clip key. The key is mapped to the clip's asset name through the scene's
// clip-name tables (VideoClipNames), the clip is loaded by that name through the assets-by-key
// discipline (AddressablesManager.h), and the index of its handle is remembered by clip name, so
// a second request for the clip (under any key naming it) is answered inside the call. Remembered
// clips are forgotten by `ClearVideoClip` or at the sweep of the next scene switch.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "content/assets/AddressablesManager.h"
#include "engine/media/VideoClip.h"

namespace tickle {

class VideoClipNames;

class VideoClipsExtractor : public IAddressableCacheReference,
                            public engine::IInjectable,
                            public engine::IInitializable {
 public:
  using OnVideoClipExtracted = std::function<void(std::shared_ptr<engine::VideoClip>)>;

  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoClipNames* names, IAddressablesLoader* loader, IAddressableCacheManager* cacheManager) {
    sceneVideoClipNames = names;
    addressablesManager = loader;
    addressablesCacheManager = cacheManager;
  }
  // Registers with the cache manager.
  void Initialize() override;
  void ClearCacheReference() override { cachedAsyncOpearationIndexes->clear(); }

  // The clip of `key`, or null: at once when the key names no clip (the tables log it) or when
  // the clip is remembered; otherwise on a later frame, when the load completes.
  void ExtractVideoClip(const std::string& key, OnVideoClipExtracted callback);
  // Releases the remembered clip of `key` (its handle), so the next request loads it again.
  void ClearVideoClip(const std::string& key);

 private:
  // Clip asset name -> asset index; shared with the loads in flight.
  std::shared_ptr<std::map<std::string, int>> cachedAsyncOpearationIndexes =
      std::make_shared<std::map<std::string, int>>();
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
