#include "core/logging/LoggerEnvironment.h"

#include "core/definitions/WebRequestsGeneral.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/Files.h"

namespace tickle::logger_env {

std::filesystem::path PersistentDataFolder() { return engine::PersistentDataPath(); }

DeviceFacts Facts() {
  using engine::SystemInfo;
  DeviceFacts f;
  f.versionName = SystemInfo::versionName();
  f.versionCode = SystemInfo::versionCode();
  f.packageName = SystemInfo::packageName();
  f.sdkLevel = SystemInfo::sdkLevel();
  f.deviceModel = SystemInfo::deviceModel();
  f.externalStorageRead = SystemInfo::HasStoragePermission(engine::StorageAccess::Read);
  f.externalStorageWrite = SystemInfo::HasStoragePermission(engine::StorageAccess::Write);
  return f;
}

std::string NewSessionId() { return engine::crypto::NewGuid(); }

std::uintmax_t MaxLogFileBytes(std::uintmax_t fallback) {
  long long v = engine::Settings::Get().GetInt(kMaxLogFileBytesSetting, static_cast<long long>(fallback));
  return v > 0 ? static_cast<std::uintmax_t>(v) : fallback;
}

std::shared_ptr<Upload> PostLogForm(std::vector<std::pair<std::string, std::string>>) { return nullptr; }

std::string ContentServerAccessCode() { return WebRequestsGeneral::SECRET_KEY_PARAM_VALUE(); }

}  // namespace tickle::logger_env
