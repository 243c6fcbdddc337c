/*
 * Keeps a mutex-guarded list of actions, each with a frame number and a time it must wait for, and
 * empties the ripe ones from an EarlyUpdate handler. Post and PostFromAnyThread append to the
 * list; RunDue splits it under the lock and calls the due actions after releasing it.
 */
#include "services/common/FrameQueue.h"

#include <utility>

#include "engine/Engine.h"

namespace services {

FrameQueue::FrameQueue() {
  phase_ =
      engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::EarlyUpdate, [this] { RunDue(); });
}

FrameQueue::~FrameQueue() {
  phase_.Disconnect();
  std::lock_guard lock(mutex_);
  items_.clear();
}

void FrameQueue::Post(std::function<void()> action, int frames, double seconds) {
  const auto& t = engine::Engine::Get().Time();
  if (frames < 1) frames = 1;
  std::lock_guard lock(mutex_);
  // Posted in frame 10 with frames 1, afterFrame is 10 + 1 - 1 = 10, and RunDue's strict
  // comparison first passes in frame 11.
  items_.push_back(Item{t.frameCount + frames - 1, t.unscaledTime + seconds, std::move(action)});
}

void FrameQueue::PostFromAnyThread(std::function<void()> action, std::int64_t afterFrame) {
  std::lock_guard lock(mutex_);
  items_.push_back(Item{afterFrame, 0, std::move(action)});
}

std::size_t FrameQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void FrameQueue::Clear() {
  // Swapped out so that the actions' captures are destroyed after the lock is released.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(items_);
  }
}

void FrameQueue::RunDue() {
  const auto& t = engine::Engine::Get().Time();
  std::vector<Item> due;
  {
    std::lock_guard lock(mutex_);
    std::vector<Item> rest;
    for (auto& item : items_) {
      if (t.frameCount > item.afterFrame && t.unscaledTime + 1e-9 >= item.notBefore)
        due.push_back(std::move(item));
      else
        rest.push_back(std::move(item));
    }
    items_.swap(rest);
  }
  // Actions may post again or destroy the queue (which ends the run); they run unlocked.
  auto life = Life();
  for (auto& item : due) {
    if (life.expired()) return;
    item.action();
  }
}

}  // namespace services
