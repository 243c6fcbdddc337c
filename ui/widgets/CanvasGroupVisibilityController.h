#pragma once
// Fades one canvas group in or out, frame by frame, in a routine of its own, and reports the end
// of the next completed fade once (`OnVisibilityCompleted`). The loading screen uses it.

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle {

class CanvasGroupVisibilityController : public engine::Object {
 public:
  // The group is not owned; a fade ends with this controller.
  explicit CanvasGroupVisibilityController(engine::CanvasGroup* loadingScreenCanvasGroup);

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
  engine::Routine ChangeVisibility(float endVisibility, float fadeTime);

  engine::Ref<engine::CanvasGroup> loadingScreenCanvasGroup;
  engine::RoutineHandle visibilityChangeCoroutine;
};

}  // namespace tickle
