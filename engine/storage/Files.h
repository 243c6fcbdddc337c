#pragma once
// The persistent data folder and the file helpers the game uses in it.
//
// The folder is process-wide: the app sets it from --data-dir; otherwise it is
// $XDG_DATA_HOME/tickle, else ~/.local/share/tickle. Nothing is created until something is
// written. Every helper reports failures (missing file, permission, full disk) as an error value
// with the path and the system's reason; none throws.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Result.h"

namespace engine {

// The persistent data folder (absolute).
std::filesystem::path PersistentDataPath();
// Sets the folder; an empty path restores the default.
void SetPersistentDataPath(const std::filesystem::path& dir);
// $XDG_DATA_HOME/tickle when XDG_DATA_HOME is an absolute path, else ~/.local/share/tickle.
std::filesystem::path DefaultPersistentDataPath();

// Bytes available to this user on the file system of the data folder (of its nearest existing
// ancestor when the folder does not exist yet).
Result<std::uint64_t> FreeSpaceBytes();
Result<std::uint64_t> FreeSpaceBytes(const std::filesystem::path& anyPathOnTheFileSystem);

// Letters, digits, "_" and "-", 1 to 128 of them: a name that can become a file name in a
// folder of ours without leaving it or naming anything special.
bool IsPlainName(std::string_view name);

class File {
 public:
  static bool Exists(const std::filesystem::path& p);
  static Result<std::string> ReadAllText(const std::filesystem::path& p);
  static Result<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& p);
  // Replaces the file's content as a whole: the new content is written beside it and renamed
  // over it, so a failure (or a crash) leaves either the old or the new content, never a mix.
  static Status WriteAllText(const std::filesystem::path& p, std::string_view text);
  static Status WriteAllBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes);
  // Appends, creating the file when missing.
  static Status AppendAllText(const std::filesystem::path& p, std::string_view text);
  // Deleting a missing file is not an error.
  static Status Delete(const std::filesystem::path& p);
  static Result<std::uint64_t> Length(const std::filesystem::path& p);
};

class Directory {
 public:
  static bool Exists(const std::filesystem::path& p);
  // Creates the folder and its missing parents; an existing folder is not an error.
  static Status CreateDirectory(const std::filesystem::path& p);
  // Removes the folder; with `recursive` its content too. A missing folder is not an error.
  static Status Delete(const std::filesystem::path& p, bool recursive = false);
  // Regular files directly in the folder, sorted by name.
  static Result<std::vector<std::filesystem::path>> GetFiles(const std::filesystem::path& p);
};

}  // namespace engine
