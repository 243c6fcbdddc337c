#pragma once
// Fades one canvas group in or out, frame by frame, on an owner component, and reports the end of
// the next completed fade once (`OnVisibilityCompleted`). The loading screen uses it.

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle {

class CanvasGroupVisibilityController {
 public:
  // Neither is owned; the fade routine runs on `owner`.
  CanvasGroupVisibilityController(engine::Component* owner, engine::CanvasGroup* loadingScreenCanvasGroup);
  ~CanvasGroupVisibilityController();
  CanvasGroupVisibilityController(const CanvasGroupVisibilityController&) = delete;
  CanvasGroupVisibilityController& operator=(const CanvasGroupVisibilityController&) = delete;

  // Stops a running fade and fades to alpha 1 over 1 s.
  void ShowLoadingScreen();
  // Stops a running fade and fades to alpha 0 over `fadeOutTime` seconds.
  void HideLoadingScreen(float fadeOutTime);

  // Run once, inside the frame step that finds the alpha at its end value (one frame after the
  // last write; at once, before the start call returns, when the fade starts at its end value);
  // cleared before it runs.
  std::function<void()> OnVisibilityCompleted;

 private:
  void StartFade(float endVisibility, float fadeTime);
  static engine::Routine ChangeVisibility(CanvasGroupVisibilityController* self, float endVisibility,
                                          float fadeTime);

  engine::Ref<engine::Component> owner;
  engine::Ref<engine::CanvasGroup> loadingScreenCanvasGroup;
  engine::RoutineHandle visibilityChangeCoroutine;
};

}  // namespace tickle
