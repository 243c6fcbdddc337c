#pragma once
// A temporary folder removed with everything in it when the object ends.

#include <filesystem>
#include <string>

namespace engine::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

// Whole content of a file ("" when missing).
std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& content);
// The source tree's resources/ folder.
std::filesystem::path ResourcesDir();
// The source tree's root.
std::filesystem::path SourceDir();

}  // namespace engine::testing
