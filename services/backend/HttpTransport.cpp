/*
 * Sends backend requests as HTTP POSTs from a pool of worker threads. Send queues a job under the
 * mutex and wakes a worker, which posts it over its own connection and runs the callback. A failed
 * connection also comes back as a reply, so callbacks handle one form of result.
 */
#include "services/backend/HttpTransport.h"

#include <httplib.h>

#include <cmath>

namespace services::backend {

HttpConnection::HttpConnection(const HttpTransportConfig& config)
    : client_(std::make_unique<httplib::Client>(config.host, config.port)) {
  // The client takes whole seconds and microseconds apart: 2.5 becomes 2 and 500000.
  auto seconds = static_cast<time_t>(config.timeoutSeconds);
  auto micros = static_cast<time_t>((config.timeoutSeconds - std::floor(config.timeoutSeconds)) * 1e6);
  client_->set_connection_timeout(seconds, micros);
  client_->set_read_timeout(seconds, micros);
  client_->set_write_timeout(seconds, micros);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
}

HttpConnection::~HttpConnection() = default;

BackendReply HttpConnection::Send(const BackendRequest& request) {
  httplib::Headers headers;
  if (!request.sessionTicket.empty()) headers.emplace("X-Authorization", request.sessionTicket);
  if (!request.requestId.empty()) headers.emplace("X-Request-Id", request.requestId);
  if (!request.titleId.empty()) headers.emplace("X-Title-Id", request.titleId);
  if (!request.clientVersion.empty()) headers.emplace("X-Client-Version", request.clientVersion);
  auto res = client_->Post(("/Client/" + request.operation).c_str(), headers, request.body.dump(),
                           "application/json");
  if (!res) {
    auto err = res.error();
    auto reply = BackendReply::Failure(
        err == httplib::Error::ConnectionTimeout ? ErrorCode::RequestTimedOut : ErrorCode::ConnectionError,
        "HTTP request failed: " + httplib::to_string(err));
    reply.code = 0;
    return reply;
  }
  BackendReply reply = ReplyFromText(res->body);
  // The body held no readable reply, so the HTTP status is what remains to report.
  if (reply.errorCode == ErrorCode::JsonParseError) reply.code = res->status;
  return reply;
}

HttpTransport::HttpTransport(HttpTransportConfig config) : config_(std::move(config)) {
  int n = std::max(1, config_.workers);
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
}

HttpTransport::~HttpTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Drops what is still queued. The joins below wait for requests already under way, whose
    // callbacks still run.
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void HttpTransport::Send(BackendRequest request, std::function<void(BackendReply)> onReply) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(request), std::move(onReply)});
  }
  wake_.notify_one();
}

void HttpTransport::Work() {
  HttpConnection connection(config_);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs outside the lock, so other workers go on and the callback may call Send itself. It must
    // not destroy the transport, whose destructor would join this very thread.
    job.onReply(connection.Send(job.request));
  }
}

}  // namespace services::backend
