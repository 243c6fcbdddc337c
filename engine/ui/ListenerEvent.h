#pragma once
// The click event of buttons (and other UI callbacks): listeners that scenes set when they are
// built ("persistent", what an editor would bind) and listeners added by code at run time.
// Invoke calls the persistent ones, then the runtime ones, each in the order added, from a
// snapshot: a listener may add or remove listeners while the event runs; those removed are
// not called afterwards in that run, those added are first called on the next run.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class ListenerEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  // Adds a runtime listener; the id removes it again.
  ListenerId AddListener(Listener listener) { return Add(std::move(listener), false); }
  // Removes a runtime listener; false when the id is not (or no longer) there.
  bool RemoveListener(ListenerId id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if ((*it)->id == id && !(*it)->persistent) {
        (*it)->alive = false;
        slots_.erase(it);
        return true;
      }
    return false;
  }
  // Removes every runtime listener; persistent listeners stay.
  void RemoveAllListeners() {
    std::vector<std::shared_ptr<Slot>> kept;
    for (auto& s : slots_) {
      if (s->persistent)
        kept.push_back(s);
      else
        s->alive = false;
    }
    slots_ = std::move(kept);
  }
  // Adds a listener as the scene's own binding (counted by GetPersistentEventCount).
  ListenerId AddPersistentListener(Listener listener) { return Add(std::move(listener), true); }
  int GetPersistentEventCount() const {
    int n = 0;
    for (auto& s : slots_) n += s->persistent ? 1 : 0;
    return n;
  }
  int GetListenerCount() const { return static_cast<int>(slots_.size()); }

  void Invoke(Args... args) {
    std::vector<std::shared_ptr<Slot>> order;
    order.reserve(slots_.size());
    for (auto& s : slots_)
      if (s->persistent) order.push_back(s);
    for (auto& s : slots_)
      if (!s->persistent) order.push_back(s);
    for (auto& s : order)
      if (s->alive) s->listener(args...);
  }

 private:
  struct Slot {
    ListenerId id;
    Listener listener;
    bool persistent;
    bool alive;
  };
  ListenerId Add(Listener l, bool persistent) {
    slots_.push_back(std::make_shared<Slot>(Slot{nextId_, std::move(l), persistent, true}));
    return nextId_++;
  }
  std::vector<std::shared_ptr<Slot>> slots_;
  ListenerId nextId_ = 1;
};

}  // namespace engine
