/*
 * Turns named blobs into one bundle file, and such a file back into a checked list of entries.
 * When writing, Add collects items, Build lays out header, index and data in one string, and
 * WriteFile puts that string on disk. When reading, ReadIndex goes from the header to the index
 * digest to the single records; each step relies on limits checked before it, so their order
 * matters. Entry data isn't read here: the caller gets offsets, sizes and digests to do that.
 */
#include "engine/assets/BundleFormat.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

namespace engine::bundle {
namespace {

// Starts at the highest byte and shifts it up, so the machine's own byte order plays no part:
// bytes 34 12 give 0x12, then 0x1234. At most 8 bytes fit.
std::uint64_t Le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Counts the record's own two-byte length field too: 52 bytes plus the name, so a 10-byte name
// makes 62. Must match the fields Build writes and ReadIndex steps over.
std::size_t RecordSize(std::size_t nameLength) { return 2 + nameLength + 1 + 1 + 8 + 8 + 32; }

}  // namespace

Digest Sha256(std::string_view data) {
  Digest d{};
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), d.data(), &len, EVP_sha256(), nullptr);
  return d;
}

std::string ToHex(const Digest& d) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (auto b : d) {
    s.push_back(hex[b >> 4]);
    s.push_back(hex[b & 15]);
  }
  return s;
}

bool IsValidEntryName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // The unsigned type matters: where plain char is signed, UTF-8 bytes from 0x80 up would be
  // negative and count as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

Result<std::vector<Entry>> ReadIndex(const ByteSource& source) {
  const std::uint64_t fileSize = source.Size();
  std::uint8_t h[kHeaderSize];
  if (fileSize < kHeaderSize || !source.ReadAt(0, h, kHeaderSize))
    return Error{"not a bundle (shorter than its header)"};
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0) return Error{"not a bundle (wrong magic)"};
  const auto version = static_cast<std::uint32_t>(Le(h + 8, 4));
  if (version != kVersion) return Error{"unsupported bundle version " + std::to_string(version)};
  const auto count = static_cast<std::uint32_t>(Le(h + 12, 4));
  const std::uint64_t indexSize = Le(h + 16, 8);
  const std::uint64_t declaredSize = Le(h + 24, 8);
  if (declaredSize != fileSize)
    return Error{declaredSize > fileSize ? "bundle truncated" : "bundle has trailing bytes"};
  if (count > kMaxEntries) return Error{"bundle declares too many entries"};
  // fileSize is at least kHeaderSize by now, so the subtraction can't wrap. This must precede the
  // allocation of the index buffer, whose size comes from the file.
  if (indexSize > kMaxIndexSize || indexSize > fileSize - kHeaderSize)
    return Error{"bundle index size out of range"};
  // The shortest record, with a one-byte name, takes 53 bytes, so 1000 entries need at least
  // 53000. This keeps a tiny file from making the reserve below ask for a huge count.
  if (static_cast<std::uint64_t>(count) * RecordSize(1) > indexSize)
    return Error{"bundle index too small for its entry count"};

  std::string index(static_cast<std::size_t>(indexSize), '\0');
  if (!source.ReadAt(kHeaderSize, index.data(), index.size())) return Error{"cannot read bundle index"};
  Digest want;
  std::memcpy(want.data(), h + 32, want.size());
  if (Sha256(index) != want) return Error{"bundle index is corrupt (digest mismatch)"};

  const std::uint64_t dataStart = kHeaderSize + indexSize;
  const auto* p = reinterpret_cast<const std::uint8_t*>(index.data());
  std::size_t pos = 0;
  const std::size_t end = index.size();
  std::vector<Entry> entries;
  entries.reserve(count);
  std::set<std::string_view> names;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - pos < 2) return Error{"bundle index ends inside entry " + std::to_string(i)};
    const std::size_t nameLength = static_cast<std::size_t>(Le(p + pos, 2));
    if (nameLength == 0 || nameLength > kMaxNameLength)
      return Error{"bundle entry " + std::to_string(i) + " has a bad name length"};
    // pos still stands on the length field, which RecordSize includes, so this test comes before
    // the step past it. Once it passes, the rest of the record needs no bounds checks and pos
    // can't go beyond end.
    if (end - pos < RecordSize(nameLength))
      return Error{"bundle index ends inside entry " + std::to_string(i)};
    pos += 2;
    Entry e;
    e.name.assign(index.data() + pos, nameLength);
    pos += nameLength;
    if (!IsValidEntryName(e.name)) return Error{"bundle entry " + std::to_string(i) + " has a bad name"};
    const std::uint8_t kind = p[pos];
    const std::uint8_t flags = p[pos + 1];
    pos += 2;
    if (kind < 1 || kind > 4) return Error{"bundle entry \"" + e.name + "\" has an unknown kind"};
    if (flags != 0) return Error{"bundle entry \"" + e.name + "\" has unknown flags"};
    e.type = static_cast<AssetType>(kind);
    e.offset = Le(p + pos, 8);
    e.size = Le(p + pos + 8, 8);
    pos += 16;
    std::memcpy(e.sha256.data(), p + pos, 32);
    pos += 32;
    // Written as a subtraction because offset + size could wrap around for huge values; the test
    // before it keeps fileSize - e.offset from going negative.
    if (e.offset < dataStart || e.offset > fileSize || e.size > fileSize - e.offset)
      return Error{"bundle entry \"" + e.name + "\" lies outside the file"};
    entries.push_back(std::move(e));
  }
  if (pos != end) return Error{"bundle index has trailing bytes"};
  // The set holds views into the stored names, so it is filled from the finished vector and not
  // from the loop's local entry.
  for (auto& e : entries)
    if (!names.insert(e.name).second) return Error{"bundle has two entries named \"" + e.name + "\""};

  std::vector<const Entry*> byOffset;
  for (auto& e : entries) byOffset.push_back(&e);
  std::sort(byOffset.begin(), byOffset.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
  for (std::size_t i = 1; i < byOffset.size(); ++i)
    if (byOffset[i - 1]->offset + byOffset[i - 1]->size > byOffset[i]->offset)
      return Error{"bundle entries \"" + byOffset[i - 1]->name + "\" and \"" + byOffset[i]->name +
                   "\" overlap"};
  return entries;
}

