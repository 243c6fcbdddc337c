/*
 * Opens a bundle from a file or from memory and makes assets out of its entries. Both ways of
 * opening meet in FromSource, which reads the index and builds the lookup by key; entry bytes stay
 * unread until a load asks for them. LoadAsset finds the entry, checks its kind, gets the bytes
 * through ReadEntry, which compares the digest, and decodes them by kind. Video clips are the
 * exception: they receive a range of the shared source instead of decoded data.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"
#include "engine/media/VideoClip.h"

namespace engine {

Result<std::shared_ptr<AssetBundle>> AssetBundle::Open(const std::filesystem::path& file) {
  auto src = FileByteSource::Open(file);
  if (!src) return Error{src.error()};
  std::string name = file.filename().string();
  // Only the last extension goes: "ep.01.bundle" is named "ep.01", while "ep.pak" keeps its full
  // name.
  if (file.extension() == ".bundle") name = file.stem().string();
  return FromSource(std::move(name), file, std::move(src).value());
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::FromBytes(std::string name, std::string bytes) {
  return FromSource(std::move(name), {}, std::make_shared<MemoryByteSource>(std::move(bytes)));
}

Result<std::shared_ptr<AssetBundle>> AssetBundle::FromSource(std::string name, std::filesystem::path path,
                                                             std::shared_ptr<const ByteSource> source) {
  auto index = bundle::ReadIndex(*source);
  if (!index) return Error{"bundle " + source->Describe() + ": " + index.error()};
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  b->name_ = std::move(name);
  b->path_ = std::move(path);
  b->source_ = std::move(source);
  b->entries_ = std::move(index).value();
  b->verified_.assign(b->entries_.size(), false);
  // The map's keys are views of the names inside entries_, so entries_ must be in place first and
  // must not change afterwards. With a duplicate name, emplace keeps the first entry.
  for (std::size_t i = 0; i < b->entries_.size(); ++i) b->byName_.emplace(b->entries_[i].name, i);
  return b;
}

const bundle::Entry* AssetBundle::Find(std::string_view key) const {
  auto it = byName_.find(key);
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

Result<std::string> AssetBundle::ReadEntry(const bundle::Entry& given) const {
  if (!source_) return Error{"bundle " + name_ + " is closed"};
  // Only this bundle's own entries are read (an entry of another bundle is looked up by name).
  const bool own =
      !entries_.empty() && &given >= entries_.data() && &given < entries_.data() + entries_.size();
  // An entry from elsewhere lends only its name; offset, size and digest then come from this
  // bundle's own index.
  const bundle::Entry* found = own ? &given : Find(given.name);
  if (!found) return Error{"bundle " + name_ + " has no entry \"" + given.name + "\""};
  const bundle::Entry& entry = *found;
  auto bytes = ByteRange{source_, entry.offset, entry.size}.ReadAll();
  if (!bytes) return Error{"bundle " + name_ + ", entry \"" + entry.name + "\": " + bytes.error()};
  if (bundle::Sha256(bytes.value()) != entry.sha256)
    return Error{"bundle " + name_ + ", entry \"" + entry.name + "\" is corrupt (digest mismatch)"};
  // The subtraction gives a valid index because entry refers to an element of entries_ on both
  // paths above. Only video loads consult this flag; other kinds are read and hashed again on each
  // load.
  verified_[static_cast<std::size_t>(&entry - entries_.data())] = true;
  return bytes;
}

Result<Asset> AssetBundle::LoadAsset(std::string_view key, AssetType type) const {
  if (!source_) return Error{"bundle " + name_ + " is closed"};
  const bundle::Entry* e = Find(key);
  if (!e) return Error{"bundle " + name_ + " has no entry \"" + std::string(key) + "\""};
  // Checked before any bytes are read, so asking for the wrong kind costs no file access.
  if (type != AssetType::Any && type != e->type)
    return Error{"entry \"" + e->name + "\" of bundle " + name_ + " is a " +
                 std::string(AssetTypeName(e->type)) + ", not a " + std::string(AssetTypeName(type))};
  if (e->type == AssetType::VideoClip) {
    // The player streams the clip from the bundle file; its bytes are checked once here.
    const auto i = static_cast<std::size_t>(e - entries_.data());
    if (!verified_[i]) {
      auto checked = ReadEntry(*e);
      if (!checked) return Error{checked.error()};
    }
    return Asset{VideoClip::FromBytes(e->name, ByteRange{source_, e->offset, e->size})};
  }
  auto bytes = ReadEntry(*e);
  if (!bytes) return Error{bytes.error()};
  switch (e->type) {
    case AssetType::Text: {
      auto t = std::make_shared<TextAsset>();
      t->name = e->name;
      t->text = std::move(bytes).value();
      return Asset{t};
    }
    case AssetType::Sprite: {
      auto tex = DecodePng(bytes.value(), e->name);
      if (!tex) return Error{"entry \"" + e->name + "\" of bundle " + name_ + ": " + tex.error()};
      return Asset{Sprite::FromTexture(std::move(tex).value(), e->name)};
    }
    case AssetType::AudioClip: {
      auto clip = AudioClip::Decode(e->name, bytes.value());
      if (!clip) return Error{"entry \"" + e->name + "\" of bundle " + name_ + ": " + clip.error()};
      return Asset{std::move(clip).value()};
    }
    default:
      return Error{"entry \"" + e->name + "\" of bundle " + name_ + ": kind " +
                   std::string(AssetTypeName(e->type)) + " cannot be loaded"};
  }
}

// Drops the bundle's own reference to the source. The index stays, so Find still answers, while
// ReadEntry and LoadAsset return errors.
void AssetBundle::Close() { source_.reset(); }

bool AssetBundle::ChangedOnDisk() const {
  // The cast gives null for a bundle in memory and for a closed one, so both answer false.
  auto* file = dynamic_cast<const FileByteSource*>(source_.get());
  return file && file->ChangedOnDisk();
}

}  // namespace engine
