/*
 * Bridges the HTTP server and the content handler: a request is reduced to method, path and form,
 * and the handler's answer goes back either as text or as a stream read piece by piece from a
 * file. The server object exists only between a successful Start and Stop.
 */
#include "services/content/ContentHttpServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace services::content {

namespace {
// An open bundle file, closed with the last response that reads it.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

ContentHttpServer::ContentHttpServer(std::shared_ptr<ContentHandler> handler, ContentHttpConfig config)
    : handler_(std::move(handler)), config_(std::move(config)) {}

ContentHttpServer::~ContentHttpServer() { Stop(); }

std::string ContentHttpServer::BaseUrl() const {
  return "http://" + config_.bindAddress + ":" + std::to_string(Port());
}

// Runs on the server's worker threads, so the handler can be called by several at once.
http::Response ContentHttpServer::Serve(const http::Request& req) {
  ContentRequest request{req.method, req.path, req.form};
  ContentResponse answer = handler_->Handle(request);
  if (!answer.stream) return http::Response::Text(answer.status, std::move(answer.body), answer.contentType);

  // Shared because the stream callback must be copyable; its copies use one descriptor.
  auto file = std::make_shared<OpenFile>();
  file->fd = ::open(answer.stream->file.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) return http::Response::Text(500, "cannot read the bundle");
  http::Response res;
  res.status = answer.status;
  res.headers.emplace_back("Content-Type", answer.contentType);
  const StreamedFile s = *answer.stream;
  res.streamLength = s.length;
  res.stream = [file, s](std::uint64_t offset, char* buffer, std::size_t size) -> std::int64_t {
    // A cut body: the connection closes here, short of the announced length.
    if (offset >= s.sentBytes) return -1;
    if (s.chunkDelay.count() > 0 && offset > 0) std::this_thread::sleep_for(s.chunkDelay);
    // With sentBytes 600 and chunkBytes 256, the reads are at most 256, 256 and 88 bytes, then
    // offset 600 gives -1.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>({size, s.chunkBytes, s.sentBytes - offset}));
    const ssize_t got = ::pread(file->fd, buffer, want, static_cast<off_t>(offset));
    // End of file also cuts the connection, as the announced length can no longer be met.
    return got > 0 ? got : -1;
  };
  return res;
}

bool ContentHttpServer::Start(std::string* error) {
  http::ServerConfig config;
  config.bindAddress = config_.bindAddress;
  config.port = config_.port;
  config.workers = std::max(1, config_.workers);
  config.maxBodyBytes = config_.maxBodyBytes;
  // The callback keeps `this`, so the server must end before this object does.
  server_ = std::make_unique<http::HttpServer>(config, [this](const http::Request& r) { return Serve(r); });
  if (!server_->Start(error)) {
    // Makes Port() answer 0 again after a failed start.
    server_.reset();
    return false;
  }
  return true;
}

// Does nothing when no server is running, so the destructor can follow an explicit call.
void ContentHttpServer::Stop() {
  if (server_) server_->Stop();
  server_.reset();
}

}  // namespace services::content
