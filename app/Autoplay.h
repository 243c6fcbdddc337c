#pragma once
// --autoplay: a scripted player that plays the main road through the real input, as a person
// would: it presses the buttons of what the screen shows, at their centre. So far the road
// accepts the privacy policy, opens the centred episode from the menu's home screen and plays it.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tickle {

class Autoplay : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  // The finger that is down, until its release in the next frame.
  bool pressing = false;
  engine::Vector2 pressedAt{};
  // Seconds until the next press may start (the screen answers first).
  double cooldown = 0;
};

}  // namespace tickle
