#pragma once
// A diagnostic component of the push registration: when it starts it signs in through the backend
// client (whose completion registers the push token) and ignores the outcome. Nothing in the game
// depends on it.

#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class PlayfabManager;

class PushNotificationsManagerTests : public engine::Component, public engine::IInjectable {
 public:
  // Takes `PlayfabManager`.
  void Inject(const engine::Resolver& resolver) override;
  void Start() override;

 private:
  PlayfabManager* Pfm = nullptr;
};

}  // namespace tickle
