#pragma once
// Our asset-bundle file format. A bundle is one file holding named entries:
//
//   offset  size  field
//   0       8     magic "TKBUNDLE"
//   8       4     format version, 1 (all integers little-endian)
//   12      4     entry count N (at most 1,048,576)
//   16      8     index size S in bytes (at most 64 MiB)
//   24      8     total file size in bytes (a shorter or longer file is refused)
//   32      32    SHA-256 of the index
//   64      S     index: N records, each
//                   2   name length L (1..1024)
//                   L   name: the asset key (UTF-8, no control characters), unique in the bundle
//                   1   kind: 1 text, 2 sprite (PNG), 3 audio clip (WAV or OGG), 4 video clip
//                   1   flags, 0
//                   8   data offset from the start of the file
//                   8   data size
//                   32  SHA-256 of the data
//   64+S    ...   entry data, stored as is (not compressed), each entry inside the file and
//                 after the index, no two overlapping
//
// The reader checks every field before it uses it: a truncated, padded or corrupt file is an
// error value, never a crash or a read outside the file. Entry data is checked against its
// SHA-256 when an entry is read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ByteSource.h"
#include "engine/base/Result.h"

namespace engine::bundle {

inline constexpr char kMagic[8] = {'T', 'K', 'B', 'U', 'N', 'D', 'L', 'E'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::uint32_t kMaxEntries = 1u << 20;
inline constexpr std::uint64_t kMaxIndexSize = 64ull << 20;
inline constexpr std::size_t kMaxNameLength = 1024;

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::string_view data);
std::string ToHex(const Digest& d);

// True for a name the format allows: 1..1024 bytes, no control characters.
bool IsValidEntryName(std::string_view name);

struct Entry {
  std::string name;
  AssetType type = AssetType::Text;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  Digest sha256{};
};

// Reads and checks the header and the index.
Result<std::vector<Entry>> ReadIndex(const ByteSource& source);

// Collects entries and writes a bundle. Entries keep the order they were added in, so the same
// input always gives the same bytes.
class Writer {
 public:
  // False (and nothing added) for an invalid or repeated name, or kind Any.
  bool Add(std::string name, AssetType type, std::string data);
  std::size_t size() const { return items_.size(); }
  // The whole bundle.
  std::string Build() const;
  // Writes the bundle next to `path` and renames it into place; answers the byte count.
  Result<std::uint64_t> WriteFile(const std::filesystem::path& path) const;

 private:
  struct Item {
    std::string name;
    AssetType type;
    std::string data;
  };
  std::vector<Item> items_;
};

}  // namespace engine::bundle
