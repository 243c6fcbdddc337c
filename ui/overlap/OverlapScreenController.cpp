/*
 * Switches one full-screen layer by a hold count. Show and Hide call Switch only on the steps from
 * 0 to 1 and from 1 to 0; nested holds in between change the number alone.
 */
#include "ui/overlap/OverlapScreenController.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"

namespace tickle {

namespace {
constexpr Log kLog{"OverlapScreenController"};

// Raycaster and group change together, so a hidden layer neither draws nor catches pointers;
// either may be null and the other is still switched.
void Switch(engine::CanvasGroup* group, engine::GraphicRaycaster* raycaster, bool on) {
  if (raycaster) raycaster->SetEnabled(on);
  if (group) {
    group->SetAlpha(on ? 1.f : 0.f);
    group->SetInteractable(on);
    group->SetBlocksRaycasts(on);
  }
}
}  // namespace

void OverlapScreenController::Start() {
  if (!overlapScreenCanvasGroup) kLog.Error("Start failed, cuz 'overlapScreenCanvasGroup' is null!");
  if (!overlapScreenRaycaster) kLog.Error("Start failed, cuz 'overlapScreenRaycaster' is null!");
}

void OverlapScreenController::ShowOverlapScreen() {
  if (globalLock == 0) Switch(overlapScreenCanvasGroup.Get(), overlapScreenRaycaster.Get(), true);
  ++globalLock;
}

void OverlapScreenController::HideOverlapScreen() {
  if (globalLock == 0) {
    kLog.Error("HideOverlapScreen failed, cuz globalLock is alredy 0!");
    return;
  }
  --globalLock;
  if (globalLock == 0) Switch(overlapScreenCanvasGroup.Get(), overlapScreenRaycaster.Get(), false);
}

}  // namespace tickle
