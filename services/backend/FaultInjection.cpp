/*
 * Keeps a mutex-guarded list of faults that Take searches in insertion order, with an atomic flag
 * beside it so that Empty needs no lock.
 */
#include "services/backend/FaultInjection.h"

#include <utility>

namespace services::backend {

void FaultInjector::Add(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
  empty_ = false;
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  empty_ = true;
}

std::optional<Fault> FaultInjector::Take(const std::string& operation, const std::string& functionName) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    bool match =
        it->target == "*" || it->target == operation || (!functionName.empty() && it->target == functionName);
    if (!match || it->count == 0) continue;
    // Copied before the count drops: a count of 2 is returned as 2, then as 1, and then the entry
    // is gone.
    Fault f = *it;
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    empty_ = faults_.empty();
    return f;
  }
  return std::nullopt;
}

}  // namespace services::backend
