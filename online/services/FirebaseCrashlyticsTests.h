#pragma once
// A diagnostic component of the crash-reporting start-up: when it starts it writes a line through
// the custom logger and signs in through the backend client, logging the outcome (title
// "FirebaseCrashlyticsTests"). Nothing in the game depends on it.

#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class PlayfabManager;

class FirebaseCrashlyticsTests : public engine::Component, public engine::IInjectable {
 public:
  // Takes `PlayfabManager`.
  void Inject(const engine::Resolver& resolver) override;
  void Start() override;

 private:
  PlayfabManager* playfabManager = nullptr;
};

}  // namespace tickle
