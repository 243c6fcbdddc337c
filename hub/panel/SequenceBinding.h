#pragma once
// An animation installer's step: a new, empty tween sequence bound under `id` (one instance per
// scene); its models are added now or once the layout has run.

#include <memory>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/di/Container.h"

namespace tickle {

inline AnimationTweenSequence* BindSequence(engine::Container& c, const char* id) {
  auto sequence = std::make_unique<AnimationTweenSequence>();
  auto* raw = sequence.get();
  c.Bind<AnimationTweenSequence>().WithId(id).FromInstance(std::move(sequence)).AsSingle();
  return raw;
}

}  // namespace tickle
