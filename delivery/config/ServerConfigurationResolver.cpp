/*
 * Downloads the configuration with two routines that end each other: a loop that posts, waits and
 * parses until a document is accepted, and a timer that stops the loop at the time limit. A
 * successful parse stops the timer in turn. The callbacks are kept in members and read only when
 * an outcome is reached, which is how a later call can replace them while a request is in flight.
 * The installer builds the request parameters and binds the resolver.
 */
#include "delivery/config/ServerConfigurationResolver.h"

#include <algorithm>

#include "core/config/CustomJsonParser.h"
#include "core/definitions/WebRequestsGeneral.h"
#include "core/logging/Log.h"
#include "core/records/TesterIdSelector.h"
#include "core/retry/AutoRepeater.h"
#include "engine/net/Http.h"

namespace tickle {

namespace {
constexpr Log kLog{"ServerConfigurationResolver"};

// Lives for one pass of the download loop. When the routine is stopped in the middle of a
// transfer, its locals are destroyed and the request is cancelled here; a finished request is left
// alone.
struct RequestGuard {
  std::shared_ptr<engine::HttpRequest> request;
  ~RequestGuard() {
    if (request && !request->isDone()) request->Cancel();
  }
};
}  // namespace

// The parameter hides the member of the same name and has already been moved from when
// OnLoadComplete is set, hence this->config. It relies on config being declared before
// OnLoadComplete.
ServerConfigurationResolver::ServerConfigurationResolver(ConfigurationRequestConfig config)
    : config(std::move(config)), OnLoadComplete(this->config.OnLoadComplete) {}

ServerConfigurationResolver::~ServerConfigurationResolver() { StopRoutine(routine_); }

void ServerConfigurationResolver::UpdateConfigData(std::function<void()> onLoadComplete) {
  UpdateConfigData(std::move(onLoadComplete), {});
}

void ServerConfigurationResolver::UpdateConfigData(std::function<void()> onLoadComplete,
                                                   std::function<void(const std::string&)> onLoadFailed) {
  OnLoadComplete = std::move(onLoadComplete);
  onLoadFailed_ = std::move(onLoadFailed);
  LoadConfiguration();
}

void ServerConfigurationResolver::LoadConfiguration() {
  loadProgress = 0;
  kLog.Message("LoadConfiguration loading configuration file from server");
  // The request in flight serves this call too: its parse runs the current callback.
  if (routine_.Running()) return;
  routine_ = StartRoutine(LoadConfigurationFileFromServer());
  // Reached only when a new download starts. A call that joins a running one returned above, so it
  // gets what is left of the earlier time limit, not a fresh one.
  StopRoutine(giveUp_);
  if (config.GiveUpAfterSeconds > 0) giveUp_ = StartRoutine(GiveUpLater());
}

engine::Routine ServerConfigurationResolver::GiveUpLater() {
  co_await engine::WaitForSecondsRealtime(config.GiveUpAfterSeconds);
  if (!routine_.Running()) co_return;
  // Stopping the routine cancels its request.
  StopRoutine(routine_);
  kLog.Error("LoadConfigurationFileFromServer gave up after {0} seconds without a document!",
             config.GiveUpAfterSeconds);
  // Taken out of the member before the call, so the callback can start another download with its
  // own failure callback and that one is not wiped afterwards.
  auto failed = std::move(onLoadFailed_);
  onLoadFailed_ = nullptr;
  if (failed) failed(ConfigurationErrorKeys::DownloadFailed);
}

engine::Routine ServerConfigurationResolver::LoadConfigurationFileFromServer() {
  double parsePause = kFirstParseRetrySeconds;
  for (;;) {
    // Each pass begins a frame later, so neither the request nor an outcome falls inside the call
    // that started the load.
    co_await engine::NextFrame();
    kLog.Message("LoadConfigurationFileFromServer started with:");
    RequestGuard guard{engine::Net().PostForm(
        config.SiteUrl, {{config.CodeParameterName, config.CodeParameterValue},
                         {config.TesterIdParameterName, config.TesterIdParameterValue}})};
    auto& request = *guard.request;
    if (request.isDone() && request.result() != engine::HttpResult::Success) {
      kLog.Message("LoadConfigurationFileFromServer downloaded data is failed. Retrying to download data...");
      co_await engine::WaitForSecondsRealtime(kRetrySeconds);
      continue;
    }
    while (!request.isDone()) {
      loadProgress = request.downloadProgress();
      co_await engine::NextFrame();
    }
    if (request.result() != engine::HttpResult::Success) {
      kLog.Message("LoadConfigurationFileFromServer download error. Error: {0}", request.error());
      co_await engine::WaitForSecondsRealtime(kRetrySeconds);
      continue;
    }
    if (request.text().empty()) {
      kLog.Message("LoadConfigurationFileFromServer downloaded data is empty. Retrying to download data...");
      co_await engine::WaitForSecondsRealtime(kRetrySeconds);
      continue;
    }
    loadProgress = 1;
    kLog.Message("LoadConfigurationFileFromServer data recieved!");
    if (CustomJsonParser::ParseJson(request.text(), gameConfigurationSettings)) {
      StopRoutine(giveUp_);
      if (OnLoadComplete) {
        // A copy is called because the callback may assign OnLoadComplete anew through
        // UpdateConfigData, which would destroy the function while it runs.
        auto callback = OnLoadComplete;
        callback();
      }
      co_return;
    }
    kLog.Error("LoadConfigurationFileFromServer json parse error. Retrying...");
    // A server that keeps answering garbage is asked less and less often.
    co_await engine::WaitForSecondsRealtime(parsePause);
    // Doubled after the wait, so refused bodies wait 0.5, 1, 2, 4, 8 and then 16 seconds each.
    // Transport errors and empty bodies neither raise nor reset this pause.
    parsePause = std::min(parsePause * 2, kMaxParseRetrySeconds);
  }
}

ConfigurationRequestConfig ServerConfigurationResolverInstaller::MakeRequestConfig() {
  ConfigurationRequestConfig config;
  config.SiteUrl = WebRequestsGeneral::SERVER_URL();
  config.CodeParameterName = std::string(WebRequestsGeneral::SECRET_KEY_PARAM_NAME);
  config.CodeParameterValue = WebRequestsGeneral::SECRET_KEY_PARAM_VALUE();
  config.TesterIdParameterName = std::string(WebRequestsGeneral::TESTER_ID_PARAM_NAME);
  config.TesterIdParameterValue = TesterIdSelector::TesterId;
  config.GiveUpAfterSeconds = AutoRepeaterConfig{}.WorstCaseSeconds();
  return config;
}

void ServerConfigurationResolverInstaller::InstallBindings(engine::Container& container) {
  container.Bind<ServerConfigurationResolver, IServerConfigurationResolver>()
      .FromMethod([](const engine::Resolver&) {
        // The request is built inside the factory, so the settings and tester id are read when the
        // container calls it, not when the binding is declared.
        return std::make_unique<ServerConfigurationResolver>(MakeRequestConfig());
      })
      .AsSingle();
}

}  // namespace tickle
