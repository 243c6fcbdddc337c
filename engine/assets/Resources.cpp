/*
 * Finds packaged files under a list of roots, decodes them by kind and keeps the results in a
 * cache. Load does the work: Resolve turns a path into a file, the cache is asked, and on a miss
 * the file is read and decoded. The typed loaders wrap it, and LoadAsync only queues a request
 * that CompletePending later passes to the same Load. The cache and the queue are plain members
 * without locks.
 */
#include "engine/assets/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Paths.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"

#ifndef TICKLE_BINARY_CONTENT
#define TICKLE_BINARY_CONTENT ""
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

fs::path& ContentOverride() {
  static fs::path p;
  return p;
}

// Largest packaged file we read into memory.
constexpr std::uintmax_t kMaxResourceBytes = 256u << 20;

// The order is a priority: when click.ogg and click.wav both exist, "click" gives the .ogg file.
std::vector<std::string_view> Extensions(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Text:
      return {".json", ".txt", ".csv", ".bytes"};
    case ResourceKind::Sprite:
      return {".png"};
    case ResourceKind::AudioClip:
      return {".ogg", ".wav"};
    case ResourceKind::Font:
      return {".ttf", ".otf"};
  }
  return {};
}

// True when `p` (which exists) lies inside `root` once links are followed.
bool StaysInside(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::canonical(root, ec);
  if (ec) return false;
  fs::path c = fs::canonical(p, ec);
  if (ec) return false;
  // Compares whole path components, not text: /data/res2/x begins with the characters of /data/res
  // but differs in its second component, so it counts as outside.
  auto ri = r.begin(), ci = c.begin();
  for (; ri != r.end(); ++ri, ++ci)
    if (ci == c.end() || *ri != *ci) return false;
  return true;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

// Worked out afresh on each call, so a new override or environment value counts from the next call
// on. The last resort is relative to the working directory.
fs::path ContentDir() {
  if (!ContentOverride().empty()) return ContentOverride();
  if (const char* env = std::getenv("TICKLE_CONTENT"); env && *env) return env;
  std::error_code ec;
  fs::path built = TICKLE_BINARY_CONTENT;
  if (!built.empty() && fs::is_directory(built, ec)) return built;
  char buf[4096];
  // readlink doesn't terminate its result, so one byte of the buffer is kept back for the zero. An
  // executable /opt/app/bin/game leads to /opt/app/demo-content.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    fs::path beside = fs::path(buf).parent_path() / ".." / "demo-content";
    if (fs::is_directory(beside, ec)) return fs::weakly_canonical(beside, ec);
  }
  return "demo-content";
}

void SetContentDir(const fs::path& dir) { ContentOverride() = dir; }

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 1024) return false;
  if (path.front() == '/') return false;
  std::size_t start = 0;
  // The <= is needed for a trailing slash: for "a/" start reaches 2, the path's size, and the
  // empty last segment is refused. For "a/b" start ends at 4 and the loop stops.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (unsigned char c : seg)
      if (c < 0x20 || c == 0x7f || c == '\\') return false;
    start = end + 1;
  }
  return true;
}

Resources::Resources() {
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] { CompletePending(); });
}

Resources::~Resources() = default;

// Paths are compared as spelled, so "a" and "a/" count as two roots.
void Resources::AddRoot(const fs::path& root) {
  for (auto& r : extraRoots_)
    if (r == root) return;
  extraRoots_.push_back(root);
}

void Resources::ResetRoots() { extraRoots_.clear(); }

std::vector<fs::path> Resources::Roots() const {
  std::vector<fs::path> roots{ResourcesDir()};
  for (auto& r : extraRoots_)
    if (r != roots.front()) roots.push_back(r);
  return roots;
}

Result<fs::path> Resources::Resolve(std::string_view path, ResourceKind kind) const {
  if (!IsSafeRelativePath(path)) return Error{"refused resource path \"" + std::string(path) + "\""};
  // All candidates in one root are tried before the next root, so an earlier root hides later ones
  // even when its match needed an added extension.
  for (const auto& root : Roots()) {
    fs::path base = root / fs::path(std::string(path));
    std::vector<fs::path> candidates{base};
    // Appends rather than replaces, so a name with a dot keeps it: "theme.v2" becomes
    // "theme.v2.ogg".
    for (auto ext : Extensions(kind)) candidates.push_back(fs::path(base.string() + std::string(ext)));
    for (const auto& c : candidates) {
      if (!IsFile(c)) continue;
      // Ends the search with an error; later roots aren't tried for this path.
      if (!StaysInside(root, c)) return Error{"resource \"" + std::string(path) + "\" leaves its folder"};
      return c;
    }
  }
  return Error{"no resource at \"" + std::string(path) + "\""};
}

