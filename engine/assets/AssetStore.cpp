/*
 * Resolves keys to bundles and completes asynchronous loads one frame or more after they were
 * asked. LoadAssetAsync only queues a handle; CompletePending, run in each EarlyUpdate, passes
 * queued keys through LoadAsset, FindBundleFor and the bundle's own decoding, then runs the
 * handlers. FindBundleFor refreshes changed bundles as it searches and scans the folders only
 * after a miss. Handle copies share one State, which the store holds strongly while the load is
 * pending and weakly once it has succeeded, so a result lives no longer than its users want it.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"

namespace engine {
namespace fs = std::filesystem;

// Shared by all copies of a handle, so a release or completion through one copy shows in the
// others.
struct AssetHandle::State {
  std::uint64_t id = 0;
  std::string key;
  AssetType type = AssetType::Any;
  std::int64_t frame = 0;
  bool done = false;
  bool released = false;
  bool unloaded = false;  // released by an unload of every bundle
  AsyncStatus status = AsyncStatus::None;
  Asset result;
  std::string error;
  std::vector<std::function<void(const AssetHandle&)>> handlers;
};

namespace {
// Accessors answer by reference, so an invalid handle needs lasting empty objects to refer to.
const std::string kEmpty;
const Asset kNoAsset;
}  // namespace

// The store numbers its handles from 1, which leaves 0 for an invalid one.
std::uint64_t AssetHandle::id() const { return state_ ? state_->id : 0; }
const std::string& AssetHandle::key() const { return state_ ? state_->key : kEmpty; }
AssetType AssetHandle::type() const { return state_ ? state_->type : AssetType::Any; }
bool AssetHandle::isDone() const { return state_ && state_->done; }
AsyncStatus AssetHandle::status() const { return state_ ? state_->status : AsyncStatus::None; }
const Asset& AssetHandle::result() const { return state_ ? state_->result : kNoAsset; }
const std::string& AssetHandle::error() const { return state_ ? state_->error : kEmpty; }
bool AssetHandle::released() const { return state_ && state_->released; }

void AssetHandle::OnCompleted(std::function<void(const AssetHandle&)> handler) const {
  // On an invalid handle the handler is dropped and will not run.
  if (!state_ || !handler) return;
  if (state_->done)
    handler(*this);
  else
    state_->handlers.push_back(std::move(handler));
}

void UseContent(const fs::path& contentDir) {
  Res().AddRoot(contentDir / "resources");
  Assets().AddSearchFolder(contentDir / "builtin");
}

AssetStore::AssetStore() {
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] { CompletePending(); });
}

AssetStore::~AssetStore() = default;

Result<std::shared_ptr<AssetBundle>> AssetStore::OpenBundle(const fs::path& file) {
  for (auto& b : bundles_) {
    if (b->path() != file) continue;
    Refresh(b);
    if (b) return b;
    break;
  }
  // Refresh leaves null when the file is gone or no longer opens. The slot is removed and the file
  // tried once more below, because the caller needs the error as a value.
  bundles_.erase(std::remove(bundles_.begin(), bundles_.end(), nullptr), bundles_.end());
  auto opened = AssetBundle::Open(file);
  if (!opened) return Error{opened.error()};
  bundles_.push_back(opened.value());
  return opened;
}

bool AssetStore::CloseBundle(const fs::path& file) {
  for (auto it = bundles_.begin(); it != bundles_.end(); ++it) {
    if ((*it)->path() == file) {
      (*it)->Close();
      // Other holders of this bundle keep a closed object. If the file lies in a search folder, a
      // later key miss can open it again.
      bundles_.erase(it);
      return true;
    }
  }
  return false;
}

void AssetStore::UnloadAllBundles(bool unloadAllLoadedObjects) {
  for (auto& b : bundles_) b->Close();
  bundles_.clear();
  if (!unloadAllLoadedObjects) return;
  auto drop = [](AssetHandle::State& s) {
    // Handles released earlier stay without the unloaded mark, so releasing them again still
    // warns.
    if (s.released) return;
    s.released = true;
    s.unloaded = true;
    s.result = Asset{};
  };
  for (auto& w : held_)
    if (auto s = w.lock()) drop(*s);
  held_.clear();
  // Dropped loads stay queued, so CompletePending still finishes them as failed and calls their
  // handlers.
  for (auto& h : pending_) drop(*h.state_);
}

std::vector<std::shared_ptr<AssetBundle>> AssetStore::OpenBundles() const { return bundles_; }

void AssetStore::AddSearchFolder(const fs::path& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
}

void AssetStore::ClearSearchFolders() { folders_.clear(); }

// Replaces a bundle whose file changed with a fresh open of it, or with null when it is gone or
// no longer opens.
void AssetStore::Refresh(std::shared_ptr<AssetBundle>& bundle) {
  if (!bundle->ChangedOnDisk()) return;
  // Copied, because path() refers into the bundle that reset may destroy.
  fs::path path = bundle->path();
  bundle->Close();
  bundle.reset();
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  auto reopened = AssetBundle::Open(path);
  if (reopened)
    bundle = reopened.value();
  else
    Debug::LogError("AssetStore: " + reopened.error());
}

void AssetStore::RescanFolders() {
  for (const auto& folder : folders_) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".bundle" && it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; sorting makes the search order, and so which bundle wins a
    // shared key, repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      bool open = std::any_of(bundles_.begin(), bundles_.end(), [&](auto& b) { return b && b->path() == f; });
      if (open) continue;
      FileByteSource::Identity id;
      // The identity is taken before opening. If the file is replaced in between, a failure is
      // recorded under the older identity and the next scan tries the new file.
      if (!FileByteSource::Stat(f, id)) continue;
      auto bad = badFiles_.find(f.string());
      if (bad != badFiles_.end() && bad->second == id) continue;
      auto opened = AssetBundle::Open(f);
      if (opened) {
        bundles_.push_back(opened.value());
        badFiles_.erase(f.string());
      } else {
        badFiles_[f.string()] = id;
        Debug::LogError("AssetStore: skipping " + opened.error());
      }
    }
  }
}

std::shared_ptr<AssetBundle> AssetStore::FindBundleFor(const std::string& key) {
  // The first pass searches the bundles already open; if the key is missing, the folders are
  // scanned and the second pass searches again, now with the newly opened bundles at the end.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& b : bundles_) {
      if (!b) continue;
      Refresh(b);
      if (b && b->Find(key)) return b;
    }
    bundles_.erase(std::remove(bundles_.begin(), bundles_.end(), nullptr), bundles_.end());
    if (pass == 0) RescanFolders();
  }
  return nullptr;
}

Result<Asset> AssetStore::LoadAsset(const std::string& key, AssetType type) {
  auto bundle = FindBundleFor(key);
  if (!bundle) return Error{"no asset under the key \"" + key + "\""};
  return bundle->LoadAsset(key, type);
}

AssetHandle AssetStore::LoadAssetAsync(std::string key, AssetType type) {
  AssetHandle h;
  h.state_ = std::make_shared<AssetHandle::State>();
  h.state_->id = nextId_++;
  h.state_->key = std::move(key);
  h.state_->type = type;
  h.state_->frame = Engine::Get().Time().frameCount;
  pending_.push_back(h);
  return h;
}

void AssetStore::CompletePending() {
  const auto frame = Engine::Get().Time().frameCount;
  std::vector<AssetHandle> ready, later;
  // A load asked in frame 5 waits while the frame is 5 and is ready in frame 6. Loads that
  // handlers start below carry the current frame and join pending_, so they wait for the next one.
  for (auto& h : pending_) (h.state_->frame < frame ? ready : later).push_back(h);
  pending_ = std::move(later);
  for (auto& h : ready) {
    auto& s = *h.state_;
    if (!s.released) {
      auto loaded = LoadAsset(s.key, s.type);
      if (loaded) {
        s.result = std::move(loaded).value();
        s.status = AsyncStatus::Succeeded;
        // Sweeps out dead and released entries once 64 have gathered: with 10 of 64 released, 54
        // remain and the push makes 55.
        if (held_.size() >= 64)
          held_.erase(std::remove_if(held_.begin(), held_.end(),
                                     [](auto& w) {
                                       auto p = w.lock();
                                       return !p || p->released;
                                     }),
                      held_.end());
        held_.push_back(h.state_);
      } else {
        s.error = loaded.error();
        s.status = AsyncStatus::Failed;
      }
    } else {
      s.status = AsyncStatus::Failed;
      s.error = s.unloaded ? "its bundles were unloaded before it completed" : "released before it completed";
    }
    // Set before the handlers run, so a handler that calls OnCompleted on the same handle has the
    // new one run at once instead of stored in a list nobody reads again.
    s.done = true;
    auto handlers = std::move(s.handlers);
    s.handlers.clear();
    for (auto& f : handlers) f(h);
  }
}

void AssetStore::Release(const AssetHandle& handle) {
  if (!handle.state_) {
    Debug::LogWarning("AssetStore: release of an invalid handle");
    return;
  }
  auto& s = *handle.state_;
  if (s.released) {
    if (s.unloaded) return;
    Debug::LogWarning("AssetStore: handle of \"" + s.key + "\" released twice");
    return;
  }
  // A load still pending is not taken out of the queue; CompletePending sees this flag, skips the
  // loading and reports Failed.
  s.released = true;
  s.result = Asset{};
}

// Failed loads do not count, since only successes enter held_.
std::size_t AssetStore::heldCount() const {
  std::size_t n = 0;
  for (auto& w : held_)
    if (auto s = w.lock(); s && !s->released) ++n;
  return n;
}

}  // namespace engine
