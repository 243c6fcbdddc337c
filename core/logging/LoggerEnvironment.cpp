/*
 * Answers the logger's questions about the platform by forwarding to the engine, so the logger
 * sees only plain values and the `Upload` interface. An upload starts in `PostLogForm` and is then
 * polled through the returned object, which shares ownership of the request.
 */
#include "core/logging/LoggerEnvironment.h"

#include "core/definitions/WebRequestsGeneral.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"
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
  // Zero and negative settings give the fallback. Casting a negative number directly would wrap to
  // a huge unsigned limit.
  return v > 0 ? static_cast<std::uintmax_t>(v) : fallback;
}

namespace {
class HttpUpload final : public Upload {
 public:
  explicit HttpUpload(std::shared_ptr<engine::HttpRequest> request) : request_(std::move(request)) {}
  bool IsDone() const override { return request_->isDone(); }
  // Anything but success counts as failure, so the answer is meaningful only once `IsDone` is
  // true.
  bool Failed() const override { return request_->result() != engine::HttpResult::Success; }

 private:
  std::shared_ptr<engine::HttpRequest> request_;
};
}  // namespace

std::shared_ptr<Upload> PostLogForm(std::vector<std::pair<std::string, std::string>> fields) {
  // Checked before the request is made, so without a base address nothing is sent.
  if (engine::Settings::Get().GetString(WebRequestsGeneral::kBaseUrlSetting).empty()) return nullptr;
  return std::make_shared<HttpUpload>(engine::Net().PostForm(WebRequestsGeneral::SERVER_URL(), fields));
}

std::string ContentServerAccessCode() { return WebRequestsGeneral::SECRET_KEY_PARAM_VALUE(); }

}  // namespace tickle::logger_env
