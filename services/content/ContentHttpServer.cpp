#include "services/content/ContentHttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace services::content {

ContentHttpServer::ContentHttpServer(std::shared_ptr<ContentHandler> handler, ContentHttpConfig config)
    : handler_(std::move(handler)), config_(std::move(config)) {}

ContentHttpServer::~ContentHttpServer() { Stop(); }

std::string ContentHttpServer::BaseUrl() const {
  return "http://" + config_.bindAddress + ":" + std::to_string(port_);
}

bool ContentHttpServer::Start(std::string* error) {
  server_ = std::make_unique<httplib::Server>();
  auto& svr = *server_;
  int threads = std::max(1, config_.threads);
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  svr.set_payload_max_length(config_.maxBodyBytes);
  svr.set_tcp_nodelay(true);
  svr.set_read_timeout(10, 0);
  svr.set_write_timeout(30, 0);
  svr.set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    ContentRequest request{req.method, req.path, req.get_header_value("Content-Type"), req.body};
    ContentResponse answer = handler_->Handle(request);
    res.status = answer.status;
    if (!answer.stream) {
      res.set_content(answer.body, answer.contentType);
      return;
    }
    auto file = std::make_shared<std::ifstream>(answer.stream->file, std::ios::binary);
    if (!*file) {
      res.status = 500;
      res.set_content("cannot read the bundle", "text/plain");
      return;
    }
    const StreamedFile s = *answer.stream;
    auto buffer = std::make_shared<std::vector<char>>(s.chunkBytes);
    res.set_content_provider(
        static_cast<size_t>(s.length), answer.contentType,
        [file, buffer, s](size_t offset, size_t length, httplib::DataSink& sink) {
          // A cut body: the connection closes here, short of the announced length.
          if (offset >= s.sentBytes) return false;
          if (s.chunkDelay.count() > 0 && offset > 0) std::this_thread::sleep_for(s.chunkDelay);
          std::size_t want = std::min<std::uint64_t>({length, buffer->size(), s.sentBytes - offset});
          file->seekg(static_cast<std::streamoff>(offset));
          file->read(buffer->data(), static_cast<std::streamsize>(want));
          if (file->gcount() <= 0) return false;
          return sink.write(buffer->data(), static_cast<size_t>(file->gcount()));
        });
  };
  svr.Post(R"(/.*)", serve);
  svr.Get(R"(/.*)", serve);

  port_ = config_.port == 0 ? svr.bind_to_any_port(config_.bindAddress)
                            : (svr.bind_to_port(config_.bindAddress, config_.port) ? config_.port : -1);
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + config_.bindAddress + ":" + std::to_string(config_.port);
    server_.reset();
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The listening socket accepts from here on; wait until the loop runs, so a Stop is not lost.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!svr.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ContentHttpServer::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace services::content
