#pragma once
// The content server over HTTP: serves a ContentHandler on a loopback port, on threads of its
// own. Bundle bodies are streamed from their files with their Content-Length, never held whole.

#include <memory>
#include <string>
#include <thread>

#include "services/content/ContentProtocol.h"

namespace httplib {
class Server;
}

namespace services::content {

struct ContentHttpConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  int threads = 16;
  std::size_t maxBodyBytes = 16u << 20;  // log uploads are the largest requests
};

class ContentHttpServer {
 public:
  ContentHttpServer(std::shared_ptr<ContentHandler> handler, ContentHttpConfig config);
  ~ContentHttpServer();
  ContentHttpServer(const ContentHttpServer&) = delete;
  ContentHttpServer& operator=(const ContentHttpServer&) = delete;

  // Binds and serves; false, with the reason, when it cannot bind. The port answers as soon as
  // this returns true.
  bool Start(std::string* error);
  int Port() const { return port_; }
  // "http://ADDRESS:PORT"
  std::string BaseUrl() const;
  // Stops accepting and waits for the requests being served.
  void Stop();

  ContentHandler& handler() { return *handler_; }

 private:
  std::shared_ptr<ContentHandler> handler_;
  ContentHttpConfig config_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace services::content
