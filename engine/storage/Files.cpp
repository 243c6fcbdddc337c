/*
 * Reads, writes, lists and deletes files and folders through POSIX calls and std::filesystem,
 * handing failures back as error values. Text and byte reads share one loop, and so do whole-file
 * writes and appends, but only whole-file writes go through a temporary file. The data folder is a
 * single process-wide path behind a mutex; apart from it, no call leaves state in memory for the
 * next.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

// The ranges are spelled out, so the locale has no say and bytes outside ASCII fail. With no dot
// or slash allowed, "save_1" passes while "save.1", ".." and "a/b" are refused.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

namespace fs = std::filesystem;
namespace {

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}
// Empty means that no folder was set and the default applies. Hold PathMutex while using the
// returned reference.
fs::path& PathOverride() {
  static fs::path p;
  return p;
}

// The error number comes in as an argument because building the message may itself change errno.
Error SysError(const std::string& what, const fs::path& p, int err) {
  return Error(what + " '" + p.string() + "' failed: " + std::strerror(err));
}

// One write may take only part of the data, so this goes on from where the last one stopped: if
// 4096 of 10000 bytes were taken, the next call offers the remaining 5904. A size of zero succeeds
// without writing.
Status WriteAll(int fd, const void* data, std::size_t size, const fs::path& p) {
  const char* c = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, c, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SysError("writing", p, errno);
    }
    c += n;
    size -= static_cast<std::size_t>(n);
  }
  return Ok();
}

// The temporary file sits in the target's own folder because rename cannot cross file systems. For
// "saves/a.txt" it is "saves/.a.txt.tmp-" plus six characters chosen by mkstemp.
Status ReplaceFile(const fs::path& p, const void* data, std::size_t size) {
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::string tmpl = (dir / ("." + p.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp puts the final name into tmpl, which rename and unlink use below. It creates the file
  // for its owner only, hence the wider mode set next.
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return SysError("creating a file beside", p, errno);
  ::fchmod(fd, 0644);
  Status s = WriteAll(fd, data, size, p);
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on incomplete content. From here on, each step keeps the first error.
  if (s && ::fsync(fd) != 0) s = SysError("flushing", p, errno);
  // The descriptor is closed even after a failure, but a close error is reported only if nothing
  // failed earlier.
  if (::close(fd) != 0 && s) s = SysError("closing", p, errno);
  if (s && ::rename(tmpl.c_str(), p.c_str()) != 0) s = SysError("replacing", p, errno);
  if (!s) ::unlink(tmpl.c_str());
  return s;
}

template <class Out>
Result<Out> ReadWhole(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SysError("opening", p, errno);
  Out out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may overwrite errno.
      int err = errno;
      ::close(fd);
      return SysError("reading", p, err);
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

}  // namespace

fs::path DefaultPersistentDataPath() {
  // A relative XDG_DATA_HOME is ignored, so the result does not hang on the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "tickle";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (home && *home) return fs::path(home) / ".local" / "share" / "tickle";
  std::error_code ec;
  return fs::current_path(ec) / "tickle-data";
}

fs::path PersistentDataPath() {
  std::lock_guard<std::mutex> lock(PathMutex());
  if (!PathOverride().empty()) return PathOverride();
  return DefaultPersistentDataPath();
}

// The path is made absolute now, so a later change of working directory does not move the folder.
void SetPersistentDataPath(const fs::path& dir) {
  std::lock_guard<std::mutex> lock(PathMutex());
  std::error_code ec;
  PathOverride() = dir.empty() ? fs::path() : fs::absolute(dir, ec);
}

Result<std::uint64_t> FreeSpaceBytes() { return FreeSpaceBytes(PersistentDataPath()); }

Result<std::uint64_t> FreeSpaceBytes(const fs::path& any) {
  fs::path p = any;
  std::error_code ec;
  // Climbs to the nearest existing ancestor: with only "/data" present, "/data/x/y" is measured at
  // "/data". The root is its own parent, which is what the break catches; a relative path can run
  // out and then becomes ".".
  while (!p.empty() && !fs::exists(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  auto info = fs::space(p.empty() ? fs::path(".") : p, ec);
  if (ec) return Error("free space of '" + any.string() + "' is unknown: " + ec.message());
  return static_cast<std::uint64_t>(info.available);
}

bool File::Exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

Result<std::string> File::ReadAllText(const fs::path& p) { return ReadWhole<std::string>(p); }

Result<std::vector<std::uint8_t>> File::ReadAllBytes(const fs::path& p) {
  return ReadWhole<std::vector<std::uint8_t>>(p);
}

Status File::WriteAllText(const fs::path& p, std::string_view text) {
  return ReplaceFile(p, text.data(), text.size());
}

Status File::WriteAllBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  return ReplaceFile(p, bytes.data(), bytes.size());
}

Status File::AppendAllText(const fs::path& p, std::string_view text) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return SysError("opening", p, errno);
  Status s = WriteAll(fd, text.data(), text.size(), p);
  if (::close(fd) != 0 && s) s = SysError("closing", p, errno);
  return s;
}

Status File::Delete(const fs::path& p) {
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) return SysError("deleting", p, errno);
  return Ok();
}

Result<std::uint64_t> File::Length(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return SysError("reading the size of", p, errno);
  // stat also gives a size for folders and devices, which is not a content length.
  if (!S_ISREG(st.st_mode)) return Error("'" + p.string() + "' is not a file");
  return static_cast<std::uint64_t>(st.st_size);
}

bool Directory::Exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

Status Directory::CreateDirectory(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) return Error("creating the folder '" + p.string() + "' failed: " + ec.message());
  if (!fs::is_directory(p, ec)) return Error("'" + p.string() + "' exists and is not a folder");
  return Ok();
}

Status Directory::Delete(const fs::path& p, bool recursive) {
  std::error_code ec;
  if (!fs::exists(p, ec)) return Ok();
  if (!fs::is_directory(p, ec)) return Error("'" + p.string() + "' is not a folder");
  // Without recursive, a folder that still has content makes fs::remove fail, and that is reported
  // below.
  if (recursive)
    fs::remove_all(p, ec);
  else
    fs::remove(p, ec);
  if (ec) return Error("deleting the folder '" + p.string() + "' failed: " + ec.message());
  return Ok();
}

Result<std::vector<fs::path>> Directory::GetFiles(const fs::path& p) {
  std::error_code ec;
  std::vector<fs::path> out;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so an entry whose type cannot be read is skipped without ending the
    // listing.
    std::error_code fec;
    if (it->is_regular_file(fec)) out.push_back(it->path());
  }
  if (ec) return Error("listing the folder '" + p.string() + "' failed: " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
