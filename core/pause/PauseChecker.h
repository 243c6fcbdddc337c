#pragma once
// Reports the app going to the background and coming back. Its object is kept across scene
// loads. On return it first re-runs the social network's start-up (set by the service start-up
// with `SetSocialStartUp`), then logs.

#include <functional>

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

namespace tickle {

class PauseChecker : public engine::Component {
 public:
  // What runs when the app comes back, before "Application unpaused" is logged.
  static void SetSocialStartUp(std::function<void()> startUp);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnApplicationPause(bool paused);
  engine::Subscription pauseChanged_;
};

// Has no fields and no behaviour.
class PauseEditor : public engine::Component {};

}  // namespace tickle
