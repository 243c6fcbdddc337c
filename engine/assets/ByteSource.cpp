/*
 * Serves bounded reads from a file or from memory. A ByteRange read is checked against its window,
 * shifted by the window's offset and passed to the source, which checks it again against its own
 * size. A file's size and identity are taken once, in Open, and later reads and ChangedOnDisk
 * measure against them.
 */
#include "engine/assets/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool FileByteSource::Stat(const std::filesystem::path& path, Identity& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.size = static_cast<std::uint64_t>(st.st_size);
  out.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

Result<std::shared_ptr<FileByteSource>> FileByteSource::Open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
  struct stat st {};
  // Asks the descriptor, not the path, so size and identity belong to the file really opened even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error{path.string() + " is not a regular file"};
  }
  // The constructor is private, out of make_shared's reach. From the next line on, the object owns
  // the descriptor and its destructor closes it.
  std::shared_ptr<FileByteSource> src(new FileByteSource());
  src->fd_ = fd;
  src->size_ = static_cast<std::uint64_t>(st.st_size);
  src->path_ = path;
  src->identity_.device = static_cast<std::uint64_t>(st.st_dev);
  src->identity_.inode = static_cast<std::uint64_t>(st.st_ino);
  src->identity_.size = src->size_;
  src->identity_.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return src;
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
  // Can't overflow: with size 100 and offset 90, n = 20 is compared with 10. Reading 0 bytes at
  // the very end succeeds.
  if (offset > size_ || n > size_ - offset) return false;
  auto* out = static_cast<char*>(dst);
  // pread may deliver less than asked, so this goes on until n is used up. After a failure dst may
  // be partly filled.
  while (n > 0) {
    ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // error, or the file shrank under us
    out += got;
    offset += static_cast<std::uint64_t>(got);
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool FileByteSource::ChangedOnDisk() const {
  Identity now;
  return !Stat(path_, now) || !(now == identity_);
}

bool MemoryByteSource::ReadAt(std::uint64_t offset, void* dst, std::size_t n) const {
  if (offset > data_.size() || n > data_.size() - offset) return false;
  // An empty read may come with a null dst, which memcpy doesn't allow even for 0 bytes.
  if (n) std::memcpy(dst, data_.data() + offset, n);
  return true;
}

bool ByteRange::ReadAt(std::uint64_t at, void* dst, std::size_t n) const {
  if (!source || at > size || n > size - at) return false;
  return source->ReadAt(offset + at, dst, n);
}

Result<std::string> ByteRange::ReadAll(std::uint64_t maxBytes) const {
  if (!source) return Error{"no data"};
  if (size > maxBytes) return Error{"entry too large to read into memory"};
  std::string out(static_cast<std::size_t>(size), '\0');
  if (!ReadAt(0, out.data(), out.size())) return Error{"cannot read " + source->Describe()};
  return out;
}

}  // namespace engine