bool Writer::Add(std::string name, AssetType type, std::string data) {
  if (!IsValidEntryName(name) || type == AssetType::Any) return false;
  for (auto& it : items_)
    if (it.name == name) return false;
  items_.push_back({std::move(name), type, std::move(data)});
  return true;
}

std::string Writer::Build() const {
  std::uint64_t indexSize = 0;
  for (auto& it : items_) indexSize += RecordSize(it.name.size());
  std::string index;
  index.reserve(static_cast<std::size_t>(indexSize));
  // Data offsets count from the start of the file, so the index size must be known before the
  // first record is written. One entry "a" with 5 bytes of data: index 53, data at 64 + 53 = 117.
  std::uint64_t offset = kHeaderSize + indexSize;
  for (auto& it : items_) {
    PutLe(index, it.name.size(), 2);
    index += it.name;
    index.push_back(static_cast<char>(it.type));
    index.push_back(0);
    PutLe(index, offset, 8);
    PutLe(index, it.data.size(), 8);
    auto d = Sha256(it.data);
    index.append(reinterpret_cast<const char*>(d.data()), d.size());
    offset += it.data.size();
  }
  std::string out(kMagic, sizeof kMagic);
  PutLe(out, kVersion, 4);
  PutLe(out, items_.size(), 4);
  PutLe(out, indexSize, 8);
  // By now offset has moved past the last item's data, so it equals the total file size (122 in
  // the example above).
  PutLe(out, offset, 8);
  auto d = Sha256(index);
  out.append(reinterpret_cast<const char*>(d.data()), d.size());
  out += index;
  for (auto& it : items_) out += it.data;
  return out;
}

Result<std::uint64_t> Writer::WriteFile(const std::filesystem::path& path) const {
  std::string bytes = Build();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto tmp = path;
  // The temporary file sits in the target's own folder, so the rename stays within one directory
  // and readers of the path don't meet a half-written bundle.
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return Error{"cannot write " + tmp.string()};
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) return Error{"cannot move " + tmp.string() + " into place: " + ec.message()};
  return static_cast<std::uint64_t>(bytes.size());
}

}  // namespace engine::bundle
