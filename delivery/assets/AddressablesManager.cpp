/*
 * Loads assets by key and keeps finished handles in one shared list, where a handle's position is
 * the index callers use. Completion appends the handle and a false release flag together; an early
 * release sets the flag; the sweep releases the handles whose flag is still false and empties both
 * lists. An index is therefore good until the next sweep, after which numbering restarts at 0.
 */
#include "delivery/assets/AddressablesManager.h"

#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/json/Json.h"

namespace tickle {

namespace {
constexpr Log kLog{"AddressablesManager"};
}

std::shared_ptr<ListConfig> AddressableAsset<ListConfig>::From(const engine::Asset& asset) {
  auto text = engine::AssetAs<engine::TextAsset>(asset);
  if (!text) return nullptr;
  auto json = engine::json::Parse(text->text);
  if (!json || !json.value().is_object()) return nullptr;
  auto it = json.value().find("taregetList");
  if (it == json.value().end() || !it->is_array()) return nullptr;
  auto list = std::make_shared<ListConfig>();
  list->name = text->name;
  for (const auto& name : *it) {
    // One entry that is not a string refuses the whole list instead of leaving a gap.
    if (!name.is_string()) return nullptr;
    list->taregetList.push_back(name.get<std::string>());
  }
  return list;
}

AddressablesSharedLists& AddressablesManager::Shared() {
  return engine::Engine::Get().Module<AddressablesSharedLists>();
}

void AddressablesManager::LoadAsset(const std::string& assetKey, engine::AssetType type,
                                    Completed OnCompleted) {
  engine::AssetHandle handle = engine::Assets().LoadAssetAsync(assetKey, type);
  // Captures no manager, so a load that ends after its manager has gone still lands in the shared
  // list.
  handle.OnCompleted([OnCompleted = std::move(OnCompleted)](const engine::AssetHandle& done) {
    auto& shared = Shared();
    // The index given is the position the handle takes right after the callback.
    const int index = shared.cachedAsyncOperations.Count();
    // The handle is not listed yet, so releasing this index from inside the callback would log an
    // error and release nothing.
    if (OnCompleted) OnCompleted(index, done.result());
    shared.cachedAsyncOperations.Add(done);
    shared.cachedAsyncOperationsReleaseState.push_back(false);
  });
}

void AddressablesManager::LoadFirstAssetInGroup(const std::string& groupName, engine::AssetType,
                                                Completed OnCompleted) {
  kLog.Error("LoadFirstAssetInGroup is not implemented! Group: {0}", groupName);
  if (OnCompleted) OnCompleted(-1, engine::Asset{});
}

void AddressablesManager::ReleaseAsset(int assetIndex) {
  auto& shared = Shared();
  if (assetIndex < 0 || assetIndex >= shared.cachedAsyncOperations.Count()) {
    kLog.Error("ReleaseAsset failed, cuz 'assetIndex' {0} is wrong!", assetIndex);
    return;
  }
  // The entry stays with its flag set, which keeps the sweep from releasing the handle a second
  // time.
  shared.cachedAsyncOperationsReleaseState[static_cast<std::size_t>(assetIndex)] = true;
  engine::Assets().Release(shared.cachedAsyncOperations[assetIndex]);
}

void AddressablesManager::ReleaseAll() {
  // Remembered indices go first, so none is left pointing into the emptied list.
  for (int i = 0; i < cacheList.Count(); ++i)
    if (cacheList[i]) cacheList[i]->ClearCacheReference();
  auto& shared = Shared();
  for (int i = 0; i < shared.cachedAsyncOperations.Count(); ++i)
    if (!shared.cachedAsyncOperationsReleaseState[static_cast<std::size_t>(i)])
      engine::Assets().Release(shared.cachedAsyncOperations[i]);
  shared.cachedAsyncOperations.Clear();
  shared.cachedAsyncOperationsReleaseState.clear();
  kLog.Message("ReleaseAll was COMPLETED!");
}

const FastList<engine::AssetHandle>& AddressablesManager::CachedAsyncOperations() const {
  return Shared().cachedAsyncOperations;
}

void AddressablesManager::AddInCacheList(IAddressableCacheReference* cache) { cacheList.Add(cache); }

bool AddressablesManager::IsReleased(int index) {
  auto& shared = Shared();
  return index >= 0 && static_cast<std::size_t>(index) < shared.cachedAsyncOperationsReleaseState.size() &&
         shared.cachedAsyncOperationsReleaseState[static_cast<std::size_t>(index)];
}

void AddressablesManagerInstaller::InstallBindings(engine::Container& container) {
  // One instance serves the three interfaces, so references registered through one are cleared by
  // a sweep called through another.
  container.Bind<IAddressableCacheManager, IAddressablesCleaner, IAddressablesLoader>()
      .To<AddressablesManager>()
      .AsSingle();
}

}  // namespace tickle
