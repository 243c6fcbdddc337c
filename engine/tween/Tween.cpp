/*
 * Runs the tweens frame by frame and implements the handles that steer them. A handle operation
 * locks its weak pointer, changes flags on the shared Core and leaves the advancing to
 * TweenManager::Update, which the Tweens phase calls. Killing just marks a Core; the list entry is
 * dropped later by Compact or KillAll, outside the update loop, because setters and callbacks may
 * call back into this code while the loop holds raw pointers. For the same reason a tween started
 * during an update is stamped with that update's id and sits it out.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

using tween_detail::Core;

namespace {
// Frames of 1/60 s add up to a hair less than the duration in floating point; a tween this close
// to its end is complete.
constexpr double kEndTolerance = 1e-6;

// Marks the tween dead but leaves it in the manager's list. Dropping the callback here also
// releases whatever it captured, and calling this twice does no harm.
void MarkKilled(Core& c) {
  c.killed = true;
  c.playing = false;
  c.onComplete = nullptr;
  c.target.Reset();
  c.targetObject = nullptr;
  c.link.Reset();
  // Getter and setter stay until the tween is freed: one of them may be what is running now.
}
// The target or the link was destroyed.
bool Orphaned(const Core& c) { return (c.hasTarget && !c.target) || (c.hasLink && !c.link); }
}  // namespace

std::shared_ptr<Core> Tween::Lock() const {
  // Killed tweens wait for compaction and already count as gone; so does a tween whose target
  // was destroyed since the last update.
  auto p = core_.lock();
  // Done here as well as in Update, so even a const query such as IsActive answers false as soon
  // as the target or link is gone.
  if (p && !p->killed && Orphaned(*p)) MarkKilled(*p);
  return p && !p->killed ? p : nullptr;
}

namespace {
// Stamps the tween with the current update's id. Otherwise a callback of tween 1 that starts tween
// 5 would see it advance in the same pass, while tween 0 would have to wait. Outside an update
// this changes nothing.
void Hold(Core& c) {
  if (auto* manager = Engine::Get().FindModule<TweenManager>()) manager->HoldIfUpdating(c);
}
}  // namespace

void Tween::Play() {
  // A tween that already plays is not held again, so a redundant Play from a callback does not
  // cost it a step. A complete one needs Restart or Rewind first.
  if (auto c = Lock(); c && !c->complete && !c->playing) {
    c->playing = true;
    Hold(*c);
  }
}

void Tween::Pause() {
  if (auto c = Lock()) c->playing = false;
}

void Tween::Restart() {
  if (auto c = Lock()) {
    c->GoToStart();
    c->playing = true;
    Hold(*c);
  }
}

void Tween::Rewind() {
  if (auto c = Lock()) {
    c->playing = false;
    c->GoToStart();
  }
}

void Tween::Kill() {
  if (auto c = Lock()) MarkKilled(*c);
}

bool Tween::IsPlaying() const {
  auto c = Lock();
  return c && c->playing;
}

bool Tween::IsComplete() const {
  auto c = Lock();
  return c && c->complete;
}

float Tween::Duration() const {
  auto c = Lock();
  return c ? static_cast<float>(c->duration) : 0.f;
}

float Tween::Elapsed() const {
  auto c = Lock();
  return c ? static_cast<float>(c->elapsed) : 0.f;
}

void Tween::SetEase(Ease ease) {
  if (auto c = Lock()) c->ease = ease;
}

Ease Tween::GetEase() const {
  auto c = Lock();
  return c ? c->ease : Ease::Unset;
}

void Tween::SetAutoKill(bool autoKill) {
  if (auto c = Lock()) c->autoKill = autoKill;
}

bool Tween::AutoKill() const {
  auto c = Lock();
  return c && c->autoKill;
}

void Tween::SetTimeScaleIndependent(bool independent) {
  if (auto c = Lock()) c->timeScaleIndependent = independent;
}

bool Tween::TimeScaleIndependent() const {
  auto c = Lock();
  return c && c->timeScaleIndependent;
}

void Tween::SetTarget(GameObject& target) {
  if (auto c = Lock()) {
    // Recorded apart from the reference, because an empty reference alone could not tell a
    // destroyed target from one that was never set.
    c->hasTarget = true;
    c->target = Ref<Object>(&target);
    c->targetObject = &target;
  }
}

void Tween::SetTarget(Component& target) {
  if (auto c = Lock()) {
    c->hasTarget = true;
    // The reference follows the component, so destroying the component alone ends the tween, while
    // the active check uses its game object.
    c->target = Ref<Object>(&target);
    c->targetObject = &target.gameObject();
  }
}

void Tween::SetOwner(Object& owner) {
  if (auto* component = dynamic_cast<Component*>(&owner)) return SetTarget(*component);
  if (auto* object = dynamic_cast<GameObject*>(&owner)) return SetTarget(*object);
  if (auto c = Lock()) {
    c->hasTarget = true;
    c->target = Ref<Object>(&owner);
    // With no game object to ask, Update skips the active check and just the owner's destruction
    // matters.
    c->targetObject = nullptr;
  }
}

void Tween::SetLink(Object& link) {
  if (auto c = Lock()) {
    c->hasLink = true;
    c->link = Ref<Object>(&link);
  }
}

void Tween::ClearTarget() {
  if (auto c = Lock()) {
    // Must be cleared together with the reference, or Orphaned would take the tween for one whose
    // target was destroyed and kill it.
    c->hasTarget = false;
    c->target.Reset();
    c->targetObject = nullptr;
  }
}

Object* Tween::Target() const {
  auto c = Lock();
  return c ? c->target.Get() : nullptr;
}

GameObject* Tween::TargetGameObject() const {
  auto c = Lock();
  return c && c->target ? c->targetObject : nullptr;
}

void Tween::OnComplete(std::function<void()> callback) {
  if (auto c = Lock()) c->onComplete = std::move(callback);
}

TweenManager::TweenManager() {
  // The library's time scale is applied to the scaled time alone and read anew each frame.
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::Tweens, [this] {
    Update(static_cast<double>(Engine::Get().Time().deltaTime) * timeScale_,
           static_cast<double>(Engine::Get().Time().unscaledDeltaTime));
  });
}

TweenManager::~TweenManager() {
  // An operation in progress may still hold a Core beyond the list's life; the mark makes later
  // calls through handles treat it as gone.
  for (auto& c : tweens_) MarkKilled(*c);
}

void TweenManager::KillAll() {
  for (auto& c : tweens_)
    if (!c->killed) MarkKilled(*c);
  // Clearing the list during an update would free the tween whose setter or callback is running,
  // so the entries stay until Update has left its loop.
  if (updating_)
    compactPending_ = true;
  else
    tweens_.clear();
}

std::size_t TweenManager::Count() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) { return !c->killed; }));
}

void TweenManager::Compact() {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& c) { return c->killed; }),
                tweens_.end());
  compactPending_ = false;
}

void TweenManager::Update(double dt, double independentDt) {
  // A setter or callback that calls Update gets no nested pass.
  if (updating_) return;
  updating_ = true;
  // Raised before the loop, so the first id is 1 and the default stamp of 0 holds nothing back.
  ++updateId_;
  // Tweens made during this update (by callbacks) first run in the next one.
  const std::size_t n = tweens_.size();
  bool anyKilled = compactPending_;
  if (dt > 0 || independentDt > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      // The vector may grow inside a callback; the tween object itself stays put.
      Core* c = tweens_[i].get();
      if (c->killed) {
        anyKilled = true;
        continue;
      }
      const double step = c->timeScaleIndependent ? independentDt : dt;
      if (step <= 0) continue;
      if (!c->playing || c->complete || c->heldUntilAfter == updateId_) continue;
      if (Orphaned(*c)) {
        MarkKilled(*c);
        anyKilled = true;
        continue;
      }
      if (c->hasTarget && c->targetObject && !c->targetObject->activeInHierarchy()) continue;
      if (!c->started) {
        // Read at the first advance, not at creation, so the tween starts from the value current
        // at that moment. A later Restart reuses it, since started stays set.
        if (!c->startSet) c->CaptureStart();
        c->started = true;
      }
      c->elapsed += step;
      // A zero duration fails this test on the first step, so the division below is not reached
      // with 0. Time beyond the end is dropped: 0.28 + 0.05 s on a 0.3 s tween ends at 0.3.
      if (c->elapsed + kEndTolerance < c->duration) {
        c->Write(EvaluateEase(c->ease, static_cast<float>(c->elapsed / c->duration)));
        continue;
      }
      c->elapsed = c->duration;
      // Set before the setter and callback run, so that a Restart made in either is not
      // overwritten afterwards.
      c->complete = true;
      c->playing = false;
      c->WriteEnd();
      if (c->onComplete) {
        // A copy: the callback may replace or clear itself.
        auto callback = c->onComplete;
        callback();
      }
      // A Restart or Rewind in the callback cleared complete and so spares the tween; a plain Play
      // has no effect on a complete tween and does not.
      if (!c->killed && c->autoKill && c->complete) {
        MarkKilled(*c);
      }
      if (c->killed) anyKilled = true;
    }
  } else {
    // No time passed, so nothing is written, but tweens whose target or link is gone are still
    // removed.
    for (std::size_t i = 0; i < n; ++i) {
      Core* c = tweens_[i].get();
      if (!c->killed && Orphaned(*c)) MarkKilled(*c);
      if (c->killed) anyKilled = true;
    }
  }
  updating_ = false;
  // The pending flag covers a KillAll from a callback, which may have killed tweens the loop had
  // already passed.
  if (anyKilled || compactPending_) Compact();
}

}  // namespace engine
