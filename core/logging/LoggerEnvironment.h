#pragma once
// What the logger needs of the platform: the persistent data folder, the facts its session
// marker names, settings, and the log upload.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tickle::logger_env {

std::filesystem::path PersistentDataFolder();

struct DeviceFacts {
  std::string versionName;
  long long versionCode = 0;
  std::string packageName;
  int sdkLevel = 0;
  std::string deviceModel;
  bool externalStorageRead = false;
  bool externalStorageWrite = false;
};
DeviceFacts Facts();

// A new session id: a random GUID in its 36-character form.
std::string NewSessionId();

inline constexpr const char* kMaxLogFileBytesSetting = "log.maxFileBytes";
// The size limit of "Log.txt" in bytes (the setting, when it is a positive number).
std::uintmax_t MaxLogFileBytes(std::uintmax_t fallback);

// A form POST in flight, polled once per frame.
class Upload {
 public:
  virtual ~Upload() = default;
  virtual bool IsDone() const = 0;
  // True when it ended with a network or an HTTP error.
  virtual bool Failed() const = 0;
};
// Posts the fields, in order, to the content server's "/1temp1/main.php". Null when the post
// cannot even start (no server address set): the caller treats that as a failed upload.
std::shared_ptr<Upload> PostLogForm(std::vector<std::pair<std::string, std::string>> fields);
// The content server's access code, sent as "PassForLog".
std::string ContentServerAccessCode();

}  // namespace tickle::logger_env
