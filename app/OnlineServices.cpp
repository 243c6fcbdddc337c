/*
 * Picks a backend transport from the settings, wraps it in a client, and installs that client and
 * the other services through the static setters of PlayfabClientLibrary and ServiceClients. Both
 * steps that can fail come before the first setter, so an error return leaves those holders as
 * they were. Tear-down clears the same holders and then the sign-in state kept by PlayfabManager.
 */
#include "app/OnlineServices.h"

#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/ServiceClients.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/InProcessTransport.h"

namespace tickle {

namespace backend = services::backend;
namespace analytics = services::analytics;

engine::Result<void> SetUpOnlineServices(const std::filesystem::path& dataDir) {
  auto& settings = engine::Settings::Get();
  std::shared_ptr<backend::ITransport> transport;
  // With no setting the embedded backend is used; a value other than "inprocess" leaves the choice
  // to MakeTransportFromSettings.
  if (settings.GetString("backend.transport", "inprocess") != "inprocess") {
    auto made = backend::MakeTransportFromSettings(dataDir);
    if (!made) return engine::Error(made.error());
    transport = *made;
  } else {
    auto config = backend::BackendConfigFromSettings(dataDir);
    if (!config) return engine::Error(config.error());
    // The embedded backend is this build's own: unless told otherwise it serves this version.
    if (!settings.Has("backend.gameVersion"))
      config->gameVersion =
          std::to_string(engine::SystemInfo::versionCode()) + " (" + engine::SystemInfo::versionName() + ")";
    std::string error;
    // Open reports failure by a null pointer with the reason in `error`, so the pointer is tested
    // before a transport is built on it.
    std::shared_ptr<backend::BackendService> service(
        backend::BackendService::Open(std::move(*config), &error));
    if (!service) return engine::Error("the backend cannot open its database: " + error);
    transport = std::make_shared<backend::InProcessTransport>(service);
  }
  PlayfabClientLibrary::Set(
      std::make_shared<backend::BackendClient>(transport, backend::ClientConfigFromSettings()));

  ServiceClients::SetGoogleSignIn(std::make_shared<services::signin::GoogleSignIn>());
  ServiceClients::SetAds(std::make_shared<services::ads::AdService>());
  // One recorder is shared by the four services below, so what they record goes through the same
  // object.
  auto recorder = analytics::MakeFileRecorder(dataDir);
  const auto config = analytics::AnalyticsConfig::FromSettings();
  ServiceClients::SetAttribution(std::make_shared<analytics::Attribution>(recorder));
  ServiceClients::SetSocialAppEvents(std::make_shared<analytics::SocialAppEvents>(recorder, config));
  ServiceClients::SetCrashReporting(std::make_shared<analytics::CrashReporting>(recorder, config));
  ServiceClients::SetPush(std::make_shared<analytics::PushService>(recorder, config));
  return {};
}

void TearDownOnlineServices() {
  ServiceClients::Reset();
  PlayfabClientLibrary::Reset();
  // A later run in this process starts signed out, as a new process would.
  PlayfabManager::ResetProcessState();
}

}  // namespace tickle
