#pragma once
// Base of everything with a lifetime: the objects of the tree and the services of a scene, and
// the checkable handle to them.
//
// The tree owns its objects (a game object owns its children and components); the scene's
// container owns its services. Everyone else holds a `Ref<T>`: it answers null once the object
// is destroyed, so a destroyed target is noticed, never dereferenced.
//
// What an object starts that may outlive it is tied to its life token:
//
//   client->Login(Bind(this, &LoginFlowManager::OnLoginSuccess),      // does nothing once
//                 Bind(this, &LoginFlowManager::OnLoginFailure));     // this is destroyed
//   StartRoutine(WaitAndLogin());                                     // ends with this object
//   auto t = CreateTween<float>(getter, setter, 1.f, 0.3f);           // killed with this object
//                                                                     // (engine/tween/Tween.h)

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/routine/Routine.h"

namespace engine {

template <class T>
class Tweener;

// A call that reaches its object only while the object is alive; afterwards it does nothing.
// Copyable; callable with the arguments the bound method or function takes; returns nothing.
template <class T, class F>
class Bound {
 public:
  Bound(T* self, std::weak_ptr<void> life, F f) : self_(self), life_(std::move(life)), f_(std::move(f)) {}

  template <class... Args>
  void operator()(Args&&... args) const {
    if (life_.expired()) return;
    if constexpr (std::is_invocable_v<F&, T*, Args&&...>)
      std::invoke(f_, self_, std::forward<Args>(args)...);
    else
      std::invoke(f_, std::forward<Args>(args)...);
  }

  // False once the object is destroyed.
  bool Alive() const { return !life_.expired(); }

 private:
  T* self_;
  std::weak_ptr<void> life_;
  mutable F f_;  // a mutable lambda may change its captures
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Expires when the object is destroyed.
  std::weak_ptr<void> Life() const { return life_; }

  // A name for diagnostics (a routine that threw names its owner by it).
  virtual std::string DebugName() const;

  // `Bind(this, &T::Method)`: a callable that calls `self->Method(args...)` while `self` is
  // alive and does nothing afterwards. `f` may also be any callable, called as `f(self, args...)`
  // or, when it does not take the object, `f(args...)` (a lambda capturing `this` and more).
  // The call runs in whatever frame the caller calls it; a destroyed object is never touched.
  template <class T, class F>
  requires std::derived_from<T, Object>
  static Bound<T, std::decay_t<F>> Bind(T* self, F&& f) {
    return Bound<T, std::decay_t<F>>(self, self->Life(), std::forward<F>(f));
  }

  // Starts a routine owned by this object; its first step runs before this returns. It ends
  // silently once the object is destroyed (it never resumes after that). A component adds: on
  // an inactive object nothing starts, and deactivation ends its routines.
  virtual RoutineHandle StartRoutine(Routine routine);
  // Whether `StartRoutine` would start one now (a component: only on an active object).
  virtual bool CanStartRoutines() const { return true; }
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // A new paused tween from the getter's value (read at the first run) to `endValue` over
  // `duration` seconds, owned by this object: it is killed (no value written, no callback) once
  // the object is destroyed; on a component or game object it is also skipped while the object
  // is inactive. Defined in engine/tween/Tween.h.
  template <class T>
  Tweener<T> CreateTween(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                         float duration);

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool routinesStarted_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    static_assert(std::is_base_of_v<Object, std::remove_const_t<T>>, "Ref<T> needs an engine::Object");
    if (p) life_ = static_cast<const Object*>(p)->Life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}

  // The object, or null when it was destroyed or never set.
  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

// Outside a member function: `engine::Bind(ptr, &T::Method)`.
template <class T, class F>
requires std::derived_from<T, Object> Bound<T, std::decay_t<F>> Bind(T* self, F&& f) {
  return Object::Bind(self, std::forward<F>(f));
}

}  // namespace engine
