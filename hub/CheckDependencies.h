#pragma once
// The menu installers' reference checks: each missing reference is said as
// "CheckDependencies '<name>' is null!" under the installer's title, and the first one stops.

#include <initializer_list>

#include "core/logging/Log.h"

namespace tickle {

// True when every reference is set; otherwise logs the first missing one and returns false.
inline bool ReferencesSet(const Log& log, std::initializer_list<Log::Dependency> references) {
  for (const auto& r : references)
    if (!r.present) {
      log.Error("CheckDependencies '{0}' is null!", r.name);
      return false;
    }
  return true;
}

}  // namespace tickle
