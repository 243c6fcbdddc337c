/*
 * Keeps recorded calls in memory and, when a file is set, appends each as one JSON line. One mutex
 * covers both, so file and memory have the same order.
 */
#include "services/analytics/CallRecorder.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/base/Debug.h"

namespace services::analytics {

namespace {
// The stamp has whole seconds, so lines of the same second are told apart only by their order.
std::string UtcStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
}  // namespace

void CallRecorder::Record(std::string service, std::string call, std::string name, Json properties) {
  std::lock_guard lock(mutex_);
  if (!file_.empty() && !fileFailed_) {
    Json line = Json::object();
    line["time"] = UtcStamp();
    line["service"] = service;
    line["call"] = call;
    if (!name.empty()) line["name"] = name;
    line["properties"] = properties;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    // Invalid UTF-8 is replaced, because the default handler of dump would throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
    if (!out) {
      // After the first failure the file is not tried again.
      fileFailed_ = true;
      engine::Debug::LogWarning("Analytics stand-in: cannot append to " + file_.string() +
                                "; calls are kept in memory only");
    }
  }
  // The strings are moved only here, after the file line has used them.
  calls_.push_back(RecordedCall{std::move(service), std::move(call), std::move(name), std::move(properties)});
}

std::vector<RecordedCall> CallRecorder::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<RecordedCall> CallRecorder::CallsOf(const std::string& service) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedCall> out;
  for (auto& c : calls_)
    if (c.service == service) out.push_back(c);
  return out;
}

// Empties memory only; the file and its failure flag stay as they are.
void CallRecorder::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace services::analytics
