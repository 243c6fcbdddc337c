#include "services/backend/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

namespace services::backend {

namespace {
void Answer(httplib::Response& res, const BackendReply& reply) {
  res.status = reply.code;
  res.set_content(ReplyToJson(reply).dump(), "application/json");
}
}  // namespace

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendService> backend, HttpServerConfig config)
    : backend_(std::move(backend)), config_(std::move(config)) {}

BackendHttpServer::~BackendHttpServer() { Stop(); }

bool BackendHttpServer::Start(std::string* error) {
  server_ = std::make_unique<httplib::Server>();
  auto& svr = *server_;
  int threads = std::max(1, config_.threads);
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  svr.set_payload_max_length(config_.maxBodyBytes);
  svr.set_keep_alive_max_count(1000);
  svr.set_tcp_nodelay(true);
  svr.set_read_timeout(10, 0);
  svr.set_write_timeout(10, 0);
  // Only SO_REUSEADDR: a second server must not share a port that one already holds.
  svr.set_socket_options([this](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socket_ = sock;
  });

  svr.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    BackendRequest r;
    r.operation = req.matches[1];
    r.sessionTicket = req.get_header_value("X-Authorization");
    r.requestId = req.get_header_value("X-Request-Id");
    r.titleId = req.get_header_value("X-Title-Id");
    r.clientVersion = req.get_header_value("X-Client-Version");
    r.body = req.body.empty() ? Json::object() : Json::parse(req.body, nullptr, false);
    if (r.body.is_discarded() || NestedDeeperThan(r.body, kMaxRequestDepth + 2)) {
      Answer(res, BackendReply::Failure(ErrorCode::InvalidParams,
                                        "The request body is not JSON, or nests too deep"));
      return;
    }
    Answer(res, backend_->Handle(r));
  });
  auto notFound = [](const httplib::Request&, httplib::Response& res) {
    Answer(res, BackendReply::Failure(ErrorCode::UnknownOperation, "No such operation"));
  };
  svr.Get(R"(/.*)", notFound);
  svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      auto reply = BackendReply::Failure(
          res.status == 404 ? ErrorCode::UnknownOperation : ErrorCode::InvalidParams, "Request refused");
      reply.code = res.status;
      res.set_content(ReplyToJson(reply).dump(), "application/json");
    }
  });

  if (config_.port == 0) {
    port_ = svr.bind_to_any_port(config_.bindAddress);
    if (port_ <= 0) {
      if (error) *error = "cannot bind " + config_.bindAddress;
      return false;
    }
  } else {
    if (!svr.bind_to_port(config_.bindAddress, config_.port)) {
      if (error) *error = "cannot bind " + config_.bindAddress + ":" + std::to_string(config_.port);
      return false;
    }
    port_ = config_.port;
  }
  // The library listens with a tiny backlog; a longer one keeps bursts of clients from waiting.
  if (socket_ >= 0) ::listen(socket_, 1024);
  listenEnded_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // A stop before the accept loop runs would be lost, so Start returns once it runs.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void BackendHttpServer::Stop() {
  // A stop that comes before the accept loop runs is lost by the library, so keep asking until
  // the loop has ended; on a loaded machine the loop may start late.
  if (server_ && thread_.joinable()) {
    while (!listenEnded_) {
      server_->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace services::backend
