#pragma once
// An HTTP/1.1 server for the service stand-ins that bounds what one client can cost. Connections
// are multiplexed on a few event threads (libmicrohttpd, epoll); a handler runs on a worker only
// once its request is complete, so slow or idle clients hold no worker. Limits:
// - the request head (request line and header lines) must fit in `maxHeadBytes` and
//   `maxHeaderLines`, else 431, and arrive within `headTimeoutSeconds` of its first byte;
// - the body, however framed (Content-Length or chunked), is at most `maxBodyBytes`, else 413,
//   and must arrive within `bodyTimeoutSeconds` of the head;
// - a connection idle between requests is closed after `idleTimeoutSeconds`;
// - at most `maxConnectionsPerAddress` connections per client address and `maxConnections` in
//   all; further connections are closed at once.
// Clients that miss a deadline are disconnected. Pipelined requests are answered in order.
//
//   services::http::HttpServer server(config, [](const services::http::Request& req) {
//     if (req.method == "GET" && req.path == "/bundle")
//       return services::http::Response::File("/data/bundle.zip", "application/zip");
//     return services::http::Response::Text(200, "hello " + std::string(req.Form("name")));
//   });
//   std::string error;
//   if (!server.Start(&error)) ...;   // server.Port() now answers

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
  std::vector<std::pair<std::string, std::string>> headers;  // as sent; values may hold any byte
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
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A streamed body of `streamLength` bytes (sent with that Content-Length): `stream` is asked
  // for the bytes from `offset` into `buffer` (at most `size`) and returns how many it wrote, or
  // -1 to cut the connection. Used when `stream` is set; `body` is ignored then.
  std::uint64_t streamLength = 0;
  std::function<std::int64_t(std::uint64_t offset, char* buffer, std::size_t size)> stream;

  static Response Text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");
  static Response Json(int status, std::string body) {
    return Text(status, std::move(body), "application/json");
  }
  // A file streamed from disk with its length; 404 when it cannot be opened.
  static Response File(const std::filesystem::path& path,
                       std::string contentType = "application/octet-stream");
};

using Handler = std::function<Response(const Request&)>;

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
  unsigned stallTimeoutSeconds = 30;  // no byte moving either way while a request is read or answered
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 256;
  // Requests waiting for a worker; beyond it requests are answered 503 at once.
  std::size_t maxQueuedRequests = 10000;
};

class HttpServer {
 public:
  HttpServer(ServerConfig config, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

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
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace services::http
