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
  // One-shot: a later play of the same sequence by someone else does not run it again. The end
  // reaches `owner` only while it lives: the sequence may outlive the screen that played it.
  sequence->OnAnimationEnd = [sequence, end = engine::Bind(&owner, [then = std::move(then)] {
                                          if (then) then();
                                        })] {
    sequence->OnAnimationEnd = nullptr;
    end();
  };
  sequence->Play(false);
}

}  // namespace tickle
