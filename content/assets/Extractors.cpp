/*
 * Delivers sprites and sounds by key through a callback, along two routes. The packaged route
 * joins a folder and the key into a path, starts an asynchronous resource request and waits for it
 * in a routine run on an owner component. The addressables route asks a loader and remembers the
 * handle index per key, so a later request is answered inside the call from the cache manager's
 * handles. Both need Inject to have run first, and a missing owner or loader is logged and
 * reported as a null asset.
 */
#include "content/assets/Extractors.h"

#include "core/logging/CustomLogger.h"
#include "engine/assets/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace tickle {

namespace {

// Both parameters are taken by value, so the coroutine frame holds them across every suspension,
// after LoadPackaged has returned.
template <class T>
engine::Routine LoadingCoroutine(std::shared_ptr<engine::ResourceRequest> request,
                                 std::function<void(std::shared_ptr<T>)> callback) {
  // At least one frame, also for a request that is already done.
  do {
    co_await engine::NextFrame();
  } while (!request->isDone());
  if (callback) callback(engine::AssetAs<T>(request->asset()));
}

bool Usable(const engine::Ref<engine::Component>& owner) {
  return owner && !owner->destroyed() && owner->gameObject().activeInHierarchy();
}

template <class T>
void LoadPackaged(const engine::Ref<engine::Component>& owner, std::string_view dir, const std::string& key,
                  engine::ResourceKind kind, std::function<void(std::shared_ptr<T>)> callback,
                  std::string_view title) {
  // A refused request calls back before this function returns, while an accepted one calls back
  // from the routine on a later frame, so callers must cope with both.
  if (!Usable(owner)) {
    CustomLogger::LogError(title, "Extract failed, cuz 'owner' is null or inactive! Key: " + key);
    if (callback) callback(nullptr);
    return;
  }
  // For key "a/b" the path is the folder followed by "/a/b". The kind has to match T, because the
  // finished asset is converted with AssetAs<T>.
  auto request = engine::Res().LoadAsync(std::string(dir) + "/" + key, kind);
  owner->StartRoutine(LoadingCoroutine<T>(std::move(request), std::move(callback)));
}

}  // namespace

void ResourcesImagesExtractor::Inject(const engine::Resolver& resolver) {
  // The installer binds a Component only when it has an owner, hence TryResolve; a null owner is
  // then caught by Usable on each request.
  owner = resolver.TryResolve<engine::Component>();
}

void ResourcesImagesExtractor::ExtractImage(const std::string& key, OnImageExtracted callback) {
  LoadPackaged<engine::Sprite>(owner, IMAGES_DIR, key, engine::ResourceKind::Sprite, std::move(callback),
                               "ImageExtractor");
}

void ResourcesSoundsExtractor::Inject(const engine::Resolver& resolver) {
  owner = resolver.TryResolve<engine::Component>();
}

void ResourcesSoundsExtractor::ExtractSound(const std::string& key, OnSoundExtracted callback) {
  LoadPackaged<engine::AudioClip>(owner, SOUNDS_DIR, key, engine::ResourceKind::AudioClip,
                                  std::move(callback), "SoundsExtractor");
}

// The shared steps of the two key-based extractors.
template <class T>
void AddressableExtractorBase::ExtractByKey(const std::string& key,
                                            std::function<void(std::shared_ptr<T>)> callback,
                                            std::string_view title, std::string_view alreadyLoaded) {
  // A key is found here only once a load of it has completed, so two requests made before that
  // both go to the loader.
  if (auto it = cachedAsyncOpearationIndexes.find(key); it != cachedAsyncOpearationIndexes.end()) {
    CustomLogger::LogMessage(title, std::string(alreadyLoaded) + key);
    std::shared_ptr<T> asset;
    if (addressablesCacheManager) {
      const auto& handles = addressablesCacheManager->CachedAsyncOperations();
      // With 3 handles in the list, indexes 0 to 2 are read, while 3 leaves the asset null and the
      // callback receives that.
      if (it->second >= 0 && it->second < handles.Count()) asset = handles[it->second].template Result<T>();
    }
    if (callback) callback(std::move(asset));
    return;
  }
  if (!addressablesManager) {
    CustomLogger::LogError(title, "Extract failed, cuz 'addressablesManager' is null! Key: " + key);
    if (callback) callback(nullptr);
    return;
  }
  // The load may finish after this object has gone, so the lambda tests a Ref instead of using a
  // bare this. It also copies the key, which is only a reference parameter here.
  engine::Ref<AddressableExtractorBase> self(this);
  addressablesManager->LoadAsset<T>(key, [self, key, callback = std::move(callback)](
                                             int index, std::shared_ptr<T> asset) {
    if (!self) return;                                       // the extractor (and its scene) has ended
    self->cachedAsyncOpearationIndexes.emplace(key, index);  // a second load of the key keeps the first index
    if (callback) callback(std::move(asset));
  });
}

void AddressableExtractorBase::Inject(const engine::Resolver& resolver) {
  addressablesManager = resolver.Resolve<IAddressablesLoader>();
  addressablesCacheManager = resolver.Resolve<IAddressableCacheManager>();
}

void AddressableExtractorBase::Initialize() {
  if (addressablesCacheManager) addressablesCacheManager->AddInCacheList(this);
}

void AddressableImagesExtractor::ExtractImage(const std::string& key, OnImageExtracted callback) {
  ExtractByKey<engine::Sprite>(key, std::move(callback), "ImageExtractor",
                               "ExtractImage has already loaded Sprite with 'groupName' ");
}

void AddressablesSoundsExtractor::ExtractSound(const std::string& key, OnSoundExtracted callback) {
  ExtractByKey<engine::AudioClip>(key, std::move(callback), "SoundsExtractor",
                                  "ExtractSound has already loaded Sound with 'groupName' ");
}

void ImagesExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<IImagesExtractor>().To<ResourcesImagesExtractor>().AsSingle();
  // The binding applies to this extractor alone, so the sounds installer can supply a different
  // Component for its own.
  if (owner)
    container.Bind<engine::Component>()
        .FromInstance(owner.Get())
        .WhenInjectedInto<ResourcesImagesExtractor>();
  // Bound under its own type, so IImagesExtractor still leads to the packaged extractor.
  container.Bind<AddressableImagesExtractor>().AsSingle();
}

void SoundsExtractorInstaller::InstallBindings(engine::Container& container) {
  container.Bind<ISoundsExtractor>().To<ResourcesSoundsExtractor>().AsSingle();
  if (owner)
    container.Bind<engine::Component>()
        .FromInstance(owner.Get())
        .WhenInjectedInto<ResourcesSoundsExtractor>();
}

}  // namespace tickle
