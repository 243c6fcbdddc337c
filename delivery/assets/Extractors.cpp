/*
 * Turns a key into a picture or a sound by two routes. The packaged route starts a resource
 * request and a routine that polls it frame by frame. The downloaded route loads through the
 * addressables manager and maps the key to the handle's index, so a repeated key is answered from
 * the shared handle list. The map holds while that list does: Initialize registers the extractor,
 * and the sweep that empties the list clears the map too.
 */
#include "delivery/assets/Extractors.h"

#include "core/logging/Log.h"
#include "engine/assets/Resources.h"
#include "engine/routine/Routine.h"

namespace tickle {

namespace {

constexpr Log kImagesLog{"ImageExtractor"};
constexpr Log kSoundsLog{"SoundsExtractor"};

template <class T>
engine::Routine LoadingCoroutine(std::shared_ptr<engine::ResourceRequest> request,
                                 std::function<void(std::shared_ptr<T>)> callback) {
  // At least one frame, also for a request that is already done.
  do {
    co_await engine::NextFrame();
  } while (!request->isDone());
  if (callback) callback(engine::AssetAs<T>(request->asset()));
}

}  // namespace

// The body lives in this source file, so a new T has to be instantiated here as well.
template <class T>
void PackagedResourceExtractor::LoadPackaged(std::string_view dir, const std::string& key,
                                             engine::ResourceKind kind,
                                             std::function<void(std::shared_ptr<T>)> callback) {
  auto request = engine::Res().LoadAsync(std::string(dir) + "/" + key, kind);
  StartRoutine(LoadingCoroutine<T>(std::move(request), std::move(callback)));
}

void ResourcesImagesExtractor::ExtractImage(const std::string& key, OnImageExtracted callback) {
  LoadPackaged<engine::Sprite>(IMAGES_DIR, key, engine::ResourceKind::Sprite, std::move(callback));
}

void ResourcesSoundsExtractor::ExtractSound(const std::string& key, OnSoundExtracted callback) {
  LoadPackaged<engine::AudioClip>(SOUNDS_DIR, key, engine::ResourceKind::AudioClip, std::move(callback));
}

template <class T>
void AddressableExtractorBase::ExtractByKey(const std::string& key,
                                            std::function<void(std::shared_ptr<T>)> callback, const Log& log,
                                            std::string_view alreadyLoaded) {
  // Finds keys whose load has finished: two calls made while a key is still loading start two
  // loads.
  if (auto it = cachedAsyncOpearationIndexes.find(key); it != cachedAsyncOpearationIndexes.end()) {
    log.Message(alreadyLoaded, key);
    std::shared_ptr<T> asset;
    const auto& handles = addressablesCacheManager->CachedAsyncOperations();
    // An index outside the list leaves the asset null, and the callback still runs.
    if (it->second >= 0 && it->second < handles.Count()) asset = handles[it->second].template Result<T>();
    if (callback) callback(std::move(asset));
    return;
  }
  // An answer arriving after the extractor (and its scene) ended is dropped.
  addressablesManager->LoadAsset<T>(
      key, Bind(this, [this, key, callback = std::move(callback)](int index, std::shared_ptr<T> asset) {
        // Stored whether or not an asset came, so a key that failed is not loaded again before the
        // sweep.
        cachedAsyncOpearationIndexes.emplace(key, index);  // a second load of the key keeps the first index
        if (callback) callback(std::move(asset));
      }));
}

void AddressableExtractorBase::Inject(const engine::Resolver& resolver) {
  resolver.Required(addressablesManager, addressablesCacheManager);
}

// Needs Inject or Setup first. Without this registration an old index would, after a sweep, name
// whatever handle was listed next at that position.
void AddressableExtractorBase::Initialize() { addressablesCacheManager->AddInCacheList(this); }

void AddressableImagesExtractor::ExtractImage(const std::string& key, OnImageExtracted callback) {
  ExtractByKey<engine::Sprite>(key, std::move(callback), kImagesLog,
                               "ExtractImage has already loaded Sprite with 'groupName' {0}");
}

void AddressablesSoundsExtractor::ExtractSound(const std::string& key, OnSoundExtracted callback) {
  ExtractByKey<engine::AudioClip>(key, std::move(callback), kSoundsLog,
                                  "ExtractSound has already loaded Sound with 'groupName' {0}");
}

void ImagesExtractorInstaller::InstallBindings(engine::Container& container) {
  // Whoever asks for IImagesExtractor gets packaged pictures; the downloaded ones are reached by
  // the concrete type.
  container.Bind<IImagesExtractor>().To<ResourcesImagesExtractor>().AsSingle();
  container.Bind<AddressableImagesExtractor>().AsSingle();
}

void SoundsExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<ISoundsExtractor>().To<ResourcesSoundsExtractor>().AsSingle();
}

}  // namespace tickle
