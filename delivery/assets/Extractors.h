#pragma once
// Pictures and sounds by a short key, answered through a callback.
//
// Packaged resources: `ResourcesImagesExtractor` loads "Sprites/" + key and
// `ResourcesSoundsExtractor` "Sounds/" + key, each asynchronously in a routine of its own; the
// callback runs once, a frame or more after the call, with the asset or null (no file there, or
// another kind of file). The packaged-resource store keeps what it loaded; these keep nothing.
//
// Downloaded content: `AddressableImagesExtractor` and `AddressablesSoundsExtractor` load by key
// through the assets-by-key discipline (AddressablesManager.h) and remember the asset index of the
// first arrival of each key, so a later call for the same key is answered inside the call from
// the held handle, until the sweep at the next scene switch.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/logging/Log.h"
#include "delivery/assets/AddressablesManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/media/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class IImagesExtractor {
 public:
  using OnImageExtracted = std::function<void(std::shared_ptr<engine::Sprite>)>;
  virtual ~IImagesExtractor() = default;
  virtual void ExtractImage(const std::string& key, OnImageExtracted callback) = 0;
};

class ISoundsExtractor {
 public:
  using OnSoundExtracted = std::function<void(std::shared_ptr<engine::AudioClip>)>;
  virtual ~ISoundsExtractor() = default;
  virtual void ExtractSound(const std::string& key, OnSoundExtracted callback) = 0;
};

// Loads from the packaged resources in a routine of its own, which ends with the extractor.
class PackagedResourceExtractor : public engine::Object {
 protected:
  template <class T>
  void LoadPackaged(std::string_view dir, const std::string& key, engine::ResourceKind kind,
                    std::function<void(std::shared_ptr<T>)> callback);
};

class ResourcesImagesExtractor : public IImagesExtractor, public PackagedResourceExtractor {
 public:
  static constexpr std::string_view IMAGES_DIR = "Sprites";
  void ExtractImage(const std::string& key, OnImageExtracted callback) override;
};

class ResourcesSoundsExtractor : public ISoundsExtractor, public PackagedResourceExtractor {
 public:
  static constexpr std::string_view SOUNDS_DIR = "Sounds";
  void ExtractSound(const std::string& key, OnSoundExtracted callback) override;
};

// What the two downloaded-content extractors share: the loader and cache manager they use, and
// the held asset index of each key, dropped by the cache manager's sweep.
class AddressableExtractorBase : public engine::Object,
                                 public IAddressableCacheReference,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void Setup(IAddressablesLoader* loader, IAddressableCacheManager* cacheManager) {
    addressablesManager = loader;
    addressablesCacheManager = cacheManager;
  }
  // Registers with the cache manager.
  void Initialize() override;
  void ClearCacheReference() override { cachedAsyncOpearationIndexes.clear(); }

 protected:
  // The asset of `key` as T: from the remembered handle inside the call, otherwise loaded. An
  // answer arriving after the extractor ended is dropped.
  template <class T>
  void ExtractByKey(const std::string& key, std::function<void(std::shared_ptr<T>)> callback, const Log& log,
                    std::string_view alreadyLoaded);

  std::map<std::string, int> cachedAsyncOpearationIndexes;  // key -> asset index
  IAddressablesLoader* addressablesManager = nullptr;
  IAddressableCacheManager* addressablesCacheManager = nullptr;
};

class AddressableImagesExtractor : public IImagesExtractor, public AddressableExtractorBase {
 public:
  void ExtractImage(const std::string& key, OnImageExtracted callback) override;
};

class AddressablesSoundsExtractor : public ISoundsExtractor, public AddressableExtractorBase {
 public:
  void ExtractSound(const std::string& key, OnSoundExtracted callback) override;
};

// Binds IImagesExtractor to a ResourcesImagesExtractor, and AddressableImagesExtractor.
class ImagesExtractorInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

// Binds ISoundsExtractor to a ResourcesSoundsExtractor.
class SoundsExtractorInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
