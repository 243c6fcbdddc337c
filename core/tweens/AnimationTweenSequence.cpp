/*
 * Plays groups of tweens one after another, the tweens of a group together. Adding a model creates
 * its tween and puts it in a new group or the last one; Play resets the models and starts the
 * first group. From then on the completion of a group's last tween calls AppendPlay, which starts
 * the next group or, past the end, runs the end action and finishes or loops.
 */
#include "core/tweens/AnimationTweenSequence.h"

#include "core/logging/CustomLogger.h"
#include "engine/scene/GameObject.h"

namespace tickle {

void AnimationTweenSequence::AddTweenModel(std::shared_ptr<ITweenModel> newTweenModel,
                                           AnimationAddingType addingType) {
  if (!newTweenModel) return;
  sequenceTweenModels.push_back(newTweenModel);
  AddTween(newTweenModel, addingType);
}

void AnimationTweenSequence::AddTweenModels(const std::vector<std::shared_ptr<ITweenModel>>& newTweenModels,
                                            AnimationAddingType addingType) {
  // Nulls are dropped first so that `addingType` applies to the first usable model: null, A, B
  // with Append opens a group with A, and B joins it.
  std::vector<std::shared_ptr<ITweenModel>> models;
  for (const auto& m : newTweenModels)
    if (m) models.push_back(m);
  for (const auto& m : models) sequenceTweenModels.push_back(m);
  for (std::size_t i = 0; i < models.size(); ++i)
    AddTween(models[i], i == 0 ? addingType : AnimationAddingType::Join);
}

void AnimationTweenSequence::AddTween(const std::shared_ptr<ITweenModel>& model,
                                      AnimationAddingType addingType) {
  engine::Tween tween = model->GetTweener();
  // A join with no group to join opens the first one.
  if (addingType != AnimationAddingType::Append && sequenceTweens.Count() > 0) {
    auto& last = sequenceTweens[sequenceTweens.Count() - 1];
    engine::Tween previous = last[last.Count() - 1].First();
    // Only the last tween added to a group reports completion, so the group advances the sequence
    // once. The wait therefore follows that tween, even if an earlier one runs longer.
    previous.OnComplete(nullptr);
    last.Add(Pair(tween, model));
  } else {
    FastList<Pair> group;
    group.Add(Pair(tween, model));
    sequenceTweens.Add(std::move(group));
  }
  // Finished tweens must survive, since a loop or a later Play starts the same ones again.
  tween.SetAutoKill(false);
  tween.SetTimeScaleIndependent(timeScaleIndependent_);
  tween.OnComplete(Bind(this, &AnimationTweenSequence::AppendPlay));
}

void AnimationTweenSequence::SetTimeScaleIndependent(bool independent) {
  timeScaleIndependent_ = independent;
  for (int g = 0; g < sequenceTweens.Count(); ++g)
    for (int i = 0; i < sequenceTweens[g].Count(); ++i) {
      engine::Tween tween = sequenceTweens[g][i].First();
      tween.SetTimeScaleIndependent(independent);
    }
}

void AnimationTweenSequence::ResetTweenModels() {
  // Going backwards applies the earliest model's start state last, so it prevails where several
  // models set the same property.
  for (auto it = sequenceTweenModels.rbegin(); it != sequenceTweenModels.rend(); ++it) (*it)->SetStartState();
}

void AnimationTweenSequence::Play(bool isLoop) {
  isLooping = isLoop;
  isPlaying = true;
  ResetTweenModels();
  currentTweenIndex = 0;
  waitedThisPass = false;
  ++playNumber_;
  if (sequenceTweens.Count() > 0) {
    AppendPlay();
    return;
  }
  // A sequence not filled yet (its models come a few frames after the scene starts) ends in the
  // next frame, so that a caller that sets the end action after Play still gets it.
  StartRoutine([](AnimationTweenSequence* self, int play) -> engine::Routine {
    // `self` and `play` are parameters because those are copied into the coroutine frame, while
    // captures would vanish with the temporary lambda. The number makes this routine give way if
    // Play was called again within the frame.
    co_await engine::NextFrame();
    if (self->isPlaying && self->playNumber_ == play) self->AppendPlay();
  }(this, playNumber_));
}

void AnimationTweenSequence::Stop() {
  isPlaying = false;
  isLooping = false;
  for (int g = 0; g < sequenceTweens.Count(); ++g) {
    const auto& group = sequenceTweens[g];
    for (int i = 0; i < group.Count(); ++i) {
      engine::Tween t = group[i].First();
      // Tweens halt where they stand; the start states return only with the next Play.
      t.Pause();
    }
  }
  currentTweenIndex = 0;
}

void AnimationTweenSequence::AppendPlay() {
  // Callbacks may stop the sequence, play it again (noticed through the flags) or end it.
  const auto life = Life();
  while (isPlaying) {
    if (currentTweenIndex < sequenceTweens.Count()) {
      const FastList<Pair> group = sequenceTweens[currentTweenIndex];  // a copy: callbacks may add
      bool skipped = false;
      for (int i = 0; i < group.Count(); ++i) {
        engine::Tween tween = group[i].First();
        engine::GameObject* target = tween.TargetGameObject();
        // A tween without a target object counts as active.
        if (!target || target->activeSelf()) {
          group[i].Second()->InvokeStartedEvent();
          // `life` is tested first: once the sequence is destroyed, its flags may no longer be
          // read.
          if (life.expired() || !isPlaying) return;  // ended or stopped by a started handler
          if (tween.IsComplete())
            tween.Restart();
          else
            tween.Play();
        } else if (i == group.Count() - 1) {
          ++currentTweenIndex;  // the group is not waited for
          skipped = true;
        }
      }
      if (skipped) continue;
      // Advanced before waiting, so the completion callback finds the next group.
      ++currentTweenIndex;
      waitedThisPass = true;
      return;
    }
    const bool waited = waitedThisPass;
    if (OnAnimationEnd) {
      auto end = OnAnimationEnd;  // a copy: the callback commonly clears the slot
      end();
    }
    if (life.expired() || !isPlaying) return;
    if (!isLooping) {
      isPlaying = false;
      return;
    }
    // If every group was skipped, looping would spin here without ever yielding a frame.
    if (!waited) {
      CustomLogger::LogWarning("AnimationTweenSequence",
                               "AppendPlay failed, cuz no group of the looping sequence is waited for!");
      isPlaying = false;
      isLooping = false;
      return;
    }
    currentTweenIndex = 0;
    waitedThisPass = false;
  }
}

engine::Routine AnimationTweenSequence::PrepareTween(engine::Tween tween) {
  // The tween is held by value, so the handle remains available after the wait.
  co_await engine::NextFrame();
  tween.Rewind();
  tween.Pause();
}

}  // namespace tickle
