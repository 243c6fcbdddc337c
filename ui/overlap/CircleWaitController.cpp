/*
 * Turns overlapping waits into one visible state. A single counter decides: the step from 0 to 1
 * shows the overlap layer, the circle image and the turning sequence, the step back to 0 undoes
 * all three, and in between only the number changes. The collaborators are checked for null, so
 * the count stays right even when some are absent.
 */
#include "ui/overlap/CircleWaitController.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "ui/overlap/OverlapScreenController.h"

namespace tickle {

namespace {
constexpr Log kLog{"CircleWaitController"};
}

// A failed lookup leaves the field as it was, so pointers given earlier through Setup survive.
void CircleWaitController::Inject(const engine::Resolver& resolver) {
  if (auto* o = resolver.TryResolve<OverlapScreenController>()) overlapController = o;
  if (auto* s = resolver.TryResolve<AnimationTweenSequence>(
          CommonDefinitions::Animations::CircleWaitAnimationTweenSequence))
    circleRotationSequence = s;
}

void CircleWaitController::StartWaiting(const std::string& caller) {
  kLog.Message("StartWaiting called by {0} with globalLock {1}", caller, globalLock);
  if (globalLock == 0) {
    if (overlapController) overlapController->ShowOverlapScreen();
    if (auto* image = circleImage.Get()) {
      image->SetEnabled(true);
      image->SetColor(engine::Color::white());
    }
    if (circleRotationSequence) circleRotationSequence->Play(true);
  }
  ++globalLock;
}

void CircleWaitController::StopWaiting(const std::string& caller) {
  if (globalLock == 0) {
    kLog.Error("StopWaiting called by {0} failed, cuz globalLock is alredy 0!", caller);
    return;
  }
  // With two holds the first release goes from 2 to 1 and hides nothing.
  --globalLock;
  if (globalLock == 0) {
    if (overlapController) overlapController->HideOverlapScreen();
    if (auto* image = circleImage.Get()) image->SetEnabled(false);
    if (circleRotationSequence) circleRotationSequence->Stop();
  }
  kLog.Message("StopWaiting called by {0} with globalLock {1}", caller, globalLock);
}

}  // namespace tickle
