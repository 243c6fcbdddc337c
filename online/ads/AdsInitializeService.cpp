#include "online/ads/AdsInitializeService.h"

#include "core/logging/CustomLogger.h"
#include "engine/platform/Settings.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "AdsInitializeService";
}

AdsInitializeService::AdsInitializeService()
    : sdkKey(engine::Settings::Get().GetString(kSdkKeySetting, kDefaultSdkKey)) {}

void AdsInitializeService::Inject(const engine::Resolver& resolver) {
  playfabManager = resolver.TryResolve<PlayfabManager>();
}

bool AdsInitializeService::Initialize() {
  auto service = ServiceClients::Ads();
  if (!service) {
    CustomLogger::LogError(kTitle, "Initialize failed, cuz the ad service is not set up!");
    return false;
  }
  initialized_ = service->OnSdkInitialized.Subscribe(
      [] { CustomLogger::LogWarning(kTitle, "Ads service is initialized, ads start loading"); });
  service->SetSdkKey(sdkKey);
  service->SetUserId(playfabManager ? playfabManager->GetPlayFabID() : PlayfabManager::PlayFabId());
  service->InitializeSdk();
  return true;
}

}  // namespace tickle
