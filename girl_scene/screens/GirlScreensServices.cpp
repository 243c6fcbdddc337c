#include "girl_scene/screens/GirlScreensServices.h"

#include <utility>

namespace tickle {

namespace {
engine::Routine EndNextFrame(std::function<void()> then) {
  co_await engine::NextFrame();
  if (then) then();
}
}  // namespace

void PlaySequenceThen(engine::Object& owner, AnimationTweenSequence* sequence, std::function<void()> then) {
  if (!sequence || sequence->GroupCount() == 0) {
    owner.StartRoutine(EndNextFrame(std::move(then)));
    return;
  }
  // One-shot: a later play of the same sequence by someone else does not run it again.
  sequence->OnAnimationEnd = [sequence, then = std::move(then)] {
    sequence->OnAnimationEnd = nullptr;
    if (then) then();
  };
  sequence->Play(false);
}

}  // namespace tickle
