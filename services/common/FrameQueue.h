#pragma once
// Hands work to the frame loop. Every posted action runs on the frame-loop thread, in the
// EarlyUpdate phase of a frame that starts after the post: never inside the call that posts it.
// Actions that become due in the same frame run in the order they were posted.
//
// The queue subscribes to the loop of the engine that runs when it is made; destroying the queue
// drops the actions still pending without running them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace services {

class FrameQueue : public engine::Object {
 public:
  FrameQueue();
  ~FrameQueue() override;

  // Frame-loop thread: runs `action` in a later frame once `frames` frames (at least 1) have
  // started and `seconds` of unscaled time have passed since now.
  void Post(std::function<void()> action, int frames = 1, double seconds = 0);

  // Any thread: runs `action` in the first frame that starts after this call and after frame
  // `afterFrame` (a frame count the poster read on the frame-loop thread earlier).
  void PostFromAnyThread(std::function<void()> action, std::int64_t afterFrame);

  // Actions not yet run.
  std::size_t Pending() const;
  // Drops every pending action without running it.
  void Clear();

 private:
  struct Item {
    std::int64_t afterFrame;
    double notBefore;
    std::function<void()> action;
  };
  void RunDue();

  mutable std::mutex mutex_;
  std::vector<Item> items_;
  engine::Subscription phase_;
};

}  // namespace services
