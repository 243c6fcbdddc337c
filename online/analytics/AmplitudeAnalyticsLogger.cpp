#include "online/analytics/AmplitudeAnalyticsLogger.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "engine/platform/Settings.h"

namespace tickle {

namespace {

using Names = CommonDefinitions::Analytics::Amplitude;
constexpr std::string_view kTitle = "AmplitudeAnalyticsLogger";

struct ServiceState {
  AmplitudeAnalyticsLogger::ClientFactory factory;
  std::shared_ptr<IProductAnalyticsClient> client;
  bool initialised = false;
};

ServiceState& Service() {
  static ServiceState state;
  return state;
}

std::string Key(std::string_view key) { return std::string(key); }

}  // namespace

void AmplitudeAnalyticsLogger::SetServiceClientFactory(ClientFactory factory) { Service().factory = std::move(factory); }

IProductAnalyticsClient* AmplitudeAnalyticsLogger::ServiceClient() { return Service().client.get(); }

void AmplitudeAnalyticsLogger::ResetServiceClient() { Service() = ServiceState{}; }

void AmplitudeAnalyticsLogger::Inject(const engine::Resolver& resolver) {
  analyticsEventsStorage = resolver.TryResolve<IAnalyticsEventsStorage>();
}

void AmplitudeAnalyticsLogger::Init() {
  ServiceState& s = Service();
  if (s.initialised) return;
  s.initialised = true;
  if (s.factory) s.client = s.factory();
  if (!s.client) {
    CustomLogger::LogWarning(kTitle, "Init failed, cuz there is no product-analytics client: events are dropped!");
    return;
  }
  auto& settings = engine::Settings::Get();
  s.client->SetServerUrl(settings.GetString(kServerUrlSetting));
  s.client->SetLogging(true);
  s.client->Init(settings.GetString(kApiKeySetting));
}

void AmplitudeAnalyticsLogger::Send(std::string_view eventName, AnalyticsProperties properties) {
  if (auto* client = ServiceClient()) client->LogEvent(std::string(eventName), properties);
}

void AmplitudeAnalyticsLogger::LogGameStart() {
  if (!analyticsEventsStorage) {
    CustomLogger::LogError(kTitle, "LogGameStart failed, cuz 'analyticsEventsStorage' is null!");
    return;
  }
  analyticsEventsStorage->AddGameSessionEvent();
  Send(Names::GAME_START, {{Key(countKey), analyticsEventsStorage->GetGameSessionEventsCount()}});
}

void AmplitudeAnalyticsLogger::LogMainMenu() {
  if (!analyticsEventsStorage) {
    CustomLogger::LogError(kTitle, "LogMainMenu failed, cuz 'analyticsEventsStorage' is null!");
    return;
  }
  analyticsEventsStorage->AddMenuStartedEvent();
  Send(Names::MAIN_MENU, {{Key(countKey), analyticsEventsStorage->GetMenuEventsCount()}});
}

void AmplitudeAnalyticsLogger::LogGirlScene(std::int32_t episodeNumber) {
  if (!analyticsEventsStorage) {
    CustomLogger::LogError(kTitle, "LogGirlScene failed, cuz 'analyticsEventsStorage' is null!");
    return;
  }
  analyticsEventsStorage->AddGirlSceneStartedEvent(episodeNumber);
  Send(Names::EPISODE_START, {{Key(episodeNumberKey), episodeNumber},
                              {Key(countKey), analyticsEventsStorage->GetGirlSceneEventsCount(episodeNumber)}});
}

void AmplitudeAnalyticsLogger::LogLevelStart(const std::string& levelSignature) {
  Send(Names::LEVEL_START, {{Key(levelIdKey), levelSignature}});
}

void AmplitudeAnalyticsLogger::LogLevelComplete(const std::string& levelSignature, float timeSpent) {
  Send(Names::LEVEL_COMPLETE, {{Key(levelIdKey), levelSignature}, {Key(timeSpentKey), timeSpent}});
}

void AmplitudeAnalyticsLogger::LogFail(const std::string& levelSignature, float timeSpent) {
  Send(Names::FAIL, {{Key(levelIdKey), levelSignature}, {Key(timeSpentKey), timeSpent}});
}

void AmplitudeAnalyticsLogger::LogRestart(const std::string& levelSignature) {
  Send(Names::RESTART, {{Key(levelIdKey), levelSignature}});
}

void AmplitudeAnalyticsLogger::LogSoftSpent(const std::string& type, const std::string& name, std::int32_t value) {
  Send(Names::SOFT_SPENT, {{Key(typeKey), type}, {Key(nameKey), name}, {Key(valueKey), value}});
}

void AmplitudeAnalyticsLogger::LogHardSpent(const std::string& type, const std::string& name, float value) {
  Send(Names::HARD_SPENT, {{Key(typeKey), type}, {Key(nameKey), name}, {Key(valueKey), value}});
}

void AmplitudeAnalyticsLogger::LogRewardShown(const std::string& placement, const std::string& levelSignature) {
  Send(Names::REWARDED_SHOWN, {{Key(placementKey), placement}, {Key(levelIdKey), levelSignature}});
}

void AmplitudeAnalyticsLogger::LogRewardShown(const std::string& placement) {
  Send(Names::REWARDED_SHOWN, {{Key(placementKey), placement}});
}

void AmplitudeAnalyticsLogger::LogRewardStart(const std::string& placement, const std::string& levelSignature) {
  Send(Names::REWARDED_START, {{Key(placementKey), placement}, {Key(levelIdKey), levelSignature}});
}

void AmplitudeAnalyticsLogger::LogButton(const std::string& buttonName) {
  Send(Names::BUTTON_CLICKED, {{Key(typeKey), buttonName}});
}

}  // namespace tickle
