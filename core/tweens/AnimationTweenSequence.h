#pragma once
// A tween sequence: an ordered list of groups of tweens. The tweens of a group start together;
// the sequence moves on to the next group when the tween added last to the running group
// completes, whatever the other tweens of the group do. A tween whose target object's own
// active flag is off is left out; when it is the last of its group the group is not waited for.
//
// Callbacks run inside the advance step: the models' started events as their tweens start,
// `OnAnimationEnd` at the end of every pass. They may call back into the sequence; an end
// callback that plays another sequence or stops this one is safe. A looping pass in which no
// group was waited for ends the play (with a warning), instead of looping without end.
//
// The sequence holds its models (shared with the views that retune them); the tweening library
// owns the tweens. Nothing is ever removed from a sequence. A completion that comes after the
// sequence has ended does nothing; a callback may end the sequence.

#include <functional>
#include <memory>
#include <vector>

#include "core/collections/FastList.h"
#include "core/retry/CustomPair.h"
#include "core/tweens/ITweenModel.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace tickle {

enum class AnimationAddingType { Join = 0, Append = 1 };

class AnimationTweenSequence : public engine::Object {
 public:
  AnimationTweenSequence() = default;

  // Append opens a new group; Join adds to the last group (a Join on an empty sequence opens
  // the first group).
  void AddTweenModel(std::shared_ptr<ITweenModel> newTweenModel, AnimationAddingType addingType);
  // The first with `addingType`, every further one joined: Append makes the whole array one new
  // group. An empty array adds nothing.
  void AddTweenModels(const std::vector<std::shared_ptr<ITweenModel>>& newTweenModels,
                      AnimationAddingType addingType);

  // Writes the start states and plays from the first group. A sequence without groups ends in
  // the next frame (unless stopped or played again before).
  void Play(bool isLoop);
  // Stops at once: every tween paused, no start state written, no end callback.
  void Stop();
  // The pass in progress runs to its end, calls the end callback once more, and the play ends.
  void CancelLoop() { isLooping = false; }
  // Writes every model's start state, from the last added to the first.
  void ResetTweenModels();
  // Every tween of the sequence, those added later too, runs in real time whatever the time
  // scales are (engine::Tween::SetTimeScaleIndependent).
  void SetTimeScaleIndependent(bool independent);

  // Called each time a pass through all groups ends; assign, replace or clear it directly.
  std::function<void()> OnAnimationEnd;

  bool IsPlaying() const { return isPlaying; }
  bool IsLooping() const { return isLooping; }
  int GroupCount() const { return sequenceTweens.Count(); }
  int CurrentTweenIndex() const { return currentTweenIndex; }
  const std::vector<std::shared_ptr<ITweenModel>>& Models() const { return sequenceTweenModels; }

  // Waits one frame, then rewinds the tween and pauses it.
  static engine::Routine PrepareTween(engine::Tween tween);

 private:
  using Pair = CustomPair<engine::Tween, std::shared_ptr<ITweenModel>>;
  void AddTween(const std::shared_ptr<ITweenModel>& model, AnimationAddingType addingType);
  void AppendPlay();

  FastList<FastList<Pair>> sequenceTweens;
  std::vector<std::shared_ptr<ITweenModel>> sequenceTweenModels;
  int currentTweenIndex = 0;
  bool isPlaying = false;
  bool isLooping = false;
  bool waitedThisPass = false;
  int playNumber_ = 0;
  bool timeScaleIndependent_ = false;
};

}  // namespace tickle
