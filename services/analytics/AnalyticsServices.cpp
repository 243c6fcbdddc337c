/*
 * Turns analytics calls into entries of a shared CallRecorder, so services given the same recorder
 * share one ordered list. Most methods record and return. The initialisations of social events and
 * crash reporting, and the push token request, record first and then post their completion to the
 * object's own FrameQueue, which sets the state and runs the caller's callback.
 */
#include "services/analytics/AnalyticsServices.h"

#include "engine/platform/Settings.h"

namespace services::analytics {

// Each frame count passes the struct's own initial value along as the second argument, so the
// defaults 1 and -1 are written only in the header.
AnalyticsConfig AnalyticsConfig::FromSettings() {
  auto& s = engine::Settings::Get();
  AnalyticsConfig c;
  c.socialInitFrames = static_cast<int>(s.GetInt("analytics.socialInitFrames", c.socialInitFrames));
  c.crashInitFrames = static_cast<int>(s.GetInt("analytics.crashInitFrames", c.crashInitFrames));
  c.pushToken = s.GetString("push.token");
  return c;
}

std::shared_ptr<CallRecorder> MakeFileRecorder(const std::filesystem::path& dataDir) {
  return std::make_shared<CallRecorder>(dataDir / kAnalyticsLogFileName);
}

void ProductAnalytics::SetServerUrl(const std::string& url) {
  recorder_->Record("product", "setServerUrl", "", Json{{"url", url}});
}

void ProductAnalytics::EnableLogging(bool on) {
  recorder_->Record("product", "enableLogging", "", Json{{"on", on}});
}

// Unlike the social and crash services, this one counts as initialised at once, even with an empty
// key; the record shows only whether a key was given.
void ProductAnalytics::Initialize(const std::string& apiKey) {
  initialized_ = true;
  recorder_->Record("product", "initialize", "", Json{{"apiKeySet", !apiKey.empty()}});
}

// Anything but an object, such as null or an array, is recorded as an empty object, so the
// recorded properties keep one shape.
void ProductAnalytics::LogEvent(const std::string& name, const Json& properties) {
  recorder_->Record("product", "logEvent", name, properties.is_object() ? properties : Json::object());
}

void Attribution::SendEvent(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& values) {
  // A name that occurs twice keeps its first position and takes the last value.
  Json props = Json::object();
  for (auto& [k, v] : values) props[k] = v;
  recorder_->Record("attribution", "sendEvent", name, std::move(props));
}

SocialAppEvents::SocialAppEvents(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config)
    : recorder_(std::move(recorder)), config_(std::move(config)) {}

void SocialAppEvents::Init(std::function<void()> onInitialized) {
  recorder_->Record("social", "init", "");
  // A negative count leaves the request on record, but the flag stays false and the callback is
  // dropped.
  if (config_.socialInitFrames < 0) return;
  queue_.Post(
      [this, onInitialized = std::move(onInitialized)] {
        // The flag is set before the callback runs, so the callback already sees IsInitialized()
        // as true.
        initialized_ = true;
        if (onInitialized) onInitialized();
      },
      config_.socialInitFrames);
}

void SocialAppEvents::ActivateApp() { recorder_->Record("social", "activateApp", ""); }

void SocialAppEvents::SetAutoLogAppEventsEnabled(bool on) {
  recorder_->Record("social", "setAutoLogAppEventsEnabled", "", Json{{"on", on}});
}

void SocialAppEvents::SetAdvertiserIdCollectionEnabled(bool on) {
  recorder_->Record("social", "setAdvertiserIdCollectionEnabled", "", Json{{"on", on}});
}

void SocialAppEvents::LogAppEvent(const std::string& name) {
  recorder_->Record("social", "logAppEvent", name);
}

void SocialAppEvents::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                  const Json& parameters) {
  Json props = Json::object();
  // The key is left out when there is no value, which keeps "no value" distinct from a value of 0.
  if (valueToSum) props["valueToSum"] = *valueToSum;
  props["parameters"] = parameters.is_object() ? parameters : Json::object();
  recorder_->Record("social", "logAppEvent", name, std::move(props));
}

CrashReporting::CrashReporting(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config)
    : recorder_(std::move(recorder)), config_(std::move(config)) {}

void CrashReporting::Initialize(std::function<void()> onInitialized) {
  recorder_->Record("crash", "initialize", "");
  // With the default of -1 the method ends here: the call is recorded and nothing completes.
  if (config_.crashInitFrames < 0) return;
  queue_.Post(
      [this, onInitialized = std::move(onInitialized)] {
        initialized_ = true;
        if (onInitialized) onInitialized();
      },
      config_.crashInitFrames);
}

void CrashReporting::Log(const std::string& message) {
  recorder_->Record("crash", "log", "", Json{{"message", message}});
}

PushService::PushService(std::shared_ptr<CallRecorder> recorder, AnalyticsConfig config)
    : recorder_(std::move(recorder)), config_(std::move(config)) {}

void PushService::RequestToken(std::function<void(const std::string&)> onToken) {
  recorder_->Record("push", "requestToken", "");
  if (config_.pushToken.empty()) return;
  queue_.Post([this, onToken = std::move(onToken)] {
    // Token() is empty until this runs. The token is stored before the callback, and the record
    // notes its arrival without its text.
    token_ = config_.pushToken;
    recorder_->Record("push", "tokenReceived", "");
    if (onToken) onToken(token_);
  });
}

}  // namespace services::analytics
