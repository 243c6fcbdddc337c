#pragma once
// Starts the ad mediation service for the signed-in player. The login flow calls `Initialize`
// once the device data is stored, just before it loads the menu; controllers made before that
// wait for the service's initialised event. Bound by the login scene's installer.
//
// Settings: "ads.sdkKey" (the service's SDK key; a public client id).

#include <string>

#include "engine/base/Event.h"
#include "engine/di/Container.h"

namespace tickle {

class PlayfabManager;

class AdsInitializeService : public engine::IInjectable {
 public:
  static constexpr const char* kSdkKeySetting = "ads.sdkKey";
  static constexpr const char* kDefaultSdkKey = "stand-in-sdk-key";

  AdsInitializeService();
  // Takes the backend client when bound (the player id is the client's process-wide one).
  void Inject(const engine::Resolver& resolver) override;

  // Sets the SDK key and the user id (the backend player id) and asks the service to
  // initialise, with no list of ad units; the service reports the end on a later frame (a
  // warning is logged then). Returns false, with an error logged, when there is no ad service;
  // calling it again after the service is initialised changes nothing but the user id.
  bool Initialize();

  const std::string& SDK_KEY() const { return sdkKey; }

 private:
  std::string sdkKey;
  PlayfabManager* playfabManager = nullptr;
  engine::Subscription initialized_;
};

}  // namespace tickle
