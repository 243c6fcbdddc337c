#pragma once
// Packaged resources: read-only files addressed by a relative path such as
// "AssetsData/SoundConfigFiles/InterfaceSounds" or "Sounds/Music/M/M". An engine module
// (`Engine::Get().Module<Resources>()`, shorthand `engine::Res()`).
//
// A path names a file under one of the roots, searched in order: `ResourcesDir()` first (the
// committed resources/ folder), then the roots added with `AddRoot` (the game adds the generated
// demo content's resources with `UseContent`, see AssetStore.h). A path may omit the file's extension; each
// kind of resource tries its own extensions after the exact name:
//   text   .json .txt .csv .bytes        sprite  .png
//   audio  .ogg .wav                     font    .ttf .otf
// Paths are checked before they touch the file system: absolute paths, "..", "." segments,
// backslashes and control characters are refused, and a file reached through a link that leaves
// its root is not served.
//
// Loaded sprites, audio clips and texts are kept by the store (loading the same path again gives
// the same object) until `UnloadUnusedAssets` drops the ones nobody else holds.
//
// Synchronous loads answer inside the call. Asynchronous loads answer on a later frame: a request
// made in frame N (or between frames N and N+1) is loaded and completed in the EarlyUpdate phase
// of frame N+1, on the frame-loop thread, in request order. Everything here runs on the
// frame-loop thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/base/Event.h"
#include "engine/base/Result.h"

namespace engine {

// Where the generated demo content is: $TICKLE_CONTENT when set, else the demo-content/ folder
// of the build tree the binary was built in, else demo-content/ beside the executable's folder. Its layout is
// described in content-pack/README.md (bundles/, builtin/, resources/, catalog.json).
std::filesystem::path ContentDir();
// Overrides the folder (tests and tools); an empty path restores the default.
void SetContentDir(const std::filesystem::path& dir);

// True for a relative path made of plain segments separated by "/" (no "..", no ".", no empty
// segment, no backslash, no control character, at most 1024 bytes).
bool IsSafeRelativePath(std::string_view path);

enum class ResourceKind { Text, Sprite, AudioClip, Font };

// An asynchronous load. Shared by the store and the requester; fields are written once, when it
// completes.
class ResourceRequest {
 public:
  const std::string& path() const { return path_; }
  ResourceKind kind() const { return kind_; }
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : 0.f; }
  // The loaded asset; empty before completion and when the load failed.
  const engine::Asset& asset() const { return asset_; }
  // Why the load failed; empty on success.
  const std::string& error() const { return error_; }
  // Runs once, when the request completes (on a later frame). Subscribing after completion has
  // no effect: test `isDone` first.
  Event<ResourceRequest&> completed;

 private:
  friend class Resources;
  std::string path_;
  ResourceKind kind_ = ResourceKind::Text;
  std::int64_t frame_ = 0;
  bool done_ = false;
  engine::Asset asset_;
  std::string error_;
};

class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Adds a root searched after those before it; roots that are already listed are ignored.
  void AddRoot(const std::filesystem::path& root);
  // Back to `ResourcesDir()` alone.
  void ResetRoots();
  std::vector<std::filesystem::path> Roots() const;

  // The file a path names for a kind, or why there is none.
  Result<std::filesystem::path> Resolve(std::string_view path, ResourceKind kind) const;

  Result<std::shared_ptr<TextAsset>> LoadText(std::string_view path);
  // A font file is handed to the renderer by its location; fonts are not loaded here.
  Result<std::filesystem::path> FontPath(std::string_view path) const;
  Result<std::shared_ptr<Sprite>> LoadSprite(std::string_view path);
  Result<std::shared_ptr<AudioClip>> LoadAudioClip(std::string_view path);
  // Any kind, as an asset value (fonts come as a text asset holding the file's bytes).
  Result<engine::Asset> Load(std::string_view path, ResourceKind kind);

  // Starts an asynchronous load (see the header comment for when it completes).
  std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, ResourceKind kind);
  std::size_t pendingCount() const { return pending_.size(); }

  // Forgets loaded assets that only this store still holds.
  void UnloadUnusedAssets();
  std::size_t cachedCount() const { return cache_.size(); }

 private:
  void CompletePending();

  std::vector<std::filesystem::path> extraRoots_;
  std::map<std::pair<int, std::string>, engine::Asset> cache_;
  std::vector<std::shared_ptr<ResourceRequest>> pending_;
  Subscription phase_;
};

inline Resources& Res() { return Engine::Get().Module<Resources>(); }

}  // namespace engine
