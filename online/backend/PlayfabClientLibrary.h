#pragma once
// The backend client library of the process. Like a hosted backend's SDK it is one per run and
// keeps the sign-in state; the app sets it up once, `PlayfabManager` and the diagnostic calls use
// it. Calls in flight hold it weakly: once it is gone their later attempts fail instead of
// touching it.

#include <memory>

#include "services/backend/BackendClient.h"

namespace tickle {

class PlayfabClientLibrary {
 public:
  static void Set(std::shared_ptr<services::backend::BackendClient> client);
  // The library, or null when none is set up.
  static std::shared_ptr<services::backend::BackendClient> Get();
  static void Reset() { Set(nullptr); }
};

}  // namespace tickle
