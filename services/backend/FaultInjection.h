#pragma once
// Faults that tests inject into the client library's requests, per server function or
// operation. They work the same over every transport.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services::backend {

struct Fault {
  // A server function name ("purchaseItem"), an operation name ("GetUserInventory"), or "*" for
  // every request.
  std::string target = "*";
  int latencyFrames = 0;      // the answer comes this many frames after the call (1 at least)
  double latencySeconds = 0;  // and no earlier than this many unscaled seconds after it
  // The backend applies the request but its answer is lost; the client reports RequestTimedOut
  // when its timeout has passed, as for a connection that went silent.
  bool dropAnswer = false;
  // The request never reaches the backend; the client reports ConnectionError.
  bool transportError = false;
  // Server functions: the backend is not asked; the answer carries a script error object.
  bool scriptError = false;
  int count = -1;  // how many matching requests the fault affects; -1 for all
};

class FaultInjector {
 public:
  void Add(Fault fault);
  void Clear();
  // True when no fault is set (cheap; any thread).
  bool Empty() const { return empty_.load(std::memory_order_relaxed); }
  // The first fault whose target matches (the function name, else the operation name, else
  // "*"), used up by one; nothing when none applies.
  std::optional<Fault> Take(const std::string& operation, const std::string& functionName);

 private:
  std::mutex mutex_;
  std::vector<Fault> faults_;
  std::atomic<bool> empty_{true};
};

}  // namespace services::backend
