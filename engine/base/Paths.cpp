/*
 * Finds the resources folder afresh on each call, trying the candidates in a fixed order and
 * caching nothing, so a changed override or environment variable takes effect at the next call.
 */
#include "engine/base/Paths.h"

#include <unistd.h>

#include <cstdlib>

#ifndef TICKLE_SOURCE_RESOURCES
#define TICKLE_SOURCE_RESOURCES ""
#endif

namespace engine {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}

std::filesystem::path ExecutableDir() {
  char buf[4096];
  // readlink adds no terminator, so one byte is kept back for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path();
}
}  // namespace

std::filesystem::path ResourcesDir() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("TICKLE_RESOURCES"); env && *env) return env;
  // The error_code overloads report failure without throwing.
  std::error_code ec;
  std::filesystem::path source = TICKLE_SOURCE_RESOURCES;
  if (!source.empty() && std::filesystem::is_directory(source, ec)) return source;
  auto beside = ExecutableDir() / ".." / "resources";
  if (std::filesystem::is_directory(beside, ec)) return std::filesystem::weakly_canonical(beside, ec);
  return "resources";
}

void SetResourcesDir(const std::filesystem::path& dir) { Override() = dir; }

}  // namespace engine
