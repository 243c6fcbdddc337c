#pragma once
// The tweening library: value tweens over a getter and a setter.
//
//   auto t = CreateTween<float>([this] { return group_->alpha(); },   // inside an engine::Object:
//                               [this](float a) { group_->SetAlpha(a); }, 0.f, 0.3f);
//   t.SetEase(engine::Ease::OutBack);  // owned by it, killed when it is destroyed
//   t.SetTarget(group.gameObject());   // also skipped while that object is inactive, killed
//                                      // when it is destroyed
//   t.OnComplete([] { ... });
//   t.Play();                          // nothing runs before this
//
// `Tweens().To` makes a tween that belongs to no one; it is for the engine's own tests.
//
// Each frame, in the Tweens phase, every playing tween advances by the scaled frame time times
// the library's own time scale and writes start + (end - start) * ease(elapsed / duration)
// through its setter; the last step writes the end value itself. The start value is read from
// the getter when the tween first runs, unless `ChangeStartValue`/`ChangeValues` set it before.
//
// Ownership: the library owns every tween. `Tween` and `Tweener<T>` are copyable handles that
// never keep a tween alive: once it is killed (by `Kill`, `KillAll`, its target's destruction or,
// with auto-kill on, its completion) every operation on the handle does nothing and every query
// answers false or a default. Auto-kill is on for a new tween; switch it off to play a tween
// again after it completed.
//
// Callbacks: the completion callback runs inside the library's update, each time the tween
// completes, after the end value was written. It may play, restart, change or kill any tween
// (its own included), make new ones or kill all. A tween made, played or restarted inside the
// update first advances in the next one, so that what a callback starts never depends on the
// order in which tweens were made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Component;
class TweenManager;

namespace tween_detail {

class Core {
 public:
  virtual ~Core() = default;
  virtual void CaptureStart() = 0;
  virtual void Write(float eased) = 0;
  virtual void WriteEnd() = 0;

  // Back to the beginning; writes the start value when it is known.
  void GoToStart() {
    elapsed = 0;
    complete = false;
    if (started || startSet) Write(0.f);
  }

  double duration = 0;
  double elapsed = 0;
  Ease ease = Ease::Unset;
  bool playing = false;
  bool complete = false;
  bool started = false;   // ran at least once: the start value is known
  bool startSet = false;  // the start value was given, so the getter is not read
  bool killed = false;
  bool autoKill = true;
  bool timeScaleIndependent = false;
  bool hasTarget = false;
  std::uint64_t heldUntilAfter = 0;  // played inside this update: first advanced in the next one
  Ref<Object> target;
  GameObject* targetObject = nullptr;  // valid while `target` is alive
  bool hasLink = false;
  Ref<Object> link;  // `SetLink`: the tween ends with it, whatever its active state
  std::function<void()> onComplete;
};

inline float Interpolate(float a, float b, float f) { return a + (b - a) * f; }
inline int Interpolate(int a, int b, float f) {
  return Mathf::RoundToInt(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f);
}
inline Vector2 Interpolate(Vector2 a, Vector2 b, float f) { return Vector2::LerpUnclamped(a, b, f); }
inline Vector3 Interpolate(Vector3 a, Vector3 b, float f) { return Vector3::LerpUnclamped(a, b, f); }
inline Color Interpolate(Color a, Color b, float f) { return Color::LerpUnclamped(a, b, f); }

template <class T>
class ValueCore final : public Core {
 public:
  void CaptureStart() override {
    if (getter) start = getter();
  }
  void Write(float eased) override {
    if (setter) setter(Interpolate(start, end, eased));
  }
  void WriteEnd() override {
    if (setter) setter(end);
  }
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{};
  T end{};
};

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

}  // namespace tween_detail

// A handle to a tween of any value type. Default-constructed handles refer to nothing.
class Tween {
 public:
  Tween() = default;

  // True until the tween is killed.
  bool IsActive() const { return Lock() != nullptr; }
  explicit operator bool() const { return IsActive(); }

  // Starts a tween that has not run or resumes a paused one where it stands; no effect on a
  // playing or a complete tween.
  void Play();
  // Holds the tween where it stands.
  void Pause();
  // Back to the beginning (the start value is written when known), then plays.
  void Restart();
  // Back to the beginning (the start value is written when known), paused.
  void Rewind();
  // Ends the tween now: no value written, no callback.
  void Kill();

  bool IsPlaying() const;
  bool IsComplete() const;
  float Duration() const;
  float Elapsed() const;

  void SetEase(Ease ease);
  Ease GetEase() const;
  void SetAutoKill(bool autoKill);
  bool AutoKill() const;
  // Advances by the unscaled frame time, whatever the engine's and the library's time scales are
  // (a window that must still animate over a paused game). Off for a new tween.
  void SetTimeScaleIndependent(bool independent);
  bool TimeScaleIndependent() const;

  // Ties the tween to a scene object: while the object is not active in the hierarchy the tween
  // is skipped (it neither advances nor writes); once the target is destroyed the tween is
  // killed. A component target stands for its game object and dies with the component.
  void SetTarget(GameObject& target);
  void SetTarget(Component& target);
  // Ties the tween to its owner's life: a component or game object as `SetTarget`, any other
  // object only by its destruction.
  void SetOwner(Object& owner);
  // Ties the tween to an object's life alone: killed once the object is destroyed, whether or
  // not it is active; the target is left as it is.
  void SetLink(Object& link);
  void ClearTarget();
  // The target, or null when none was set or it was destroyed.
  Object* Target() const;
  GameObject* TargetGameObject() const;

