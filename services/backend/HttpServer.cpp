#include "services/backend/HttpServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace services::backend {

namespace {

services::http::Response Answer(const BackendReply& reply) {
  return services::http::Response::Json(reply.code, ReplyToText(reply));
}

// A response whose body never comes: the connection closes after the head.
services::http::Response Cut() {
  services::http::Response r;
  r.streamLength = 1;
  r.stream = [](std::uint64_t, char*, std::size_t) -> std::int64_t { return -1; };
  return r;
}

// The HTTP layer's own answers (malformed requests, limits) in the reply form of every answer.
services::http::Response LayerError(int status, std::string_view message) {
  BackendReply reply = BackendReply::Failure(status >= 500 && status != 501 && status != 505
                                                 ? ErrorCode::ServiceUnavailable
                                                 : ErrorCode::InvalidParams,
                                             std::string(message));
  reply.code = status;
  switch (status) {
    case 400: reply.status = "BadRequest"; break;
    case 413: reply.status = "PayloadTooLarge"; break;
    case 414: reply.status = "UriTooLong"; break;
    case 431: reply.status = "RequestHeaderFieldsTooLarge"; break;
    case 500: reply.status = "InternalServerError"; reply.errorCode = ErrorCode::Unknown; break;
    case 501: reply.status = "NotImplemented"; break;
    case 503: reply.status = "ServiceUnavailable"; break;
    case 505: reply.status = "HttpVersionNotSupported"; break;
    default: break;
  }
  return Answer(reply);
}

HttpServerConfig WithErrorForm(HttpServerConfig config) {
  config.errorResponse = &LayerError;
  return config;
}

// The value of the first header of that name (any case); moved out of `own` (the same request)
// when given.
std::string HeaderOf(const services::http::Request& req, services::http::Request* own, std::string_view name) {
  for (std::size_t i = 0; i < req.headers.size(); ++i) {
    const std::string& k = req.headers[i].first;
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return own ? std::move(own->headers[i].second) : req.headers[i].second;
  }
  return {};
}

}  // namespace

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendService> backend, HttpServerConfig config)
    : backend_(std::move(backend)),
      server_(WithErrorForm(std::move(config)), [this](const services::http::Request& r) { return Serve(r); }) {
  server_.SetFrontHandler(
      [this](services::http::Request& r, const services::http::Deferral& later) { return Front(r, later); });
  // The reads of one wake-up share a read transaction, ended before the thread waits again.
  server_.SetBatchEnd([this] { backend_->EndSharedReads(); });
}

BackendHttpServer::~BackendHttpServer() { Stop(); }

bool BackendHttpServer::Start(std::string* error) { return server_.Start(error); }

void BackendHttpServer::Stop() { server_.Stop(); }

std::optional<services::http::Response> BackendHttpServer::Parse(const services::http::Request& req,
                                                                  BackendRequest& r, services::http::Request* own) {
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
  r.operation = std::string(operation);
  r.sessionTicket = HeaderOf(req, own, "X-Authorization");
  r.requestId = HeaderOf(req, own, "X-Request-Id");
  r.titleId = HeaderOf(req, own, "X-Title-Id");
  r.clientVersion = HeaderOf(req, own, "X-Client-Version");
  r.clientAddress = own ? std::move(own->clientAddress) : req.clientAddress;
  if (!req.body.empty()) {
    auto body = ParseRequestJson(req.body, kMaxRequestDepth + 2);
    if (!body)
      return Answer(
          BackendReply::Failure(ErrorCode::InvalidParams, "The request body is not JSON, or nests too deep"));
    r.body = std::move(*body);
  }
  return std::nullopt;
}

std::optional<services::http::Response> BackendHttpServer::Front(services::http::Request& req,
                                                                 const services::http::Deferral& later) {
  // Line faults (tests) take the worker's way. Bodies are parsed here whatever their size: the
  // parse gives up at the first level too deep, and a body within the limit takes milliseconds.
  if (!faults_.Empty()) return std::nullopt;
  // What goes on to a worker (the password hashes) must keep its headers for the worker's parse.
  std::string_view path = req.path;
  bool toWorker = path.ends_with(op::kLoginWithUsername) || path.ends_with(op::kRegisterUser);
  BackendRequest r;
  if (auto refused = Parse(req, r, toWorker ? nullptr : &req)) return refused;
  switch (BackendService::CostOf(r)) {
    case BackendService::Cost::Read:
      return Answer(backend_->HandleSharingReads(r));
    case BackendService::Cost::Hash:
      return std::nullopt;
    case BackendService::Cost::Write:
      break;
  }
  // Answered from the writer once the call's batch has committed; no thread waits for it.
  backend_->Handle(std::move(r), [respond = later.Take()](BackendReply reply) {
    respond([reply = std::move(reply)] { return Answer(reply); });
  });
  return std::nullopt;
}

services::http::Response BackendHttpServer::Serve(const services::http::Request& req) {
  BackendRequest r;
  if (auto refused = Parse(req, r)) return *refused;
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
