#pragma once
// HTTP requests polled from the frame loop, over libcurl's multi interface.
//
// `Http` is an engine module: it moves every transfer on in the frame's EarlyUpdate phase,
// without waiting on the network, and ends requests there. A request is polled (isDone,
// result, progress) or given a completion callback, which runs on the frame-loop thread inside
// that phase (or inside Wait), never inside the call that sent the request.
//
//   auto req = engine::Net().PostForm(base + "/1temp1/size.php",
//                                     {{"PassForLog", code}, {"bundleName", name}, {"bundleQuality", "1"}});
//   ... each frame: if (req->isDone()) { if (req->result() == HttpResult::Success) Use(req->text()); }
//
// Results: a transport failure (refused, reset, dropped mid-body, timed out, bad address) is
// ConnectionError; an answer with status 400 or more is ProtocolError (its body is kept); a
// download that cannot be written, or an answer too large to keep, is DataProcessingError.
// A request that is sent to an address other than http:// or https:// fails at once (isDone
// is true when Send returns; its callback still runs on the next pump).
//
// Downloads stream into a temporary file beside the target and are renamed onto the target
// only when complete and successful: a failed or cancelled download leaves no partial file,
// and an earlier file at the target stays as it was.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Event.h"

struct curl_slist;

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
const char* HttpResultName(HttpResult r);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
// Form fields, sent in this order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestSpec {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  std::string contentType;           // sent when non-empty
  std::filesystem::path downloadTo;  // non-empty: the body streams into this file
  double timeoutSeconds = 0;         // the whole request; 0: no limit
  double connectTimeoutSeconds = 15;
  double stallSeconds = 30;  // fails when nothing arrives for this long; 0: never
  // The receive buffer the body passes through (and, for downloads, the file's write buffer);
  // 0: the module's default (256 KiB).
  std::size_t receiveBufferBytes = 0;
};

class Http;
struct HttpCallbacks;

class HttpRequest {
 public:
  using Callback = std::function<void(HttpRequest&)>;

  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool isDone() const { return done_; }
  HttpResult result() const { return result_; }
  bool isNetworkError() const { return result_ == HttpResult::ConnectionError; }
  bool isHttpError() const { return result_ == HttpResult::ProtocolError; }
  // The HTTP status; 0 when no answer came.
  long responseCode() const { return code_; }
  // The answer's body (empty for downloads into a file).
  const std::string& text() const { return text_; }
  // Why the request failed ("" on success).
  const std::string& error() const { return error_; }
  const std::string& url() const { return spec_.url; }
  // Body bytes received so far.
  std::uint64_t downloadedBytes() const { return received_; }
  // The announced length of the body, or -1 while unknown.
  std::int64_t contentLength() const { return length_; }
  // 0..1: received / announced length; 0 while the length is unknown; 1 once successful.
  float downloadProgress() const;

  // Ends the request at once: result ConnectionError, error "Request aborted", no callback,
  // no file. Does nothing once the request is done.
  void Cancel();

 private:
  friend class Http;
  friend struct HttpCallbacks;
  explicit HttpRequest(HttpRequestSpec spec) : spec_(std::move(spec)) {}

  HttpRequestSpec spec_;
  Callback onComplete_;
  Http* owner_ = nullptr;
  void* easy_ = nullptr;  // CURL*
  curl_slist* headerList_ = nullptr;
  std::FILE* file_ = nullptr;
  std::filesystem::path tempPath_;
  bool done_ = false;
  bool callbackPending_ = false;
  HttpResult result_ = HttpResult::InProgress;
  long code_ = 0;
  std::string text_, error_, writeError_;
  std::uint64_t received_ = 0;
  std::int64_t length_ = -1;
  char errorBuffer_[256] = {};
};

class Http {
 public:
  Http();
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a request. The module keeps it until it ends, so the caller may drop the pointer.
  std::shared_ptr<HttpRequest> Send(HttpRequestSpec spec, HttpRequest::Callback onComplete = {});

  std::shared_ptr<HttpRequest> Get(std::string url, HttpHeaders headers = {},
                                   HttpRequest::Callback onComplete = {});
  // application/x-www-form-urlencoded, fields in the given order.
  std::shared_ptr<HttpRequest> PostForm(std::string url, const FormFields& fields,
                                        HttpRequest::Callback onComplete = {});
  // application/json with the given headers.
  std::shared_ptr<HttpRequest> PostJson(std::string url, std::string json, HttpHeaders headers = {},
                                        HttpRequest::Callback onComplete = {});
  // Streams the answer into `target`: a GET, or a form POST when `form` is not empty.
  std::shared_ptr<HttpRequest> Download(std::string url, std::filesystem::path target,
                                        const FormFields& form = {}, HttpRequest::Callback onComplete = {});

  // One step of every transfer, without waiting; ends finished requests and runs their
  // callbacks. The frame loop calls it in EarlyUpdate.
  void Pump();
  // For tools and tests: pumps (waiting on the sockets in between) until `request` is done or
  // `limit` has passed. Callbacks run inside. True when the request is done.
  bool Wait(const HttpRequest& request, std::chrono::milliseconds limit);

  // For runs that must repeat frame for frame (the random player's fixed-step headless run): moves
  // every transfer on, waiting on the sockets, until none is still under way or `limit` has
  // passed, without ending any: the next Pump ends them all, so the frame a request ends in does
  // not hang on how fast the machine or the server is. False when one was still under way.
  bool Settle(std::chrono::milliseconds limit);

  std::size_t ActiveCount() const { return active_.size(); }

  static std::string EncodeForm(const FormFields& fields);

 private:
  friend class HttpRequest;
  friend struct HttpCallbacks;
  void Finish(HttpRequest& r, int curlCode);
  void Fail(HttpRequest& r, HttpResult result, std::string error);
  void Release(HttpRequest& r);
  void DeliverCallbacks();

  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<HttpRequest>> active_;
  std::vector<std::shared_ptr<HttpRequest>> completed_;  // callbacks to run
  std::uint64_t bytesThisPump_ = 0;
  Subscription pump_;
};

// The running engine's HTTP module.
Http& Net();

}  // namespace engine
