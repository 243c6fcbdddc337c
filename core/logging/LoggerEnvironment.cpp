#include "core/logging/LoggerEnvironment.h"

#include "engine/crypto/Crypto.h"

namespace tickle::logger_env {

// Stand-ins until the platform layer's storage, facts, settings and network are wired in.
namespace {
std::filesystem::path& Folder() {
  static std::filesystem::path folder = std::filesystem::temp_directory_path() / "tickle";
  return folder;
}
}  // namespace

void SetPersistentDataFolder(const std::filesystem::path& p) { Folder() = p; }
std::filesystem::path PersistentDataFolder() { return Folder(); }

DeviceFacts Facts() { return {"1.0", 1, "tickle", 33, "Linux", true, true}; }

std::string NewSessionId() { return engine::crypto::NewGuid(); }

std::uintmax_t MaxLogFileBytes(std::uintmax_t fallback) { return fallback; }

std::shared_ptr<Upload> PostLogForm(std::vector<std::pair<std::string, std::string>>) { return nullptr; }

std::string ContentServerAccessCode() { return {}; }

}  // namespace tickle::logger_env
