#include "services/backend/HttpServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace services::backend {

namespace {
services::http::Response Answer(const BackendReply& reply) {
  return services::http::Response::Json(reply.code, ReplyToJson(reply).dump());
}

// A response whose body never comes: the connection closes after the head.
services::http::Response Cut() {
  services::http::Response r;
  r.streamLength = 1;
  r.stream = [](std::uint64_t, char*, std::size_t) -> std::int64_t { return -1; };
  return r;
}
}  // namespace

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendService> backend, HttpServerConfig config)
    : backend_(std::move(backend)),
      server_(std::move(config), [this](const services::http::Request& r) { return Serve(r); }) {}

BackendHttpServer::~BackendHttpServer() { Stop(); }

bool BackendHttpServer::Start(std::string* error) { return server_.Start(error); }

void BackendHttpServer::Stop() { server_.Stop(); }

services::http::Response BackendHttpServer::Serve(const services::http::Request& req) {
  constexpr std::string_view kPrefix = "/Client/";
  std::string_view operation = req.path;
  bool known = operation.starts_with(kPrefix) && operation.size() > kPrefix.size();
  if (known) {
    operation.remove_prefix(kPrefix.size());
    known = std::all_of(operation.begin(), operation.end(), [](unsigned char c) { return std::isalpha(c); });
  }
  if (!known || req.method != "POST") {
    auto reply = BackendReply::Failure(ErrorCode::UnknownOperation, "No such operation");
    reply.code = 404;
    return Answer(reply);
  }
  BackendRequest r;
  r.operation = std::string(operation);
  r.sessionTicket = std::string(req.Header("X-Authorization"));
  r.requestId = std::string(req.Header("X-Request-Id"));
  r.titleId = std::string(req.Header("X-Title-Id"));
  r.clientVersion = std::string(req.Header("X-Client-Version"));
  r.clientAddress = req.clientAddress;
  if (!req.body.empty()) {
    auto body = ParseRequestJson(req.body, kMaxRequestDepth + 2);
    if (!body)
      return Answer(
          BackendReply::Failure(ErrorCode::InvalidParams, "The request body is not JSON, or nests too deep"));
    r.body = std::move(*body);
  }
  std::string function;
  if (r.operation == "ExecuteFunction" && r.body.is_object())
    if (auto it = r.body.find("FunctionName"); it != r.body.end() && it->is_string()) function = *it;
  const auto fault = faults_.Take(r.operation, function);
  if (fault && fault->transportError) return Cut();
  auto answer = Answer(backend_->Handle(r));
  if (fault && fault->latencySeconds > 0)
    std::this_thread::sleep_for(std::chrono::duration<double>(fault->latencySeconds));
  if (fault && fault->dropAnswer) return Cut();
  return answer;
}

}  // namespace services::backend
