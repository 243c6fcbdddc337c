#include "ui/widgets/CanvasGroupVisibilityController.h"

#include "engine/Engine.h"
#include "engine/base/Math.h"

namespace tickle {

CanvasGroupVisibilityController::CanvasGroupVisibilityController(
    engine::Component* owner, engine::CanvasGroup* loadingScreenCanvasGroup)
    : owner(owner), loadingScreenCanvasGroup(loadingScreenCanvasGroup) {}

CanvasGroupVisibilityController::~CanvasGroupVisibilityController() {
  // The routine points at this controller: it must not outlive it.
  if (auto* o = owner.Get()) o->StopRoutine(visibilityChangeCoroutine);
}

void CanvasGroupVisibilityController::ShowLoadingScreen() { StartFade(1.f, 1.f); }

void CanvasGroupVisibilityController::HideLoadingScreen(float fadeOutTime) { StartFade(0.f, fadeOutTime); }

void CanvasGroupVisibilityController::StartFade(float endVisibility, float fadeTime) {
  auto* o = owner.Get();
  if (!o || !loadingScreenCanvasGroup) return;
  o->StopRoutine(visibilityChangeCoroutine);
  visibilityChangeCoroutine = o->StartRoutine(ChangeVisibility(this, endVisibility, fadeTime));
}

engine::Routine CanvasGroupVisibilityController::ChangeVisibility(CanvasGroupVisibilityController* self,
                                                                  float endVisibility, float fadeTime) {
  float t = 0;
  engine::CanvasGroup* group = self->loadingScreenCanvasGroup.Get();
  if (!group) co_return;
  const float start = group->alpha();
  for (;;) {
    group = self->loadingScreenCanvasGroup.Get();
    if (!group) co_return;
    if (engine::Mathf::Approximately(group->alpha(), endVisibility)) {
      auto done = std::move(self->OnVisibilityCompleted);
      self->OnVisibilityCompleted = nullptr;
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
