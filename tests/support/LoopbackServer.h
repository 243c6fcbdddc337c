#pragma once
// A cpp-httplib server on 127.0.0.1 and an ephemeral port, run in its own thread for the
// object's life. Header-only: link the user with PkgConfig::HTTPLIB.
//
//   LoopbackServer server;
//   server.http.Get("/hello", [](const httplib::Request&, httplib::Response& res) { ... });
//   ASSERT_TRUE(server.Start());
//   Get(server.Url("/hello"));

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace engine::testing {

class LoopbackServer {
 public:
  httplib::Server http;

  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() { Stop(); }

  // Binds, starts serving and waits (at most `limit`) until the port answers and the serving
  // loop runs (a stop() before that would be lost).
  bool Start(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    port_ = http.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { http.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (http.is_running() && Answers(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Stop() {
    http.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // True when something accepts connections on 127.0.0.1:port.
  static bool Answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }
  // A loopback port that nothing listens on (bound, then closed again).
  static int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  int port_ = 0;
  std::thread thread_;
};

}  // namespace engine::testing
