#pragma once
// What the menu's screens share: a canvas group shown (visible, interactable, taking touches)
// or hidden, and a sequence played with a one-shot end action.

#include <functional>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle {

inline void ShowGroup(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->SetAlpha(shown ? 1.f : 0.f);
  group->SetInteractable(shown);
  group->SetBlocksRaycasts(shown);
}

// `then` runs when the sequence ends, once; at once for a missing or empty sequence.
inline void PlayThen(AnimationTweenSequence* sequence, std::function<void()> then) {
  if (!sequence || sequence->GroupCount() == 0) return then();
  sequence->OnAnimationEnd = [sequence, then = std::move(then)] {
    sequence->OnAnimationEnd = nullptr;
    then();
  };
  sequence->Play(false);
}

}  // namespace tickle
