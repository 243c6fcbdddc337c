#pragma once
// How the girl scene's screens play a sequence with an end action.

#include <functional>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace tickle {

// Plays `sequence` once and runs `then` once at its end. A sequence that is missing or has no
// groups yet (its models come a frame after installation) ends one frame later on `owner`, after
// the caller has gone on, never inside this call. Nothing runs once `owner` is destroyed.
void PlaySequenceThen(engine::Object& owner, AnimationTweenSequence* sequence, std::function<void()> then);

}  // namespace tickle
