#pragma once
// How the client library reaches the backend. Two transports exist: in process (the default;
// InProcessTransport.h) and HTTP JSON on loopback (HttpTransport.h). Both carry the same
// request and reply types.

#include <functional>

#include "services/backend/BackendProtocol.h"

namespace services::backend {

class ITransport {
 public:
  virtual ~ITransport() = default;
  // Sends one request. `onReply` is called exactly once, either inside this call or later on a
  // thread of the transport; the client library hands every reply to the frame loop itself, so
  // callers of the library never see the difference.
  virtual void Send(BackendRequest request, std::function<void(BackendReply)> onReply) = 0;
  // True when answers take the wall clock's time (a network), not the frames'.
  virtual bool OnWallClock() const { return false; }
};

}  // namespace services::backend
