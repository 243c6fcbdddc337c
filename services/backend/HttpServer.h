#pragma once
// The backend over HTTP JSON: POST "/Client/<operation>" with the request body as JSON and the
// headers "X-Authorization" (session ticket), "X-Request-Id", "X-Title-Id" and
// "X-Client-Version"; the answer is the reply object of BackendProtocol.h with its status code,
// the HTTP layer's own refusals (400, 413, 414, 431, 505, ...) included. Requests without a valid
// session ticket are refused with 401, except the sign-ins. The limits on what one client may
// send are those of services/common/HttpServer.h.
//
// Reads are answered on the event thread that parsed them, those of one wake-up in one read
// transaction while no write is answered meanwhile; writes go to the backend's writer,
// which answers them once their batch has committed; password sign-ins and registrations hash on
// a worker. No thread waits for a write.

#include <memory>
#include <optional>
#include <string>

#include "services/backend/BackendService.h"
#include "services/backend/FaultInjection.h"
#include "services/common/HttpServer.h"

namespace services::backend {

using HttpServerConfig = services::http::ServerConfig;

class BackendHttpServer {
 public:
  BackendHttpServer(std::shared_ptr<BackendService> backend, HttpServerConfig config);
  ~BackendHttpServer();
  BackendHttpServer(const BackendHttpServer&) = delete;
  BackendHttpServer& operator=(const BackendHttpServer&) = delete;

  // Binds and serves on threads of its own; false, with the reason, when it cannot bind. The
  // port answers as soon as this returns true.
  bool Start(std::string* error);
  // The bound port (after Start).
  int Port() const { return server_.Port(); }
  // Stops accepting and waits for the requests being served.
  void Stop();

  // Faults of the line, for tests of the game's retries: `dropAnswer` applies the request and
  // cuts the connection instead of answering; `transportError` cuts it before the backend sees
  // the request; `latencySeconds` holds the answer back. Targets and counts as in FaultInjector.
  FaultInjector& Faults() { return faults_; }

 private:
  services::http::Response Serve(const services::http::Request& request);
  std::optional<services::http::Response> Front(services::http::Request& request,
                                                const services::http::Deferral& later);
  // The backend request of an HTTP request; an answer when it is refused. Given `own` (the same
  // request, not needed after), its header values and address are moved rather than copied.
  static std::optional<services::http::Response> Parse(const services::http::Request& request,
                                                       BackendRequest& out, services::http::Request* own = nullptr);

  std::shared_ptr<BackendService> backend_;
  FaultInjector faults_;
  services::http::HttpServer server_;
};

}  // namespace services::backend
