#pragma once
// The content server over HTTP: serves a ContentHandler on a loopback port, on threads of its
// own. Bundle bodies are streamed from their files with their Content-Length, never held whole.

#include <memory>
#include <string>

#include "services/common/HttpServer.h"
#include "services/content/ContentProtocol.h"

namespace services::content {

struct ContentHttpConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  int workers = 8;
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
  int Port() const { return server_ ? server_->Port() : 0; }
  // "http://ADDRESS:PORT"
  std::string BaseUrl() const;
  // Stops accepting and waits for the requests being served.
  void Stop();

  ContentHandler& handler() { return *handler_; }

 private:
  http::Response Serve(const http::Request& request);

  std::shared_ptr<ContentHandler> handler_;
  ContentHttpConfig config_;
  std::unique_ptr<http::HttpServer> server_;
};

}  // namespace services::content
