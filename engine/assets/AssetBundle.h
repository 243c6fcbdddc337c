#pragma once
// An open asset bundle (format in BundleFormat.h): its entries by key, and the assets made from
// them. Opening reads and checks the index only; an entry's bytes are read, and checked against
// their SHA-256, when the entry is first loaded.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/ByteSource.h"
#include "engine/base/Result.h"

namespace engine {

class AssetBundle {
 public:
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // Opens a bundle file; a missing, truncated or corrupt file is an error value.
  static Result<std::shared_ptr<AssetBundle>> Open(const std::filesystem::path& file);
  // A bundle held in memory (tests and tools); `name` plays the part of the file name.
  static Result<std::shared_ptr<AssetBundle>> FromBytes(std::string name, std::string bytes);

  // The file's name without ".bundle" (the name the cache stores it under).
  const std::string& name() const { return name_; }
  // Empty for a bundle in memory.
  const std::filesystem::path& path() const { return path_; }
  const std::vector<bundle::Entry>& entries() const { return entries_; }
  // The entry of a key, or null.
  const bundle::Entry* Find(std::string_view key) const;

  // The entry's bytes, checked against its digest.
  Result<std::string> ReadEntry(const bundle::Entry& entry) const;  // by name when not ours
  // The asset of a key. `type` Any takes whatever kind the entry holds; another type than the
  // entry's is an error. Text, sprites and audio clips are decoded here; a video clip refers to
  // its entry's bytes in the bundle file and is decoded by the player.
  Result<engine::Asset> LoadAsset(std::string_view key, AssetType type = AssetType::Any) const;

  // Releases the file. Assets already made stay usable; later loads fail.
  void Close();
  bool isOpen() const { return source_ != nullptr; }
  // True when the file on disk is no longer the one opened (replaced, changed or deleted).
  bool ChangedOnDisk() const;

 private:
  AssetBundle() = default;
  static Result<std::shared_ptr<AssetBundle>> FromSource(std::string name, std::filesystem::path path,
                                                         std::shared_ptr<const ByteSource> source);
  std::string name_;
  std::filesystem::path path_;
  std::shared_ptr<const ByteSource> source_;
  std::vector<bundle::Entry> entries_;
  std::unordered_map<std::string_view, std::size_t> byName_;
  mutable std::vector<bool> verified_;
};

}  // namespace engine
