#pragma once
// The process-wide engine: the frame loop, the clock, the random source and every platform
// module, made on first use. `Engine::Reset()` tears everything down (tests call it between
// cases, through engine::testing::EngineFixture).

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/loop/Clock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Random.h"

namespace engine {

class Engine {
 public:
  static Engine& Get();
  // The engine, or null when none was made (or it was reset); makes none.
  static Engine* Current();
  // Destroys every module (scenes first, then the others in reverse order of creation) and
  // starts over with a fresh loop, a system clock and the default seed.
  static void Reset();

  FrameLoop& Loop() { return loop_; }
  const FrameTime& Time() const { return loop_.Time(); }
  IClock& Clock() { return *clock_; }
  void SetClock(std::unique_ptr<IClock> clock) { clock_ = std::move(clock); }
  engine::Random& Random() { return random_; }

  // A module of the engine, created on first use. T needs a default constructor; it may
  // register frame-phase handlers on construction.
  template <class T>
  T& Module() {
    for (auto& m : modules_)
      if (m.type == typeid(T)) return *static_cast<T*>(m.ptr.get());
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    modules_.push_back(
        ModuleSlot{typeid(T), OwnedPtr(owned.release(), [](void* p) { delete static_cast<T*>(p); })});
    return *raw;
  }
  template <class T>
  T* FindModule() {
    for (auto& m : modules_)
      if (m.type == typeid(T)) return static_cast<T*>(m.ptr.get());
    return nullptr;
  }

  // Advances one frame (shorthand for Loop().Tick(dt)).
  void Tick(double dt) { loop_.Tick(dt); }

  ~Engine();

 private:
  Engine();
  using OwnedPtr = std::unique_ptr<void, void (*)(void*)>;
  struct ModuleSlot {
    std::type_index type;
    OwnedPtr ptr;
  };
  FrameLoop loop_;
  std::unique_ptr<IClock> clock_;
  engine::Random random_;
  std::vector<ModuleSlot> modules_;
  void Teardown();
};

// Shorthands for the frame time of the running engine.
inline const FrameTime& Time() { return Engine::Get().Time(); }
inline float DeltaTime() { return Engine::Get().Time().deltaTime; }
inline float UnscaledDeltaTime() { return Engine::Get().Time().unscaledDeltaTime; }
inline std::int64_t FrameCount() { return Engine::Get().Time().frameCount; }
inline float TimeScale() { return Engine::Get().Time().timeScale; }
inline void SetTimeScale(float s) { Engine::Get().Loop().SetTimeScale(s); }

}  // namespace engine