  // Sets or replaces the one completion callback; an empty function clears it.
  void OnComplete(std::function<void()> callback);

  bool operator==(const Tween& o) const {
    return !core_.owner_before(o.core_) && !o.core_.owner_before(core_);
  }

 protected:
  friend class TweenManager;
  explicit Tween(std::weak_ptr<tween_detail::Core> core) : core_(std::move(core)) {}
  // The tween, or null once it was killed. Operations hold the returned pointer while they run,
  // so a setter or callback that kills everything cannot free the tween under them.
  std::shared_ptr<tween_detail::Core> Lock() const;

  std::weak_ptr<tween_detail::Core> core_;
};

// A handle to a tween of values of type T (float, int, Vector2, Vector3 or Color).
template <class T>
class Tweener : public Tween {
  static_assert(tween_detail::kTweenable<T>, "tweens run over float, int, Vector2, Vector3 or Color");

 public:
  Tweener() = default;

  // Each change sets the tween back to its beginning (writing the start value when it is known)
  // and keeps it playing or paused as it was; a complete tween becomes a paused one at its
  // beginning. A negative duration keeps the duration.
  void ChangeStartValue(T start, float newDuration = -1) {
    if (auto c = Value()) {
      c->start = start;
      c->startSet = true;
      Reset(*c, newDuration);
    }
  }
  void ChangeEndValue(T end, float newDuration = -1) {
    if (auto c = Value()) {
      c->end = end;
      Reset(*c, newDuration);
    }
  }
  void ChangeValues(T start, T end, float newDuration = -1) {
    if (auto c = Value()) {
      c->start = start;
      c->end = end;
      c->startSet = true;
      Reset(*c, newDuration);
    }
  }

  // The start value in use: given, or read at the first run (T{} before either).
  T StartValue() const {
    auto c = Value();
    return c ? c->start : T{};
  }
  T EndValue() const {
    auto c = Value();
    return c ? c->end : T{};
  }

 private:
  friend class TweenManager;
  explicit Tweener(std::weak_ptr<tween_detail::Core> core) : Tween(std::move(core)) {}
  std::shared_ptr<tween_detail::ValueCore<T>> Value() const {
    return std::static_pointer_cast<tween_detail::ValueCore<T>>(Lock());
  }
  static void Reset(tween_detail::ValueCore<T>& c, float newDuration) {
    if (newDuration >= 0) c.duration = newDuration;
    if (c.complete) c.playing = false;
    c.GoToStart();
  }
};

// The library: an engine module (`Engine::Get().Module<TweenManager>()`, or `Tweens()`).
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A new paused tween from the getter's value (read at the first run) to `endValue` over
  // `duration` seconds (negative counts as 0).
  template <class T>
  Tweener<T> To(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    static_assert(tween_detail::kTweenable<T>, "tweens run over float, int, Vector2, Vector3 or Color");
    auto core = std::make_shared<tween_detail::ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = endValue;
    core->duration = duration > 0 ? duration : 0;
    Tweener<T> handle{std::weak_ptr<tween_detail::Core>(core)};
    tweens_.push_back(std::move(core));
    return handle;
  }

  // One factor on the time of every tween (negative counts as 0; 0 holds them all).
  void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  float TimeScale() const { return timeScale_; }

  // Kills every tween: no values written, no callbacks.
  void KillAll();

  // Tweens not killed.
  std::size_t Count() const;
  // True while the library's update runs (callbacks run inside it).
  bool Updating() const { return updating_; }
  // Keeps a tween played inside the current update from advancing in it (used by the handles).
  void HoldIfUpdating(tween_detail::Core& c) const {
    if (updating_) c.heldUntilAfter = updateId_;
  }

  // Advances every playing tween by `dt` seconds, the time-scale independent ones by
  // `independentDt` (the frame phase calls it with the scaled frame time times the time scale,
  // and the unscaled frame time).
  void Update(double dt, double independentDt);
  void Update(double dt) { Update(dt, dt); }

 private:
  void Compact();

  std::vector<std::shared_ptr<tween_detail::Core>> tweens_;
  float timeScale_ = 1;
  bool updating_ = false;
  bool compactPending_ = false;
  std::uint64_t updateId_ = 0;
  Subscription phase_;
};

inline TweenManager& Tweens() { return Engine::Get().Module<TweenManager>(); }

template <class T>
Tweener<T> Object::CreateTween(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                               float duration) {
  auto tween = Tweens().To<T>(std::move(getter), std::move(setter), endValue, duration);
  tween.SetOwner(*this);
  return tween;
}

// As `Object::CreateTween`, tied to `link`'s life alone: it runs while `link` is inactive too,
// and `link` does not become the tween's target, so a sequence that leaves out the tweens of
// inactive targets does not leave this one out. For a tween of one property of `link`.
template <class T>
Tweener<T> CreateLinkedTween(Object& link, std::function<T()> getter, std::function<void(T)> setter,
                             T endValue, float duration) {
  auto tween = Tweens().To<T>(std::move(getter), std::move(setter), endValue, duration);
  tween.SetLink(link);
  return tween;
}

}  // namespace engine
