/*
 * Runs one bundle download as a form POST whose answer goes to a file instead of memory. Send
 * keeps the request it returns, and progress and cancelling both read that shared request, so
 * before Send progress is 0 and Cancel does nothing.
 */
#include "delivery/download/ToFileDownloadHandler.h"

namespace tickle {

std::shared_ptr<engine::HttpRequest> ToFileDownloadHandler::Send(const std::string& url,
                                                                 const engine::FormFields& form) {
  engine::HttpRequestSpec ask;
  ask.method = "POST";
  ask.url = url;
  ask.body = engine::Http::EncodeForm(form);
  ask.contentType = "application/x-www-form-urlencoded";
  ask.downloadTo = filepath;
  ask.receiveBufferBytes = kReceiveBufferBytes;
  request_ = engine::Net().Send(std::move(ask));
  return request_;
}

float ToFileDownloadHandler::GetProgress() const {
  const std::int64_t length = expected();
  if (length < 0) return 0.f;
  // An announced empty body counts as complete, which also avoids dividing by zero.
  if (length == 0) return 1.f;
  return static_cast<float>(static_cast<double>(received()) / static_cast<double>(length));
}

// A finished transfer is left alone, so canceled() stays false for it even after the destructor's
// call.
void ToFileDownloadHandler::Cancel() {
  if (request_ && !request_->isDone()) {
    canceled_ = true;
    request_->Cancel();
  }
}

}  // namespace tickle
