#pragma once
// What the analytics stand-ins were asked, kept in order: in memory for tests, and appended as
// JSON lines to a file in the data folder for people to read. A file that cannot be written is
// reported once and the calls are still kept in memory.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace services::analytics {

using Json = nlohmann::ordered_json;

// The file name of the analytics log in the data folder.
inline constexpr const char* kAnalyticsLogFileName = "AnalyticsEvents.jsonl";

struct RecordedCall {
  std::string service;  // "product", "attribution", "social", "crash", "push"
  std::string call;     // "logEvent", "sendEvent", "logAppEvent", ...
  std::string name;     // the event's name, when the call has one
  Json properties;      // an object, members in the order given
};

class CallRecorder {
 public:
  // Memory only.
  CallRecorder() = default;
  // Also appends every call to `file`.
  explicit CallRecorder(std::filesystem::path file) : file_(std::move(file)) {}

  // Any thread.
  void Record(std::string service, std::string call, std::string name, Json properties = Json::object());
  std::vector<RecordedCall> Calls() const;
  std::vector<RecordedCall> CallsOf(const std::string& service) const;
  void Clear();
  const std::filesystem::path& File() const { return file_; }

 private:
  mutable std::mutex mutex_;
  std::filesystem::path file_;
  bool fileFailed_ = false;
  std::vector<RecordedCall> calls_;
};

}  // namespace services::analytics
