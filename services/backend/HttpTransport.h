#pragma once
// The client side of the HTTP JSON transport: requests go to a backend server on loopback.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/backend/Transport.h"

namespace httplib {
class Client;
}

namespace services::backend {

struct HttpTransportConfig {
  std::string host = "127.0.0.1";
  int port = 0;
  double timeoutSeconds = 10;  // connect, read and write
  int workers = 4;             // requests under way at once
};

// One kept-alive connection; `Send` blocks until the reply (or a failure) is there. One thread
// at a time.
class HttpConnection {
 public:
  explicit HttpConnection(const HttpTransportConfig& config);
  ~HttpConnection();
  BackendReply Send(const BackendRequest& request);

 private:
  std::unique_ptr<httplib::Client> client_;
};

class HttpTransport final : public ITransport {
 public:
  explicit HttpTransport(HttpTransportConfig config);
  // Requests not yet sent are dropped; their callbacks are not called.
  ~HttpTransport() override;
  // Hands the request to a worker thread; `onReply` runs on that thread.
  void Send(BackendRequest request, std::function<void(BackendReply)> onReply) override;
  bool OnWallClock() const override { return true; }

 private:
  struct Job {
    BackendRequest request;
    std::function<void(BackendReply)> onReply;
  };
  void Work();

  HttpTransportConfig config_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace services::backend
