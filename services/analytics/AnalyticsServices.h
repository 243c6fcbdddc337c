#pragma once
// The outside analytics services, stood in for. Each records every call with its properties in
// order through a CallRecorder, and does nothing else:
// - product analytics: named events with an ordered property map (integers, floats, texts);
// - attribution: named events with text values;
// - social app events: initialisation, app activation and app events with or without a value
//   to sum and parameters;
// - crash reporting: an initialisation that finishes after some frames, or never;
// - push: the device's push token, delivered on a later frame when one is configured.
// Completions run on the frame-loop thread in a later frame than the call.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/CallRecorder.h"
#include "services/common/FrameQueue.h"

namespace services::analytics {

struct AnalyticsConfig {
  int socialInitFrames = 1;  // frames until the social service is initialised; -1 never
  int crashInitFrames = -1;  // frames until crash reporting is initialised; -1 never
  std::string pushToken;     // the device's push token; empty: none is ever delivered

  // The settings "analytics.socialInitFrames", "analytics.crashInitFrames" and "push.token".
  static AnalyticsConfig FromSettings();
};

// The recorder of the data folder's analytics log (kAnalyticsLogFileName in `dataDir`).
std::shared_ptr<CallRecorder> MakeFileRecorder(const std::filesystem::path& dataDir);

class ProductAnalytics {
 public:
  explicit ProductAnalytics(std::shared_ptr<CallRecorder> recorder) : recorder_(std::move(recorder)) {}
  void SetServerUrl(const std::string& url);
  void EnableLogging(bool on);
  void Initialize(const std::string& apiKey);  // the key itself is not recorded
  bool IsInitialized() const { return initialized_; }
  // `properties` is an object; its members keep their order and JSON types.
  void LogEvent(const std::string& name, const Json& properties = Json::object());

 private:
  std::shared_ptr<CallRecorder> recorder_;
  bool initialized_ = false;
};

class Attribution {
 public:
  explicit Attribution(std::shared_ptr<CallRecorder> recorder) : recorder_(std::move(recorder)) {}
  void SendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values);

 private:
  std::shared_ptr<CallRecorder> recorder_;
};

class SocialAppEvents {
 public:
  SocialAppEvents(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config);
  bool IsInitialized() const { return initialized_; }
  // `onInitialized` runs when the initialisation finishes, which may be never.
  void Init(std::function<void()> onInitialized);
  void ActivateApp();
  void SetAutoLogAppEventsEnabled(bool on);
  void SetAdvertiserIdCollectionEnabled(bool on);
  void LogAppEvent(const std::string& name);
  void LogAppEvent(const std::string& name, std::optional<double> valueToSum, const Json& parameters);

 private:
  std::shared_ptr<CallRecorder> recorder_;
  AnalyticsConfig config_;
  bool initialized_ = false;
  FrameQueue queue_;
};

class CrashReporting {
 public:
  CrashReporting(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config);
  bool IsInitialized() const { return initialized_; }
  void Initialize(std::function<void()> onInitialized = nullptr);
  void Log(const std::string& message);

 private:
  std::shared_ptr<CallRecorder> recorder_;
  AnalyticsConfig config_;
  bool initialized_ = false;
  FrameQueue queue_;
};

class PushService {
 public:
  PushService(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config);
  // `onToken` receives the token on a later frame; with no token configured it never runs.
  void RequestToken(std::function<void(const std::string&)> onToken);
  const std::string& Token() const { return token_; }

 private:
  std::shared_ptr<CallRecorder> recorder_;
  AnalyticsConfig config_;
  std::string token_;
  FrameQueue queue_;
};

}  // namespace services::analytics
