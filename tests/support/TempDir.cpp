/*
 * Gives tests a scratch folder that lives as long as its TempDir object, plus helpers to read and
 * write whole files and to locate the source tree. The process id and a random number make up the
 * folder's name.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::testing {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto p = base / ("tickle-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::error_code ec;
    // True only when the folder was newly made, so a name already taken leads to another draw, not
    // a shared folder.
    if (std::filesystem::create_directories(p, ec)) {
      path_ = p;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& content) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

std::filesystem::path ResourcesDir() {
  // The environment variable wins over the path compiled in.
  if (const char* env = std::getenv("TICKLE_RESOURCES")) return env;
  return std::filesystem::path(TICKLE_SOURCE_DIR) / "resources";
}

std::filesystem::path SourceDir() { return TICKLE_SOURCE_DIR; }

}  // namespace engine::testing
