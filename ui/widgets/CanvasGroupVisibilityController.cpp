/*
 * Drives a canvas group's alpha towards an end value in a routine that advances once per frame.
 * Showing and hiding share one start function, which stops the previous routine first, so two
 * fades do not write the same alpha.
 */
#include "ui/widgets/CanvasGroupVisibilityController.h"

#include "engine/Engine.h"
#include "engine/base/Math.h"

namespace tickle {

CanvasGroupVisibilityController::CanvasGroupVisibilityController(
    engine::CanvasGroup* loadingScreenCanvasGroup)
    : loadingScreenCanvasGroup(loadingScreenCanvasGroup) {}

void CanvasGroupVisibilityController::ShowLoadingScreen() { StartFade(1.f, 1.f); }

void CanvasGroupVisibilityController::HideLoadingScreen(float fadeOutTime) { StartFade(0.f, fadeOutTime); }

void CanvasGroupVisibilityController::StartFade(float endVisibility, float fadeTime) {
  if (!loadingScreenCanvasGroup) return;
  StopRoutine(visibilityChangeCoroutine);
  visibilityChangeCoroutine = StartRoutine(ChangeVisibility(endVisibility, fadeTime));
}

engine::Routine CanvasGroupVisibilityController::ChangeVisibility(float endVisibility, float fadeTime) {
  float t = 0;
  engine::CanvasGroup* group = loadingScreenCanvasGroup.Get();
  if (!group) co_return;
  // Starting from the current alpha avoids a jump: hiding at 0.4 goes from 0.4 to 0 over the full
  // fade time.
  const float start = group->alpha();
  for (;;) {
    group = loadingScreenCanvasGroup.Get();
    if (!group) co_return;
    if (engine::Mathf::Approximately(group->alpha(), endVisibility)) {
      // Moved out and cleared first, so a callback set from inside this one is kept for the next
      // fade.
      auto done = std::move(OnVisibilityCompleted);
      OnVisibilityCompleted = nullptr;
      if (done) done();
      co_return;
    }
    // A zero fade time jumps to the end value.
    float fraction = fadeTime > 0 ? t / fadeTime : 1.f;
    group->SetAlpha(engine::Mathf::Lerp(start, endVisibility, fraction));
    t += engine::DeltaTime();
    co_await engine::NextFrame();
  }
}

}  // namespace tickle
