#pragma once
// The backend over HTTP JSON: POST "/Client/<operation>" with the request body as JSON and the
// headers "X-Authorization" (session ticket), "X-Request-Id", "X-Title-Id" and
// "X-Client-Version"; the answer is the reply object of BackendProtocol.h with its status code.
// Requests without a valid session ticket are refused with 401, except the sign-ins.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "services/backend/BackendService.h"

namespace httplib {
class Server;
}

namespace services::backend {

struct HttpServerConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 0;      // 0 picks a free port
  int threads = 64;  // requests served at once
  std::size_t maxBodyBytes = 1 << 20;
};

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
  int Port() const { return port_; }
  // Stops accepting and waits for the requests being served.
  void Stop();

 private:
  std::shared_ptr<BackendService> backend_;
  HttpServerConfig config_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
  int socket_ = -1;
};

}  // namespace services::backend
