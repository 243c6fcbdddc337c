/*
 * Runs coroutines in steps, from one wait to the next. Start drives the first step at once; later
 * steps come from Pass, which walks the records in the Routines and EndOfFrame phases and calls
 * Drive on those that Ready lets through. A record holds a stack of coroutine frames with the
 * innermost nested one at the back, and that is the one resumed. Ended records stay in records_
 * until a Pass finishes, so a routine may start or stop others during the walk.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/base/Debug.h"

namespace engine {

bool RoutineHandle::Running() const {
  auto r = record_.lock();
  return r && !r->ended;
}

// Frees the frames of a record dropped without Kill, innermost first. Kill empties the stack, so
// no frame is destroyed twice.
RoutineRecord::~RoutineRecord() {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
  stack.clear();
}

RoutineScheduler::RoutineScheduler() : loop_(&Engine::Get().Loop()) {
  auto& loop = *loop_;
  routinesPhase_ = loop.AddPhaseHandler(FramePhase::Routines, [this] { Pass(false); });
  endOfFramePhase_ = loop.AddPhaseHandler(FramePhase::EndOfFrame, [this] { Pass(true); });
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : records_) Kill(*r);
  records_.clear();
}

RoutineHandle RoutineScheduler::Start(const void* owner, std::weak_ptr<void> ownerLife, std::string ownerName,
                                      Routine routine) {
  auto record = std::make_shared<RoutineRecord>();
  record->owner = owner;
  record->ownerLife = std::move(ownerLife);
  record->ownerName = std::move(ownerName);
  RoutineHandle handle{record};
  if (!routine.Valid()) {
    record->ended = true;
    return handle;
  }
  record->stack.push_back(routine.Release());
  // Listed and counted before the first step, so a StopAll made within that step finds this
  // routine.
  records_.push_back(record);
  ++ownerRoutines_[owner];
  Drive(*record);
  return handle;
}

void RoutineScheduler::MarkEnded(RoutineRecord& r) {
  r.ended = true;
  compactPending_ = true;
  auto it = ownerRoutines_.find(r.owner);
  // The entry goes at zero, because StopAll takes a missing entry to mean the owner has nothing to
  // stop.
  if (it != ownerRoutines_.end() && --it->second <= 0) ownerRoutines_.erase(it);
}

void RoutineScheduler::Kill(RoutineRecord& r) {
  if (r.ended) return;
  // A frame can't be destroyed while it executes, so the request waits until resume returns to
  // Drive.
  if (r.running) {
    r.killRequested = true;
    return;
  }
  // Marked first: destructors of frame locals may stop this routine again, and that call then
  // returns at once.
  MarkEnded(r);
  for (auto it = r.stack.rbegin(); it != r.stack.rend(); ++it) it->destroy();
  r.stack.clear();
  r.wait = {};
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto r = handle.record_.lock()) Kill(*r);
}

void RoutineScheduler::StopAll(const void* owner) {
  // Most owners (every component that is destroyed or deactivated) have no routine.
  if (ownerRoutines_.find(owner) == ownerRoutines_.end()) return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    auto r = records_[i];  // Kill may not reshape records_, but keep the record alive anyway
    if (r->owner == owner) Kill(*r);
  }
}

std::size_t RoutineScheduler::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->ended; }));
}

void RoutineScheduler::Drive(RoutineRecord& r) {
  const auto& time = loop_->Time();
  while (!r.ended) {
    if (r.killRequested || r.ownerLife.expired()) {
      r.killRequested = false;
      Kill(r);
      return;
    }
    Routine::Handle h = r.stack.back();
    detail::ClearWait(h.promise().wait);
    r.running = true;
    h.resume();
    r.running = false;
    // Back to the loop's top, where Kill destroys the whole stack, including a frame that has just
    // finished.
    if (r.killRequested) continue;

    if (h.done()) {
      // The promise lives inside the frame, so the exception is taken out before destroy. It ends
      // the parents as well and is not rethrown into them.
      std::exception_ptr error = h.promise().exception;
      h.destroy();
      r.stack.pop_back();
      if (error) {
        std::string what = "unknown exception";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        Debug::LogException("Routine on '" + r.ownerName + "' ended by an exception: " + what);
        Kill(r);
        return;
      }
      if (r.stack.empty()) {
        MarkEnded(r);
        return;
      }
      continue;  // the parent goes on within the same step
    }

    detail::WaitState& w = h.promise().wait;
    switch (w.kind) {
      case detail::WaitKind::Nested:
        // The child starts within this same step; its parent stays below it on the stack until the
        // child is done.
        r.stack.push_back(Routine::Handle::from_address(w.nested.address()));
        detail::ClearWait(w);
        continue;
      case detail::WaitKind::Routine:
        // Waiting for a routine that has already ended costs no frame.
        if (auto other = w.other.lock(); !other || other->ended) continue;
        break;
      case detail::WaitKind::ScaledSeconds:
        // A wait of 0.5 begun at time 2.0 ends at 2.5, on the clock Ready later compares.
        r.waitUntil = time.time + w.seconds;
        break;
      case detail::WaitKind::RealSeconds:
        r.waitUntil = time.unscaledTime + w.seconds;
        break;
      case detail::WaitKind::None:
        // Awaited something the scheduler does not know: treat it as one frame.
        w.kind = detail::WaitKind::NextFrame;
        break;
      default:
        break;
    }
    detail::MoveWait(r.wait, w);
    r.waitFrame = time.frameCount;
    r.waitBegunAtEndOfFrame = loop_->InFrame() && loop_->CurrentPhase() == FramePhase::EndOfFrame;
    return;
  }
}

bool RoutineScheduler::Ready(RoutineRecord& r, bool endOfFramePass) const {
  const auto& time = loop_->Time();
  using detail::WaitKind;
  if (endOfFramePass) {
    // A wait begun earlier in this frame ends in this very pass. One begun during EndOfFrame needs
    // a later frame, or a loop that waits for the end of frame would run twice in one.
    return r.wait.kind == WaitKind::EndOfFrame && (r.waitFrame < time.frameCount || !r.waitBegunAtEndOfFrame);
  }
  if (r.waitFrame >= time.frameCount) return false;  // a wait begun this frame
  switch (r.wait.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledSeconds:
      // The small margin keeps a rounding error in the summed time from costing one more frame.
      return time.time + 1e-9 >= r.waitUntil;
    case WaitKind::RealSeconds:
      return time.unscaledTime + 1e-9 >= r.waitUntil;
    case WaitKind::Until:
      // With an empty predicate the routine stays waiting until it is stopped or its owner goes.
      return r.wait.predicate && r.wait.predicate();
    case WaitKind::Routine: {
      auto other = r.wait.other.lock();
      return !other || other->ended;
    }
    default:
      return false;
  }
}

void RoutineScheduler::Pass(bool endOfFramePass) {
  // Routines started during this pass ran their first step already and wait for a later frame.
  const std::size_t n = records_.size();
  // Records are only removed below, so each stays alive (possibly moved within records_)
  // while routines run and start others.
  for (std::size_t i = 0; i < n && i < records_.size(); ++i) {
    if (i + 8 < records_.size()) __builtin_prefetch(records_[i + 8].get());
    RoutineRecord* r = records_[i].get();
    if (r->ended) continue;
    if (r->ownerLife.expired()) {
      Kill(*r);
      continue;
    }
    if (Ready(*r, endOfFramePass)) Drive(*r);
  }
  // Removal waits for the end of the walk, since erasing earlier would shift records under the
  // index.
  if (compactPending_) {
    compactPending_ = false;
    std::erase_if(records_, [](auto& r) { return r->ended; });
  }
}

}  // namespace engine
