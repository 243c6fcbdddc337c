#pragma once
// Assets loaded by key from asset bundles, with handles and release. An engine module
// (`Engine::Get().Module<AssetStore>()`, shorthand `engine::Assets()`).
//
// Keys resolve inside the open bundles, searched in the order they were opened. A key found in
// none of them makes the store look through its search folders (the bundles that ship with the
// game, added by `UseContent`; the bundle disk cache, added by the content layer) for "*.bundle"
// files it has not opened yet, in name order, and open them; a file that cannot be opened is
// logged once and skipped. A bundle whose file was replaced or deleted since it was opened is closed and,
// when still there, opened again before a key is resolved in it.
//
// A load answers with a handle at once and completes on a later frame: a load asked in frame N
// (or between frames N and N+1) is done in the EarlyUpdate phase of frame N+1, on the frame-loop
// thread, in request order. A failed load (no such key, another kind of asset under it, a
// corrupt entry) completes the same way, with status Failed and no result.
//
// Releasing a handle drops its hold on the result; whoever else still holds the asset keeps it.
// Everything here runs on the frame-loop thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/base/Event.h"
#include "engine/base/Result.h"

namespace engine {

enum class AsyncStatus { None = 0, Succeeded, Failed };

// A load by key. Copies share one state; a default handle is invalid.
class AssetHandle {
 public:
  AssetHandle() = default;
  bool IsValid() const { return state_ != nullptr; }
  std::uint64_t id() const;
  const std::string& key() const;
  AssetType type() const;
  bool isDone() const;
  AsyncStatus status() const;
  float PercentComplete() const { return isDone() ? 1.f : 0.f; }
  // The asset; empty before completion, on failure and after release.
  const engine::Asset& result() const;
  template <class T>
  std::shared_ptr<T> Result() const {
    return AssetAs<T>(result());
  }
  // Why the load failed; empty otherwise.
  const std::string& error() const;
  bool released() const;
  // Runs `handler` once when the load completes, or inside this call when it already has.
  void OnCompleted(std::function<void(const AssetHandle&)> handler) const;

  bool operator==(const AssetHandle& o) const { return state_ == o.state_; }

 private:
  friend class AssetStore;
  struct State;
  std::shared_ptr<State> state_;
};

class AssetStore {
 public:
  AssetStore();
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  // Opens a bundle file and adds it to the searched bundles; a bundle already open from the
  // same path is answered as is (or reopened when its file changed).
  Result<std::shared_ptr<AssetBundle>> OpenBundle(const std::filesystem::path& file);
  // Closes one bundle; false when it was not open.
  bool CloseBundle(const std::filesystem::path& file);
  // Closes every bundle. Search folders stay, so later loads open the bundles they need again.
  // With `unloadAllLoadedObjects` every asset loaded from them goes too: each held handle gives
  // up its result, and each load still pending completes as failed on its frame. Releasing such a
  // handle afterwards is silent.
  void UnloadAllBundles(bool unloadAllLoadedObjects = false);
  std::vector<std::shared_ptr<AssetBundle>> OpenBundles() const;

  void AddSearchFolder(const std::filesystem::path& folder);
  void ClearSearchFolders();

  // The bundle that holds a key (opening bundles of the search folders as needed), or null.
  std::shared_ptr<AssetBundle> FindBundleFor(const std::string& key);

  // Starts a load by key; `type` Any takes whatever the key holds.
  AssetHandle LoadAssetAsync(std::string key, AssetType type = AssetType::Any);
  // Loads at once, without a handle.
  Result<engine::Asset> LoadAsset(const std::string& key, AssetType type = AssetType::Any);
  // Releases a handle's result. Releasing an invalid or already released handle only warns.
  void Release(const AssetHandle& handle);

  // Handles completed and not released yet.
  std::size_t heldCount() const;
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  void CompletePending();
  void RescanFolders();
  void Refresh(std::shared_ptr<AssetBundle>& bundle);

  std::vector<std::shared_ptr<AssetBundle>> bundles_;
  std::vector<std::filesystem::path> folders_;
  std::map<std::string, FileByteSource::Identity> badFiles_;  // logged once per file version
  std::vector<AssetHandle> pending_;
  std::vector<std::weak_ptr<AssetHandle::State>> held_;
  std::uint64_t nextId_ = 1;
  Subscription phase_;
};

inline AssetStore& Assets() { return Engine::Get().Module<AssetStore>(); }

// Makes the generated demo content (content-pack/README.md) visible to the running engine: its
// packaged resources to `Res()`, searched after resources/, and its built-in bundles to
// `Assets()`. The game calls it once at start; tests that want the demo content call it too.
void UseContent(const std::filesystem::path& contentDir = ContentDir());

template <class T>
constexpr AssetType AssetTypeOf();
template <>
constexpr AssetType AssetTypeOf<TextAsset>() {
  return AssetType::Text;
}
template <>
constexpr AssetType AssetTypeOf<Sprite>() {
  return AssetType::Sprite;
}
template <>
constexpr AssetType AssetTypeOf<AudioClip>() {
  return AssetType::AudioClip;
}
template <>
constexpr AssetType AssetTypeOf<VideoClip>() {
  return AssetType::VideoClip;
}

}  // namespace engine
