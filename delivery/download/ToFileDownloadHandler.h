#pragma once
// The streaming side of one bundle download: the body goes through a 64 KiB receive buffer
// straight into a file beside the cache file, which becomes the cache file only when the body
// is complete. A failed or cancelled download leaves no file behind.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/Http.h"

namespace tickle {

class ToFileDownloadHandler {
 public:
  static constexpr std::size_t kReceiveBufferBytes = 64 * 1024;

  ToFileDownloadHandler(std::filesystem::path filepath) : filepath(std::move(filepath)) {}
  ~ToFileDownloadHandler() { Cancel(); }
  ToFileDownloadHandler(const ToFileDownloadHandler&) = delete;
  ToFileDownloadHandler& operator=(const ToFileDownloadHandler&) = delete;

  // Posts the form and streams the answer into the file.
  std::shared_ptr<engine::HttpRequest> Send(const std::string& url, const engine::FormFields& form);

  // The length the server announced; -1 until announced.
  std::int64_t expected() const { return request_ ? request_->contentLength() : -1; }
  std::uint64_t received() const { return request_ ? request_->downloadedBytes() : 0; }
  // 0 while the length is unknown, else received / expected.
  float GetProgress() const;
  const std::filesystem::path& path() const { return filepath; }
  bool canceled() const { return canceled_; }
  // Ends a running transfer; nothing of it stays on disk.
  void Cancel();

 private:
  std::filesystem::path filepath;
  std::shared_ptr<engine::HttpRequest> request_;
  bool canceled_ = false;
};

}  // namespace tickle