namespace {
Result<std::string> ReadWholeFile(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  if (ec) return Error{"cannot read " + p.string() + ": " + ec.message()};
  if (size > kMaxResourceBytes) return Error{"resource too large: " + p.string()};
  std::ifstream in(p, std::ios::binary);
  if (!in) return Error{"cannot open " + p.string()};
  std::string data(static_cast<std::size_t>(size), '\0');
  in.read(data.data(), static_cast<std::streamsize>(size));
  // The file may shrink between the size query and the read; a partial text or image is reported
  // instead of being decoded.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return Error{"short read of " + p.string()};
  return data;
}
}  // namespace

// The kind given to Load decides which asset type it creates, so AssetAs must ask for the type
// that belongs to that kind. The two loaders below follow the same pattern.
Result<std::shared_ptr<TextAsset>> Resources::LoadText(std::string_view path) {
  auto loaded = Load(path, ResourceKind::Text);
  if (!loaded) return Error{loaded.error()};
  return AssetAs<TextAsset>(loaded.value());
}

Result<std::shared_ptr<Sprite>> Resources::LoadSprite(std::string_view path) {
  auto loaded = Load(path, ResourceKind::Sprite);
  if (!loaded) return Error{loaded.error()};
  return AssetAs<Sprite>(loaded.value());
}

Result<std::shared_ptr<AudioClip>> Resources::LoadAudioClip(std::string_view path) {
  auto loaded = Load(path, ResourceKind::AudioClip);
  if (!loaded) return Error{loaded.error()};
  return AssetAs<AudioClip>(loaded.value());
}

Result<fs::path> Resources::FontPath(std::string_view path) const {
  return Resolve(path, ResourceKind::Font);
}

Result<Asset> Resources::Load(std::string_view path, ResourceKind kind) {
  auto file = Resolve(path, kind);
  if (!file) return Error{file.error()};
  // Keyed by the file found, not the path asked for, so "Sounds/click" and "Sounds/click.ogg"
  // share one object. The kind is part of the key because one file can be loaded as different
  // kinds.
  auto key = std::make_pair(static_cast<int>(kind), file.value().string());
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  Asset asset;
  auto data = ReadWholeFile(file.value());
  if (!data) return Error{data.error()};
  const std::string name = file.value().stem().string();
  switch (kind) {
    case ResourceKind::Text:
    case ResourceKind::Font: {
      auto text = std::make_shared<TextAsset>();
      text->name = name;
      text->text = std::move(data).value();
      asset = text;
      break;
    }
    case ResourceKind::Sprite: {
      auto tex = DecodePng(data.value(), name);
      if (!tex) return Error{"resource \"" + std::string(path) + "\": " + tex.error()};
      asset = Sprite::FromTexture(std::move(tex).value(), name);
      break;
    }
    case ResourceKind::AudioClip: {
      auto clip = AudioClip::Decode(name, data.value());
      if (!clip) return Error{"resource \"" + std::string(path) + "\": " + clip.error()};
      asset = std::move(clip).value();
      break;
    }
  }
  // Reached only on success: a failed load isn't remembered, and the next call tries the file
  // again.
  cache_[key] = asset;
  return asset;
}

// Touches no file: even a refused path gives a request, whose error is filled in on completion.
// The path is copied because the caller's view may be gone by then.
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, ResourceKind kind) {
  auto req = std::make_shared<ResourceRequest>();
  req->path_ = std::string(path);
  req->kind_ = kind;
  req->frame_ = Engine::Get().Time().frameCount;
  pending_.push_back(req);
  return req;
}

void Resources::CompletePending() {
  const auto frame = Engine::Get().Time().frameCount;
  std::vector<std::shared_ptr<ResourceRequest>> ready, later;
  // A request made in frame 7 is put back while the frame count is 7 and becomes ready at 8. Both
  // lists keep the request order.
  for (auto& r : pending_) (r->frame_ < frame ? ready : later).push_back(r);
  // Replaced before anything is loaded, so a completion handler can call LoadAsync: its request
  // joins the new queue and not the list being walked.
  pending_ = std::move(later);
  for (auto& r : ready) {
    auto loaded = Load(r->path_, r->kind_);
    if (loaded)
      r->asset_ = std::move(loaded).value();
    else
      r->error_ = loaded.error();
    // Set after the result and before the event, so handlers see a finished request.
    r->done_ = true;
    r->completed.Fire(*r);
  }
}

void Resources::UnloadUnusedAssets() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A count of 1 means the cache is the sole owner. A finished request that is still held keeps
    // its asset in use, since it stores its own pointer.
    long uses = std::visit(
        [](const auto& p) -> long {
          if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>)
            return 1;
          else
            return p.use_count();
        },
        it->second);
    it = uses <= 1 ? cache_.erase(it) : std::next(it);
  }
}

}  // namespace engine
