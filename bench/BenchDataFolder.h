#pragma once
// A data folder of a benchmark's own for the game it runs: empty when made, removed with it.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tickle::bench {

class BenchDataFolder {
 public:
  // In the temporary folder, named after the benchmark (`name`) and the process.
  explicit BenchDataFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("tickle-bench-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
  }
  ~BenchDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchDataFolder(const BenchDataFolder&) = delete;
  BenchDataFolder& operator=(const BenchDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tickle::bench
