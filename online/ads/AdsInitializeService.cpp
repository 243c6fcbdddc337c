/*
 * Passes the configured SDK key and the player's id to the shared ad service, then asks it to
 * initialise.
 */
#include "online/ads/AdsInitializeService.h"

#include "core/logging/Log.h"
#include "engine/platform/Settings.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {
constexpr Log kLog{"AdsInitializeService"};
}

AdsInitializeService::AdsInitializeService()
    : sdkKey(engine::Settings::Get().GetString(kSdkKeySetting, kDefaultSdkKey)) {}

void AdsInitializeService::Inject(const engine::Resolver& resolver) { resolver.Optional(playfabManager); }

bool AdsInitializeService::Initialize() {
  auto service = ServiceClients::Ads();
  if (!service) {
    kLog.Error("Initialize failed, cuz the ad service is not set up!");
    return false;
  }
  // Subscribed before InitializeSdk so the event cannot be missed; the subscription is kept in a
  // member to outlive this call.
  initialized_ = service->OnSdkInitialized.Subscribe(
      [] { kLog.Warning("Ads service is initialized, ads start loading"); });
  service->SetSdkKey(sdkKey);
  // Without an injected manager the id comes from the static accessor.
  service->SetUserId(playfabManager ? playfabManager->GetPlayFabID() : PlayfabManager::PlayFabId());
  service->InitializeSdk();
  return true;
}

}  // namespace tickle
