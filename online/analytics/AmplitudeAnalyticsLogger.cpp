/*
 * Builds named events with JSON properties and passes them to one analytics client shared by all
 * instances of the logger. Init registers StartService to run on consent; StartService makes and
 * configures the client, then replays what was held. The Log methods go through Send, which
 * delivers, holds or drops an event depending on that shared state. The counted events also need
 * the injected storage, which they raise before reading.
 */
#include "online/analytics/AmplitudeAnalyticsLogger.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"
#include "online/services/Consent.h"

namespace tickle {

namespace {

using Names = CommonDefinitions::Analytics::Amplitude;
constexpr Log kLog{"AmplitudeAnalyticsLogger"};

struct ServiceState {
  AmplitudeAnalyticsLogger::ClientFactory factory;
  std::shared_ptr<AmplitudeAnalyticsLogger::ServiceClient> client;
  bool initialised = false;
  // Events of this run logged before the policy was accepted; sent once it is, never before.
  std::vector<std::pair<std::string, services::analytics::Json>> held;
};

ServiceState& Service() {
  static ServiceState state;
  return state;
}

using Json = services::analytics::Json;

// An object of (name, value) members in the order given.
Json Properties(std::initializer_list<std::pair<std::string_view, Json>> members) {
  Json out = Json::object();
  for (const auto& [name, value] : members) out[std::string(name)] = value;
  return out;
}

}  // namespace

void AmplitudeAnalyticsLogger::SetServiceClientFactory(ClientFactory factory) {
  Service().factory = std::move(factory);
}

// The pointer is borrowed: the shared state keeps the client alive until ResetServiceClient.
AmplitudeAnalyticsLogger::ServiceClient* AmplitudeAnalyticsLogger::Client() { return Service().client.get(); }

// Held events are discarded as well, and initialised returns to false, so a later Init can start
// the service again.
void AmplitudeAnalyticsLogger::ResetServiceClient() { Service() = ServiceState{}; }

void AmplitudeAnalyticsLogger::Inject(const engine::Resolver& resolver) {
  resolver.Optional(analyticsEventsStorage);
}

void AmplitudeAnalyticsLogger::Init() {
  ServiceState& s = Service();
  if (s.initialised) return;
  // The service starts once the policy is accepted.
  Consent::WhenGiven(StartService);
}

void AmplitudeAnalyticsLogger::StartService() {
  ServiceState& s = Service();
  // Checked again here because several loggers may call Init before consent is given, and each
  // call registers StartService. The first run does the work and the others return.
  if (s.initialised) return;
  // Set before the client is made, so a factory that returns null is not asked again by a later
  // Init. From then on Send neither delivers nor holds events.
  s.initialised = true;
  s.client = s.factory ? s.factory()
                       : std::make_shared<ServiceClient>(
                             services::analytics::MakeFileRecorder(engine::PersistentDataPath()));
  if (!s.client) {
    kLog.Warning("Init failed, cuz there is no product-analytics client: events are dropped!");
    return;
  }
  auto& settings = engine::Settings::Get();
  s.client->SetServerUrl(settings.GetString(kServerUrlSetting));
  s.client->EnableLogging(true);
  s.client->Initialize(settings.GetString(kApiKeySetting));
  // Held events are sent only after the endpoint and key are set, in the order they were logged.
  auto held = std::move(s.held);
  s.held.clear();
  for (auto& [name, properties] : held) s.client->LogEvent(name, properties);
}

// Holds an event only while the service has not started and consent is still missing. With consent
// given but no client, the event is dropped. Held properties are already computed, so a count
// keeps the value it had when the event was logged.
void AmplitudeAnalyticsLogger::Send(std::string_view eventName, Json properties) {
  if (auto* client = Client()) {
    client->LogEvent(std::string(eventName), properties);
  } else if (!Service().initialised && !Consent::Given()) {
    Service().held.emplace_back(std::string(eventName), std::move(properties));
  }
}

void AmplitudeAnalyticsLogger::LogGameStart() {
  // Without counter storage the event is not sent at all, rather than sent without its count.
  if (kLog.Missing("LogGameStart", {{"analyticsEventsStorage", analyticsEventsStorage}})) return;
  // Raised before it is read, so the count includes this start: with an empty
  // AmplitudeEventsStorage the first event carries 1. The counter rises even if Send then holds or
  // drops the event.
  analyticsEventsStorage->AddGameSessionEvent();
  Send(Names::GAME_START, Properties({{countKey, analyticsEventsStorage->GetGameSessionEventsCount()}}));
}

void AmplitudeAnalyticsLogger::LogMainMenu() {
  if (kLog.Missing("LogMainMenu", {{"analyticsEventsStorage", analyticsEventsStorage}})) return;
  analyticsEventsStorage->AddMenuStartedEvent();
  Send(Names::MAIN_MENU, Properties({{countKey, analyticsEventsStorage->GetMenuEventsCount()}}));
}

void AmplitudeAnalyticsLogger::LogGirlScene(std::int32_t episodeNumber) {
  if (kLog.Missing("LogGirlScene", {{"analyticsEventsStorage", analyticsEventsStorage}})) return;
  analyticsEventsStorage->AddGirlSceneStartedEvent(episodeNumber);
  // The count belongs to this episode alone: the third start of episode 2 sends episode number 2
  // and count 3, whatever the other episodes have reached.
  Send(Names::EPISODE_START,
       Properties({{episodeNumberKey, episodeNumber},
                   {countKey, analyticsEventsStorage->GetGirlSceneEventsCount(episodeNumber)}}));
}

// This and the events below use no counter storage, so they work when none is bound.
void AmplitudeAnalyticsLogger::LogLevelStart(const std::string& levelSignature) {
  Send(Names::LEVEL_START, Properties({{levelIdKey, levelSignature}}));
}

void AmplitudeAnalyticsLogger::LogLevelComplete(const std::string& levelSignature, float timeSpent) {
  Send(Names::LEVEL_COMPLETE, Properties({{levelIdKey, levelSignature}, {timeSpentKey, timeSpent}}));
}

void AmplitudeAnalyticsLogger::LogFail(const std::string& levelSignature, float timeSpent) {
  Send(Names::FAIL, Properties({{levelIdKey, levelSignature}, {timeSpentKey, timeSpent}}));
}

void AmplitudeAnalyticsLogger::LogRestart(const std::string& levelSignature) {
  Send(Names::RESTART, Properties({{levelIdKey, levelSignature}}));
}

void AmplitudeAnalyticsLogger::LogSoftSpent(const std::string& type, const std::string& name,
                                            std::int32_t value) {
  Send(Names::SOFT_SPENT, Properties({{typeKey, type}, {nameKey, name}, {valueKey, value}}));
}

// The value is a float here but an integer in LogSoftSpent, under the same key.
void AmplitudeAnalyticsLogger::LogHardSpent(const std::string& type, const std::string& name, float value) {
  Send(Names::HARD_SPENT, Properties({{typeKey, type}, {nameKey, name}, {valueKey, value}}));
}

void AmplitudeAnalyticsLogger::LogRewardShown(const std::string& placement,
                                              const std::string& levelSignature) {
  Send(Names::REWARDED_SHOWN, Properties({{placementKey, placement}, {levelIdKey, levelSignature}}));
}

// The level member is left out entirely, not sent as an empty string.
void AmplitudeAnalyticsLogger::LogRewardShown(const std::string& placement) {
  Send(Names::REWARDED_SHOWN, Properties({{placementKey, placement}}));
}

void AmplitudeAnalyticsLogger::LogRewardStart(const std::string& placement,
                                              const std::string& levelSignature) {
  Send(Names::REWARDED_START, Properties({{placementKey, placement}, {levelIdKey, levelSignature}}));
}

// The button's name travels under typeKey, not nameKey.
void AmplitudeAnalyticsLogger::LogButton(const std::string& buttonName) {
  Send(Names::BUTTON_CLICKED, Properties({{typeKey, buttonName}}));
}

}  // namespace tickle
