#pragma once
// A diagnostic component: once started, its button signs in through the backend client and its
// text shows "Auth success" or the failure text. Nothing in the game depends on it.

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace tickle {

class PlayfabManager;

class GoogleLoginTests : public engine::Component, public engine::IInjectable {
 public:
  // Editor-set; both stay the scene's.
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> text;

  // Takes `PlayfabManager`.
  void Inject(const engine::Resolver& resolver) override;
  // Wires the button's click to the sign-in.
  void Start() override;
  void AuthInit() {}

 private:
  void Login();

  PlayfabManager* playfabManager = nullptr;
};

}  // namespace tickle
