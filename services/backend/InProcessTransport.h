#pragma once
// The default transport: the backend runs in this process. Each request is handled inside the
// call; the client library delivers the answer on a later frame, like a network would.

#include <memory>

#include "services/backend/BackendService.h"
#include "services/backend/Transport.h"

namespace services::backend {

class InProcessTransport final : public ITransport {
 public:
  explicit InProcessTransport(std::shared_ptr<BackendService> backend) : backend_(std::move(backend)) {}
  void Send(BackendRequest request, std::function<void(BackendReply)> onReply) override {
    onReply(backend_->Handle(request));
  }
  BackendService& Backend() { return *backend_; }

 private:
  std::shared_ptr<BackendService> backend_;
};

}  // namespace services::backend
