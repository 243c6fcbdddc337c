#pragma once
// Assets loaded by key, under one discipline: every handle any part of the game obtains is held in
// one run-wide list, a loaded asset is known to its requester by the index of its handle in that
// list, one handle can be released early by its index, and everything still held is released in
// one sweep at every scene switch (`ReleaseAll`). Requesters that remember indices register as
// cache references and forget them at the same sweep.
//
// The handle list is shared by every scene's manager for the whole run (it lives in an engine
// module, so `Engine::Reset` starts it over); the cache references are per manager (per scene).
// Loads complete on a later frame (the asset store's EarlyUpdate); everything runs on the
// frame-loop thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/collections/FastList.h"
#include "core/config/DictionaryConfig.h"
#include "engine/assets/AssetStore.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

// How a kind of asset the game loads by key comes out of the store: the store's type to ask for,
// and the asset as that kind (null for nothing or another kind).
template <class T>
struct AddressableAsset {
  static constexpr engine::AssetType type = engine::AssetTypeOf<T>();
  static std::shared_ptr<T> From(const engine::Asset& asset) { return engine::AssetAs<T>(asset); }
};
// A package list is a text entry holding {"taregetList": [bundle names]}; text that is not such an
// object is no package list.
template <>
struct AddressableAsset<ListConfig> {
  static constexpr engine::AssetType type = engine::AssetType::Text;
  static std::shared_ptr<ListConfig> From(const engine::Asset& asset);
};

// Something that remembers asset indices and must forget them at the sweep.
class IAddressableCacheReference {
 public:
  virtual ~IAddressableCacheReference() = default;
  virtual void ClearCacheReference() = 0;
};

class IAddressablesLoader {
 public:
  // (asset index, the asset; empty when the load found none or another kind).
  using Completed = std::function<void(int, const engine::Asset&)>;

  virtual ~IAddressablesLoader() = default;
  // Loads the asset of `type` under the key (`AssetType::Any`: whatever it holds). `OnCompleted`
  // runs on a later frame with the index the handle takes in the shared list; a failed load
  // completes the same way, with no asset, and its handle is listed like any other.
  virtual void LoadAsset(const std::string& assetKey, engine::AssetType type, Completed OnCompleted) = 0;
  // Releases one handle by its index; it stays listed, so no other index moves.
  virtual void ReleaseAsset(int assetIndex) = 0;

  // Declared for loading the first asset of a group; not implemented: it logs the error and
  // answers (-1, nothing) inside the call.
  virtual void LoadFirstAssetInGroup(const std::string& groupName, engine::AssetType type,
                                     Completed OnCompleted) = 0;

  // The typed form: the callback gets the asset as T, or null.
  template <class T>
  void LoadAsset(const std::string& assetKey, std::function<void(int, std::shared_ptr<T>)> OnCompleted) {
    LoadAsset(assetKey, AddressableAsset<T>::type,
              [OnCompleted = std::move(OnCompleted)](int index, const engine::Asset& asset) {
                if (OnCompleted) OnCompleted(index, AddressableAsset<T>::From(asset));
              });
  }
};

class IAddressablesCleaner {
 public:
  virtual ~IAddressablesCleaner() = default;
  // Tells every registered cache reference to forget, releases every handle not released yet
  // and empties the shared list; the next load gets index 0.
  virtual void ReleaseAll() = 0;
};

class IAddressableCacheManager {
 public:
  virtual ~IAddressableCacheManager() = default;
  // The shared handle list; a requester reads the result of a handle it remembers here.
  virtual const FastList<engine::AssetHandle>& CachedAsyncOperations() const = 0;
  // Registers a cache reference (for the manager's whole life).
  virtual void AddInCacheList(IAddressableCacheReference* cache) = 0;
};

// The run-wide lists of handles and of their release flags, always of the same length.
struct AddressablesSharedLists {
  FastList<engine::AssetHandle> cachedAsyncOperations;
  std::vector<bool> cachedAsyncOperationsReleaseState;
};

class AddressablesManager : public IAddressablesLoader,
                            public IAddressablesCleaner,
                            public IAddressableCacheManager {
 public:
  using IAddressablesLoader::LoadAsset;
  void LoadAsset(const std::string& assetKey, engine::AssetType type, Completed OnCompleted) override;
  void LoadFirstAssetInGroup(const std::string& groupName, engine::AssetType type,
                             Completed OnCompleted) override;
  void ReleaseAsset(int assetIndex) override;
  void ReleaseAll() override;
  const FastList<engine::AssetHandle>& CachedAsyncOperations() const override;
  void AddInCacheList(IAddressableCacheReference* cache) override;

  // Release flag of the handle at `index` (false for an index outside the list).
  static bool IsReleased(int index);

 private:
  static AddressablesSharedLists& Shared();
  FastList<IAddressableCacheReference*> cacheList;
};

// Binds one AddressablesManager as IAddressableCacheManager, IAddressablesCleaner and
// IAddressablesLoader.
class AddressablesManagerInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
