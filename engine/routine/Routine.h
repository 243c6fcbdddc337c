#pragma once
// Cooperative routines on C++20 coroutines.
//
// A routine is a coroutine returning `Routine`, started on an owner component with
// `Component::StartRoutine`. Its first step runs inside the start call, up to its first wait.
// It is resumed by the engine's scheduler from its own loop (never by symmetric transfer, so long
// chains do not grow the stack), in the order routines were started.
//
//   engine::Routine Blink(Image* img, float period) {   // parameters by value: a reference
//     for (;;) {                                        // dangles after the first suspension
//       img->SetEnabled(!img->enabled());
//       co_await engine::WaitForSeconds(period);
//     }
//   }
//   handle = StartRoutine(Blink(image, 0.5f));
//
// Waits:  co_await NextFrame()              resume in the next frame's Routines phase
//         co_await WaitForSeconds(s)        after s seconds of scaled time (timeScale 0 pauses)
//         co_await WaitForSecondsRealtime(s) after s seconds of unscaled time
//         co_await WaitUntil(pred)          when pred() is true (tested at once, then per frame)
//         co_await WaitWhile(pred)          while pred() is true
//         co_await EndOfFrame()             in this frame's EndOfFrame phase
//         co_await OtherRoutine(args)       runs a nested routine as one step
//         co_await handle                   until a routine started elsewhere has ended
//
// Stopping a routine (by handle, StopAllRoutines, or the owner's deactivation or destruction)
// destroys its coroutine frames: the body never resumes, its locals are destroyed. A routine
// that is running when it is stopped ends at its next wait.
// Do not start routines from capturing lambdas: the captures dangle after the first wait.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineRecord;

namespace detail {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until, EndOfFrame, Nested, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> predicate;
  std::coroutine_handle<> nested;      // WaitKind::Nested: the child routine
  std::weak_ptr<RoutineRecord> other;  // WaitKind::Routine
};

// Resets a wait; cheaper than assigning a fresh WaitState when, as for most waits, the
// predicate and the other routine are empty.
inline void ClearWait(WaitState& w) {
  w.kind = WaitKind::None;
  w.seconds = 0;
  if (w.predicate) w.predicate = nullptr;
  w.nested = {};
  w.other.reset();
}
// dst = src, then src cleared.
inline void MoveWait(WaitState& dst, WaitState& src) {
  dst.kind = src.kind;
  dst.seconds = src.seconds;
  if (src.predicate)
    dst.predicate = std::move(src.predicate);
  else if (dst.predicate)
    dst.predicate = nullptr;
  dst.nested = src.nested;
  dst.other = std::move(src.other);
  ClearWait(src);
}

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::WaitState wait;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

  // `co_await routine` inside another routine runs it as one nested step.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait.kind = detail::WaitKind::Nested;
    parent.promise().wait.nested = Release();
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A handle to a started routine; empty when starting failed. Copyable; never keeps the routine
// alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineRecord> r) : record_(std::move(r)) {}
  // True while the routine has neither finished nor been stopped.
  bool Running() const;
  explicit operator bool() const { return Running(); }
  bool operator==(const RoutineHandle& o) const {
    return !record_.owner_before(o.record_) && !o.record_.owner_before(record_);
  }

  // `co_await handle` waits until that routine has ended.
  bool await_ready() const noexcept { return !Running(); }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait.kind = detail::WaitKind::Routine;
    h.promise().wait.other = record_;
  }
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineRecord> record_;
};

namespace detail {
struct SetWait {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::SetWait NextFrame() { return {{detail::WaitKind::NextFrame}}; }
inline detail::SetWait EndOfFrame() { return {{detail::WaitKind::EndOfFrame}}; }
inline detail::SetWait WaitForSeconds(double s) {
  detail::WaitState w;
  w.kind = detail::WaitKind::ScaledSeconds;
  w.seconds = s;
  return {std::move(w)};
}
inline detail::SetWait WaitForSecondsRealtime(double s) {
  detail::WaitState w;
  w.kind = detail::WaitKind::RealSeconds;
  w.seconds = s;
  return {std::move(w)};
}

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait.kind = detail::WaitKind::Until;
    h.promise().wait.predicate = std::move(predicate);
  }
  void await_resume() const noexcept {}
};
inline WaitUntil WaitWhile(std::function<bool()> p) {
  return WaitUntil([p = std::move(p)] { return !p(); });
}

}  // namespace engine
