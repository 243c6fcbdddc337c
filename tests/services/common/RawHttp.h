#pragma once
// A bare HTTP client on a socket for tests that must misbehave: send any bytes at any pace, from
// any loopback source address (127.0.0.0/8), and read answers one by one. Every read has a
// deadline.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace services::testing {

class RawHttp {
 public:
  // Connects to 127.0.0.1:port from `source` (another loopback address counts as another client).
  explicit RawHttp(int port, const char* source = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) Close();
  }
  ~RawHttp() { Close(); }
  RawHttp(const RawHttp&) = delete;
  RawHttp& operator=(const RawHttp&) = delete;

  bool Connected() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (fd_ < 0) return false;
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  struct Answer {
    int status = 0;
    std::string head;
    std::string body;
  };
  // The next answer; nothing when the connection ends or `seconds` pass first.
  std::optional<Answer> Read(double seconds = 5) {
    auto deadline = Deadline(seconds);
    std::size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(deadline)) return std::nullopt;
    Answer a;
    a.head = buffer_.substr(0, headEnd + 2);
    if (a.head.size() > 12) a.status = std::atoi(a.head.c_str() + 9);
    std::size_t length = 0;
    for (std::size_t at = 0; (at = Lower(a.head).find("\r\ncontent-length:", at)) != std::string::npos; ++at)
      length = std::strtoull(a.head.c_str() + at + 17, nullptr, 10);
    buffer_.erase(0, headEnd + 4);
    while (buffer_.size() < length)
      if (!Fill(deadline)) return std::nullopt;
    a.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return a;
  }

  // Sends the end of what this client sends; answers may still be read.
  void EndSending() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
  }

  // True when the server closes (or resets) the connection within `seconds`; bytes it sends
  // meanwhile are dropped.
  bool ClosedWithin(double seconds) {
    auto deadline = Deadline(seconds);
    for (;;) {
      buffer_.clear();
      if (!Fill(deadline)) return closed_;
    }
  }

  // Everything the server sends until it closes the connection or `seconds` pass.
  std::string Rest(double seconds) {
    auto deadline = Deadline(seconds);
    while (Fill(deadline)) {
    }
    std::string all;
    all.swap(buffer_);
    return all;
  }
  bool Closed() const { return closed_; }

  static std::string Post(std::string_view path, std::string_view body, std::string_view extraHeaders = "") {
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           std::string(extraHeaders) + "\r\n" + std::string(body);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  static std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  bool Fill(Clock::time_point deadline) {
    if (fd_ < 0) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string buffer_;
};

// This process's resident memory in bytes (VmRSS of /proc/self/status).
inline std::size_t ResidentBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

}  // namespace services::testing
