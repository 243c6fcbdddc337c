#pragma once
// Multicast events with subscription tokens.
//
// A subscription is a move-only token that disconnects on destruction. Firing iterates a
// snapshot of the handlers, so a handler may subscribe or unsubscribe (itself or others) while
// the event fires: a handler removed during a fire is not called afterwards in that fire, a
// handler added during a fire is first called on the next fire.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Disconnect();
      disconnect_ = std::exchange(o.disconnect_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Disconnect(); }

  void Disconnect() {
    if (disconnect_) std::exchange(disconnect_, nullptr)();
  }
  // Keeps the handler connected for the event's whole life.
  void Release() { disconnect_ = nullptr; }
  bool Connected() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Subscribes; the handler stays until the token is destroyed or disconnected.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{nextId_++, std::move(handler), true});
    state_->slots.push_back(slot);
    std::weak_ptr<State> weak = state_;
    std::uint64_t id = slot->id;
    return Subscription([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }

  // Subscribes for the event's whole life (no token to keep).
  void AddListener(Handler handler) { Subscribe(std::move(handler)).Release(); }

  void Fire(Args... args) {
    auto snapshot = state_->slots;
    for (auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }
  void operator()(Args... args) { Fire(std::forward<Args>(args)...); }

  void Clear() {
    for (auto& s : state_->slots) s->alive = false;
    state_->slots.clear();
  }
  std::size_t Count() const { return state_->slots.size(); }

 private:
  struct Slot {
    std::uint64_t id;
    Handler handler;
    bool alive;
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    void Remove(std::uint64_t id) {
      for (auto it = slots.begin(); it != slots.end(); ++it) {
        if ((*it)->id == id) {
          (*it)->alive = false;
          slots.erase(it);
          return;
        }
      }
    }
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
