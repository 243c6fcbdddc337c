#pragma once
// The product-analytics logger over the process-wide service client. The client is made by the
// first `Init` of the run (from the factory registered with `SetServiceClientFactory`, else over
// the analytics log of the data folder), set to the configured endpoint and key, and then shared
// by every logger of every scene. Events carry their properties in order, integers as JSON
// integers and floats as JSON floats.
//
// Settings: "productAnalytics.serverUrl" (the event endpoint) and "productAnalytics.apiKey".

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/di/Container.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "services/analytics/AnalyticsServices.h"
#include "ui/popups/PopupConfigs.h"

namespace tickle {

// Also the popups' button logger, so their presses reach product analytics.
class AmplitudeAnalyticsLogger : public IAnalyticsLogger,
                                 public IAnalyticsPropertiesSetter,
                                 public IButtonAnalyticsLogger,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  static constexpr std::string_view episodeNumberKey = "episode_number";
  static constexpr std::string_view levelIdKey = "level";
  static constexpr std::string_view typeKey = "type";
  static constexpr std::string_view nameKey = "name";
  static constexpr std::string_view valueKey = "value";
  static constexpr std::string_view placementKey = "placement";
  static constexpr std::string_view countKey = "count";
  static constexpr std::string_view timeSpentKey = "time_spent";

  static constexpr const char* kServerUrlSetting = "productAnalytics.serverUrl";
  static constexpr const char* kApiKeySetting = "productAnalytics.apiKey";

  AmplitudeAnalyticsLogger() = default;
  // `storage` stays the caller's; null means no counter storage.
  explicit AmplitudeAnalyticsLogger(IAnalyticsEventsStorage* storage) : analyticsEventsStorage(storage) {}

  // Takes the scene's counter storage, when one is bound.
  void Inject(const engine::Resolver& resolver) override;
  // Runs `Init`.
  void Initialize() override { Init(); }
  // Makes the process-wide service client, once per run. Starts the service once the policy is accepted (at
  // once when it is); events logged before that are held in memory and sent when it starts.
  void Init();

  void LogGameStart() override;
  void LogMainMenu() override;
  void LogGirlScene(std::int32_t episodeNumber) override;
  void LogLevelStart(const std::string& levelSignature) override;
  void LogLevelComplete(const std::string& levelSignature, float timeSpent) override;
  void LogFail(const std::string& levelSignature, float timeSpent) override;
  void LogRestart(const std::string& levelSignature) override;
  void LogSoftSpent(const std::string& type, const std::string& name, std::int32_t value) override;
  void LogHardSpent(const std::string& type, const std::string& name, float value) override;
  void LogRewardShown(const std::string& placement, const std::string& levelSignature) override;
  void LogRewardShown(const std::string& placement) override;
  void LogRewardStart(const std::string& placement, const std::string& levelSignature) override;
  void LogButton(const std::string& buttonName) override;

  void SetSessionCount(int) override {}
  void SetCurrentSoft(int) override {}
  void SetCurrentHard(int) override {}
  void SetRegDay(const std::string&) override {}
  void SetDaysInGame(const std::string&) override {}

  using ServiceClient = services::analytics::ProductAnalytics;
  using ClientFactory = std::function<std::shared_ptr<ServiceClient>()>;
  // How the service client is made; registered before the first `Init` (tests, tools).
  static void SetServiceClientFactory(ClientFactory factory);
  // The process-wide client; null before the first `Init`.
  static ServiceClient* Client();
  // Forgets the client and the factory, as at process start (tests).
  static void ResetServiceClient();

 private:
  static void StartService();
  void Send(std::string_view eventName, services::analytics::Json properties);

  IAnalyticsEventsStorage* analyticsEventsStorage = nullptr;
};

}  // namespace tickle
