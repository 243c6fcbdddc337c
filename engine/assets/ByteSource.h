#pragma once
// Read-only random access to bytes: a file (read with pread, so readers on several threads do
// not disturb each other) or a block of memory, and a window into either. Bundles read their
// index through it, and video clips stream their bundle entry through it without copying.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Result.h"

namespace engine {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads exactly `n` bytes at `offset`; false when they are not all there or the read fails.
  virtual bool ReadAt(std::uint64_t offset, void* dst, std::size_t n) const = 0;
  // For messages: the file's path or "memory".
  virtual std::string Describe() const = 0;
};

class FileByteSource final : public ByteSource {
 public:
  // Opens a regular file for reading. The file stays readable through this object even when it
  // is replaced or deleted afterwards.
  static Result<std::shared_ptr<FileByteSource>> Open(const std::filesystem::path& path);
  ~FileByteSource() override;
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* dst, std::size_t n) const override;
  std::string Describe() const override { return path_.string(); }
  const std::filesystem::path& path() const { return path_; }

  // Identity of the file when it was opened; `ChangedOnDisk` compares the path's current file.
  struct Identity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Identity&) const = default;
  };
  const Identity& identity() const { return identity_; }
  // True when the path now names another file, a changed file, or nothing.
  bool ChangedOnDisk() const;
  static bool Stat(const std::filesystem::path& path, Identity& out);

 private:
  FileByteSource() = default;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::filesystem::path path_;
  Identity identity_;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string data) : data_(std::move(data)) {}
  std::uint64_t Size() const override { return data_.size(); }
  bool ReadAt(std::uint64_t offset, void* dst, std::size_t n) const override;
  std::string Describe() const override { return "memory"; }

 private:
  std::string data_;
};

// A window [offset, offset + size) of a shared source.
struct ByteRange {
  std::shared_ptr<const ByteSource> source;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;

  bool valid() const { return source != nullptr; }
  // Reads `n` bytes at `at` (relative to the window); false past the window's end.
  bool ReadAt(std::uint64_t at, void* dst, std::size_t n) const;
  // The whole window as bytes; fails for windows above `maxBytes`.
  Result<std::string> ReadAll(std::uint64_t maxBytes = 1ull << 31) const;
};

}  // namespace engine
