#pragma once
// What the girl scene's screens need from the loaders that take the player to a game (the tickle
// and the free-play loader), each as the one call the screens make, and the way a screen plays a
// sequence with an end action.
//
// The screens' installer binds each seam to what the scene has; a seam the scene lacks logs its
// call and does nothing else.

#include <functional>

#include "content/scenes/StartGameConfig.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tickle {

// Loads a game scene; `onLoadingScreenShown` runs once its loading screen covers this scene.
class ITickleGameLoading {
 public:
  virtual ~ITickleGameLoading() = default;
  virtual void LoadTickleGame(const StartTickleGameConfig& config, std::function<void()> onLoadingScreenShown) = 0;
};
class IFreeplayGameLoading {
 public:
  virtual ~IFreeplayGameLoading() = default;
  virtual void LoadFreeplayScene(const StartTickleGameConfig& config,
                                 std::function<void()> onLoadingScreenShown) = 0;
};

// Plays `sequence` once and runs `then` once at its end. A sequence that is missing or has no
// groups yet (its models come a frame after installation) ends one frame later on `owner`, after
// the caller has gone on, never inside this call.
void PlaySequenceThen(engine::Component& owner, AnimationTweenSequence* sequence, std::function<void()> then);

}  // namespace tickle
