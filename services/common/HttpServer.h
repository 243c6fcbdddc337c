#pragma once
// An HTTP/1.1 server for the service stand-ins that bounds what one client can cost. Connections
// are multiplexed on a few event threads (epoll); a request is parsed on its connection's event
// thread and handed to a handler only once it is complete, so slow or idle clients hold no
// worker. Limits:
// - the request head (request line and header lines) must fit in `maxHeadBytes` and
//   `maxHeaderLines`, else 431 (414 when the request line alone is longer), and arrive within
//   `headTimeoutSeconds` of its first byte;
// - the body, however framed (Content-Length or chunked), is at most `maxBodyBytes`, else 413,
//   and must arrive within `bodyTimeoutSeconds` of the head;
// - a connection idle between requests is closed after `idleTimeoutSeconds`;
// - at most `maxConnections` connections in all; further connections are closed at once. Idle
//   and slow connections cost a little memory and no thread, and their deadlines free them, so
//   no client address is capped on connections; what one address may hold is workers:
//   `maxWorkersPerAddress` of them at once, its further requests waiting their turn.
// Malformed requests (a bad request line or header, a bad or conflicting Content-Length, a
// Content-Length beside a chunked body) are answered 400 and the connection is closed; a version
// other than HTTP/1.x is 505. These answers and the limits' own take the form of
// `ServerConfig::errorResponse`. Header values are handed on without the blanks around them.
// Pipelined requests are answered in order, all of them even when the client has ended its side
// of the connection right behind them.
//
//   services::http::HttpServer server(config, [](const services::http::Request& req) {
//     if (req.method == "GET" && req.path == "/bundle")
//       return services::http::Response::File("/data/bundle.zip", "application/zip");
//     return services::http::Response::Text(200, "hello " + std::string(req.Form("name")));
//   });
//   std::string error;
//   if (!server.Start(&error)) ...;   // server.Port() now answers
//
// A front handler may answer requests on the event thread itself (cheap ones: no hand-off to a
// worker), or take a request and answer it later from any thread:
//
//   server.SetFrontHandler([](services::http::Request& req, const services::http::Deferral& later)
//                              -> std::optional<services::http::Response> {
//     if (req.path == "/ping") return services::http::Response::Text(200, "pong");
//     if (req.path == "/queued") { queue.Push(later.Take()); return std::nullopt; }  // answers
//                                                   // with respond([] { return Response...; })
//     return std::nullopt;  // to a worker, which runs the handler
//   });

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::http {

struct Request {
  std::string method;  // "GET", "POST", ...
  // Without the query, percent-decoded: "%2F" arrives as "/" and ".." may appear, so check it
  // before using it as a file name.
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;    // decoded query arguments
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed
  std::string body;
  // The fields of an "application/x-www-form-urlencoded" or "multipart/form-data" body (for a
  // file part, its content).
  std::vector<std::pair<std::string, std::string>> form;
  std::string clientAddress;  // the peer's IP address

  // The first header of that name (any case); empty when there is none.
  std::string_view Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The first form field / query argument of that name; empty when there is none.
  std::string_view Form(std::string_view name) const;
  std::string_view Query(std::string_view name) const;
};

struct Response {
  int status = 200;
  // A Content-Type that lives as long as the program (a literal), sent before `headers`: costs no
  // copy of its own.
  std::string_view contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A streamed body of `streamLength` bytes (sent with that Content-Length): `stream` is asked
  // for the bytes from `offset` into `buffer` (at most `size`) and returns how many it wrote, or
  // -1 to cut the connection. Used when `stream` is set; `body` is ignored then.
  std::uint64_t streamLength = 0;
  std::function<std::int64_t(std::uint64_t offset, char* buffer, std::size_t size)> stream;

  static Response Text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");
  static Response Json(int status, std::string body) {
    Response r;
    r.status = status;
    r.contentType = "application/json";
    r.body = std::move(body);
    return r;
  }
  // A file streamed from disk with its length; 404 when it cannot be opened.
  static Response File(const std::filesystem::path& path,
                       std::string contentType = "application/octet-stream");
};

using Handler = std::function<Response(const Request&)>;
// Answers one request taken for later: call it once, from any thread, with what makes the
// answer; the maker runs on the connection's event thread, so that building the answer costs
// the caller's thread nothing.
using Responder = std::function<void(std::function<Response()> make)>;

// Given to a front handler: `Take` takes the request to answer it later through the responder.
// A responder dropped without being called answers 500.
class Deferral {
 public:
  virtual Responder Take() const = 0;

 protected:
  ~Deferral() = default;
};
using FrontHandler = std::function<std::optional<Response>(Request& request, const Deferral& later)>;

struct ServerConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 0;          // 0 picks a free port
  int workers = 8;       // handlers running at once
  int eventThreads = 2;  // threads multiplexing the connections
  std::size_t maxHeadBytes = 16 * 1024;
  int maxHeaderLines = 100;
  std::size_t maxBodyBytes = 1 << 20;
  double headTimeoutSeconds = 10;
  double bodyTimeoutSeconds = 30;
  double idleTimeoutSeconds = 30;
  unsigned stallTimeoutSeconds = 30;  // no byte of an answer leaving
  int maxConnections = 10000;
  // Workers that the requests of one client address may hold at once; 0: half of them (at
  // least one).
  int maxWorkersPerAddress = 0;
  // Requests waiting for a worker; beyond it requests are answered 503 at once.
  std::size_t maxQueuedRequests = 10000;
  // The answer that the server itself gives (malformed requests, limits, a handler that threw):
  // empty gives a short text.
  std::function<Response(int status, std::string_view message)> errorResponse;
};

class HttpServer {
 public:
  HttpServer(ServerConfig config, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Runs on the event threads before a worker gets the request (see above); set before Start.
  void SetFrontHandler(FrontHandler front) { front_ = std::move(front); }
  // Runs on each event thread once it has handled what one wait brought, before it waits again
  // (and before it ends); set before Start.
  void SetBatchEnd(std::function<void()> batchEnd) { batchEnd_ = std::move(batchEnd); }

  // Binds and serves; false, with the reason, when it cannot bind. The port answers as soon as
  // this returns true.
  bool Start(std::string* error);
  int Port() const { return port_; }
  // Stops accepting, lets the handlers that run finish, and closes every connection.
  void Stop();

  const ServerConfig& Config() const { return config_; }

  struct Impl;

 private:
  ServerConfig config_;
  Handler handler_;
  FrontHandler front_;
  std::function<void()> batchEnd_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace services::http
