#pragma once
// Fetches the game configuration document from the content server at every switch to the girl
// scene or a game scene, and keeps the parsed record. A loadable module of the loading screen.
//
// The request is a form POST of "PassForLog" (the access code, never logged) and "testerNumber"
// (sent even when empty). It repeats until a document parses: 1 s after a transport error or
// an empty body; after a body that does not parse, with a growing pause (0.5 s, doubling, at
// most 16 s). Only one request is in flight: asking again while one runs replaces the callbacks,
// and the completion runs once for each successful parse. A download that has not parsed within
// `GiveUpAfterSeconds` of real time (by default as long as the backend retry runner can take)
// is given up: the request stops and the failure callback runs once, with
// "GameConfigurationDownloadFailed". Requests end with the resolver (the scene's).
// Log title "ServerConfigurationResolver".

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/loadable/ILoadable.h"
#include "delivery/config/GameConfigurationData.h"
#include "delivery/configuration/IServerConfigurationResolver.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

struct ConfigurationRequestConfig {
  std::string SiteUrl;  // the content server's base address + "/1temp1/main.php"
  std::string CodeParameterName = "PassForLog";
  std::string CodeParameterValue;
  std::function<void()> OnLoadComplete;
  std::string TesterIdParameterName;
  std::string TesterIdParameterValue;
  // Real time after which a download that has not parsed is given up; 0 or less: never.
  double GiveUpAfterSeconds = 0;
};

// The message key of a configuration that could not be had.
struct ConfigurationErrorKeys {
  static constexpr const char* DownloadFailed = "GameConfigurationDownloadFailed";
};

class ServerConfigurationResolver : public engine::Object,
                                    public ILoadable,
                                    public IServerConfigurationResolver {
 public:
  static constexpr double kRetrySeconds = 1.0;
  static constexpr double kFirstParseRetrySeconds = 0.5;
  static constexpr double kMaxParseRetrySeconds = 16.0;

  explicit ServerConfigurationResolver(ConfigurationRequestConfig config);
  ~ServerConfigurationResolver() override;

  // A download whose completion is `onLoadComplete` (a download given up only stops).
  void UpdateConfigData(std::function<void()> onLoadComplete);
  void UpdateConfigData(std::function<void()> onLoadComplete,
                        std::function<void(const std::string& errorKey)> onLoadFailed) override;
  void LoadConfiguration();
  // The last parsed document; null before the first success and after a body that did not parse.
  const GameConfigurationData* GetConfiguration() const override {
    return gameConfigurationSettings ? &*gameConfigurationSettings : nullptr;
  }
  float GetLoadProgress() override { return loadProgress; }
  std::string GetModuleName() override { return "ServerConfigurationResolver"; }
  bool IsLoading() const { return routine_.Running(); }

 private:
  engine::Routine LoadConfigurationFileFromServer();
  engine::Routine GiveUpLater();

  ConfigurationRequestConfig config;
  std::optional<GameConfigurationData> gameConfigurationSettings;
  std::function<void()> OnLoadComplete;
  std::function<void(const std::string&)> onLoadFailed_;
  float loadProgress = 0;
  engine::RoutineHandle routine_, giveUp_;
};

// Binds ServerConfigurationResolver as a single instance made with this run's request.
class ServerConfigurationResolverInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
  // The request of this run's settings and tester id, given up as late as the retry runner's
  // worst case.
  static ConfigurationRequestConfig MakeRequestConfig();
};

}  // namespace tickle
