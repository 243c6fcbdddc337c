#pragma once
// The blocking wait circle. Any code that waits for the backend or a download takes a hold with
// StartWaiting(caller) and gives it back with StopWaiting(caller): the first hold shows the
// overlap screen and the circle turning in 45-degree steps, the last release hides both. The
// count is one number shared by every caller (the name only goes into the log), so each
// StartWaiting must be paired with exactly one StopWaiting; a release at 0 is logged and ignored.

#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace tickle {

class OverlapScreenController;
class AnimationTweenSequence;

class CircleWaitController : public engine::Component, public engine::IInjectable {
 public:
  // Editor settings.
  engine::Ref<engine::Image> circleImage;

  // The overlap controller and the sequence "CircleWaitAnimationTweenSequence".
  void Inject(const engine::Resolver& resolver) override;
  void Setup(OverlapScreenController* overlap, AnimationTweenSequence* sequence) {
    overlapController = overlap;
    circleRotationSequence = sequence;
  }

  void StartWaiting(const std::string& caller);
  void StopWaiting(const std::string& caller);
  int GlobalLock() const { return globalLock; }

 private:
  int globalLock = 0;
  OverlapScreenController* overlapController = nullptr;
  AnimationTweenSequence* circleRotationSequence = nullptr;
};

}  // namespace tickle
