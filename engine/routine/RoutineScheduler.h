#pragma once
// Runs the routines of every owner. An engine module: `Engine::Get().Module<RoutineScheduler>()`;
// components reach it through `Component::StartRoutine`.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Event.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/Routine.h"

namespace engine {

struct RoutineRecord {
  const void* owner = nullptr;
  std::weak_ptr<void> ownerLife;  // expires when the owner is destroyed
  std::string ownerName;          // for diagnostics
  std::vector<Routine::Handle> stack;
  detail::WaitState wait;
  std::int64_t waitFrame = 0;  // frame in which the current wait began
  double waitUntil = 0;        // scaled or unscaled time at which a seconds wait ends
  bool waitBegunAtEndOfFrame = false;
  bool running = false;        // inside resume
  bool ended = false;          // finished or stopped
  bool killRequested = false;  // stopped while running: ends at its next wait

  ~RoutineRecord();
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first step now and keeps it until it ends. `ownerLife` must expire when
  // the owner is destroyed. Returns a handle that stays valid (but not running) afterwards.
  RoutineHandle Start(const void* owner, std::weak_ptr<void> ownerLife, std::string ownerName,
                      Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const void* owner);

  std::size_t ActiveCount() const;

 private:
  void Drive(RoutineRecord& record);
  void MarkEnded(RoutineRecord& record);
  bool Ready(RoutineRecord& r, bool endOfFramePass) const;
  void Pass(bool endOfFramePass);
  void Kill(RoutineRecord& r);

  FrameLoop* loop_;
  std::vector<std::shared_ptr<RoutineRecord>> records_;
  std::unordered_map<const void*, int> ownerRoutines_;  // live routines per owner
  bool compactPending_ = false;
  Subscription routinesPhase_, endOfFramePhase_;
};

}  // namespace engine
