/*
 * Runs HTTP transfers on one libcurl multi handle, driven from the frame loop without locks, so
 * calls belong on that thread. Send builds an easy handle and puts the request in active_. Pump
 * advances the transfers and passes each ended one to Finish, which settles the result and any
 * temporary file. Finish then calls Fail to release the handle, and queues the request in
 * completed_ for DeliverCallbacks. A request refused inside Send skips active_ and goes straight
 * to completed_, so its callback also waits for a pump.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "engine/Engine.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// 256 * 2^20 = 268435456 bytes. It limits bodies kept in memory; downloads into a file are not
// held to it.
constexpr std::size_t kMaxBodyBytes = 256u << 20;
constexpr long kReceiveBuffer = 256 * 1024;
// A pump keeps moving data while it arrives, but hands the frame back after this long.
constexpr auto kPumpBudget = std::chrono::milliseconds(2);

// EncodeForm is static and may run before an Http exists, so it calls this as well as the
// constructor; call_once makes the repeats harmless.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The file sits in the target's own folder so that the final rename need not cross file systems.
// For "a/b.bin" the result is "a/.b.bin.part-" plus 16 hex digits; the digits and the terminator
// take 17 of the 24 characters.
fs::path TempPathFor(const fs::path& target) {
  static std::mt19937_64 gen{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(gen()));
  return target.parent_path() / ("." + target.filename().string() + ".part-" + suffix);
}

}  // namespace

const char* HttpResultName(HttpResult r) {
  switch (r) {
    case HttpResult::InProgress:
      return "InProgress";
    case HttpResult::Success:
      return "Success";
    case HttpResult::ConnectionError:
      return "ConnectionError";
    case HttpResult::ProtocolError:
      return "ProtocolError";
    case HttpResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "Unknown";
}

struct HttpCallbacks {
  // Returning fewer bytes than were offered makes libcurl end the transfer with a write error. The
  // text left in writeError_ lets Finish report the real cause instead of that generic code.
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    std::size_t len = size * count;
    if (r->file_) {
      if (std::fwrite(data, 1, len, r->file_) != len) {
        r->writeError_ = "writing '" + r->spec_.downloadTo.string() + "' failed: " + std::strerror(errno);
        return 0;
      }
    } else {
      // Tested before appending, so a body of exactly 256 MiB is accepted and one byte more is
      // refused.
      if (r->text_.size() + len > kMaxBodyBytes) {
        r->writeError_ = "the answer is larger than " + std::to_string(kMaxBodyBytes >> 20) + " MiB";
        return 0;
      }
      r->text_.append(data, len);
    }
    r->received_ += len;
    // Tells Pump that this round moved data and another round may be worthwhile.
    if (r->owner_) r->owner_->bytesThisPump_ += len;
    return len;
  }

  // Serves as a regular chance to read the announced length while the transfer runs, so
  // downloadProgress works before Finish. libcurl reports -1 for an unknown length, which leaves
  // length_ alone. A nonzero return would abort the transfer.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* r = static_cast<HttpRequest*>(user);
    curl_off_t length = -1;
    if (r->easy_ && curl_easy_getinfo(r->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
      r->length_ = length;
    return 0;
  }
};

// Release and Finish null what they have dealt with, so nothing is freed twice. A file still open
// here belongs to an unfinished download, and its temporary file goes with it.
HttpRequest::~HttpRequest() {
  if (easy_) curl_easy_cleanup(easy_);
  if (headerList_) curl_slist_free_all(headerList_);
  if (file_) {
    std::fclose(file_);
    std::error_code ec;
    fs::remove(tempPath_, ec);
  }
}

// Success is tested first because the length may never have been announced. Otherwise 50 of 200
// bytes gives 0.25, and the clamp holds the value at 1 if more arrives than was announced.
float HttpRequest::downloadProgress() const {
  if (result_ == HttpResult::Success) return 1.f;
  if (length_ <= 0) return 0.f;
  return std::min(1.f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(length_)));
}

// The callback is dropped before done_ is tested, so a finished request still waiting for delivery
// keeps its result but loses its callback. done_ must be tested before owner_: a delivered request
// keeps that pointer even after the Http is gone.
void HttpRequest::Cancel() {
  onComplete_ = nullptr;
  if (done_) return;
  if (owner_) {
    owner_->Fail(*this, HttpResult::ConnectionError, "Request aborted");
  } else {
    done_ = true;
    result_ = HttpResult::ConnectionError;
    error_ = "Request aborted";
  }
}

Http::Http() {
  GlobalInit();
  multi_ = curl_multi_init();
  pump_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] { Pump(); });
}

// Disconnects first so that no pump runs during teardown, and frees the multi handle last because
// Release still removes easy handles from it. Requests that callers still hold outlive this with
// owner_ null. Callbacks not yet delivered are not run.
Http::~Http() {
  pump_.Disconnect();
  auto active = std::move(active_);
  for (auto& r : active) {
    Release(*r);
    r->done_ = true;
    r->result_ = HttpResult::ConnectionError;
    r->error_ = "Request aborted: the engine shut down";
    r->onComplete_ = nullptr;
    r->owner_ = nullptr;
  }
  for (auto& r : completed_) r->owner_ = nullptr;
  completed_.clear();
  curl_multi_cleanup(multi_);
}

Http& Net() { return Engine::Get().Module<Http>(); }

// Escapes names and values separately, so separators inside them survive: {"a", "1 2"}, {"b", "&"}
// becomes "a=1%202&b=%26".
std::string Http::EncodeForm(const FormFields& fields) {
  GlobalInit();
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    char* n = curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size()));
    char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    out += n ? n : "";
    out.push_back('=');
    out += v ? v : "";
    curl_free(n);
    curl_free(v);
  }
  return out;
}

std::shared_ptr<HttpRequest> Http::Send(HttpRequestSpec spec, HttpRequest::Callback onComplete) {
  std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(spec)));
  r->owner_ = this;
  r->onComplete_ = std::move(onComplete);
  // Refers to the request's own copy of the spec. libcurl does not copy the body given as
  // POSTFIELDS, so spec_.body must stay unchanged until the handle is released.
  const auto& s = r->spec_;

  if (!IsWebAddress(s.url)) {
    r->done_ = true;
    r->result_ = HttpResult::ConnectionError;
    r->error_ = "unsupported address '" + s.url + "' (http or https only)";
    completed_.push_back(r);
    return r;
  }
  if (!s.downloadTo.empty()) {
    r->tempPath_ = TempPathFor(s.downloadTo);
    r->file_ = std::fopen(r->tempPath_.c_str(), "wb");
    if (!r->file_) {
      r->done_ = true;
      r->result_ = HttpResult::DataProcessingError;
      r->error_ = "cannot write '" + s.downloadTo.string() + "': " + std::strerror(errno);
      completed_.push_back(r);
      return r;
    }
    // setvbuf has to come before the first write to the stream; with a null buffer the C library
    // allocates one itself.
    if (s.receiveBufferBytes) std::setvbuf(r->file_, nullptr, _IOFBF, s.receiveBufferBytes);
  }

  CURL* e = curl_easy_init();
  r->easy_ = e;
  curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
  // Pump gets the request back from this raw pointer. It stays valid because active_ holds the
  // request while its handle is in the multi handle.
  curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpCallbacks::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpCallbacks::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, r.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer_);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // IsWebAddress sees just the first address; this keeps redirects to the same two schemes.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, s.receiveBufferBytes ? static_cast<long>(s.receiveBufferBytes) : kReceiveBuffer);
  // Zero or less leaves libcurl's own default in force. 1.5 seconds becomes 1500 ms.
  if (s.connectTimeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeoutSeconds * 1000));
  if (s.timeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutSeconds * 1000));
  if (s.stallSeconds > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, at least 1, since 0 would switch the check off: 2.9 becomes 2 and 0.5 becomes
    // 1.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(s.stallSeconds)));
  }

  if (s.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (s.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
    // The explicit size lets a body containing zero bytes go out whole.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
  } else {
    // Replaces just the verb. Setting POSTFIELDS below makes libcurl send a body as it would for a
    // POST, under this verb.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
    if (!s.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
    }
  }
  // No "Expect: 100-continue" round trip for large bodies.
  r->headerList_ = curl_slist_append(r->headerList_, "Expect:");
  if (!s.contentType.empty())
    r->headerList_ = curl_slist_append(r->headerList_, ("Content-Type: " + s.contentType).c_str());
  for (const auto& [name, value] : s.headers) {
    // A line break in a header would start another header: refuse it.
    if (name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      // The request is not in active_ yet, so Fail frees its handle and temporary file but finds
      // nothing to erase; it must be queued here for its callback to run.
      Fail(*r, HttpResult::ConnectionError, "header '" + name + "' holds a line break or a colon");
      completed_.push_back(r);
      return r;
    }
    r->headerList_ = curl_slist_append(r->headerList_, (name + ": " + value).c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headerList_);

  if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
    Fail(*r, HttpResult::ConnectionError, "the request could not be started");
    completed_.push_back(r);
    return r;
  }
  active_.push_back(r);
  return r;
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, HttpHeaders headers,
                                       HttpRequest::Callback onComplete) {
  HttpRequestSpec s;
  s.url = std::move(url);
  s.headers = std::move(headers);
  return Send(std::move(s), std::move(onComplete));
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url, const FormFields& fields,
                                            HttpRequest::Callback onComplete) {
  HttpRequestSpec s;
  s.method = "POST";
  s.url = std::move(url);
  s.body = EncodeForm(fields);
  s.contentType = "application/x-www-form-urlencoded";
  return Send(std::move(s), std::move(onComplete));
}

std::shared_ptr<HttpRequest> Http::PostJson(std::string url, std::string json, HttpHeaders headers,
                                            HttpRequest::Callback onComplete) {
  HttpRequestSpec s;
  s.method = "POST";
  s.url = std::move(url);
  s.body = std::move(json);
  s.contentType = "application/json";
  s.headers = std::move(headers);
  return Send(std::move(s), std::move(onComplete));
}

std::shared_ptr<HttpRequest> Http::Download(std::string url, fs::path target, const FormFields& form,
                                            HttpRequest::Callback onComplete) {
  HttpRequestSpec s;
  s.url = std::move(url);
  s.downloadTo = std::move(target);
  // An empty form leaves the default GET, whereas PostForm without fields still posts an empty
  // body.
  if (!form.empty()) {
    s.method = "POST";
    s.body = EncodeForm(form);
    s.contentType = "application/x-www-form-urlencoded";
  }
  return Send(std::move(s), std::move(onComplete));
}

// The handle leaves the multi handle before it is cleaned up, and the header list is freed after
// the handle that uses it. An open file means the download did not finish, so its temporary file
// is deleted.
void Http::Release(HttpRequest& r) {
  if (r.easy_) {
    curl_multi_remove_handle(multi_, r.easy_);
    curl_easy_cleanup(r.easy_);
    r.easy_ = nullptr;
  }
  if (r.headerList_) {
    curl_slist_free_all(r.headerList_);
    r.headerList_ = nullptr;
  }
  if (r.file_) {
    std::fclose(r.file_);
    r.file_ = nullptr;
    std::error_code ec;
    fs::remove(r.tempPath_, ec);
  }
}

// Also the last step of a successful request, with result Success. It queues no callback; callers
// that want one do so themselves. The erase comes last because it may drop the last reference and
// destroy r.
void Http::Fail(HttpRequest& r, HttpResult result, std::string error) {
  Release(r);
  r.done_ = true;
  r.result_ = result;
  r.error_ = std::move(error);
  active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &r; }),
                active_.end());
}

// Status and length are read first, since Fail frees the handle they come from.
void Http::Finish(HttpRequest& r, int curlCode) {
  curl_easy_getinfo(r.easy_, CURLINFO_RESPONSE_CODE, &r.code_);
  curl_off_t length = -1;
  if (curl_easy_getinfo(r.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
    r.length_ = length;

  // Keeps the request alive through the erase in Fail and until its callback has run.
  std::shared_ptr<HttpRequest> keep;
  for (auto& p : active_)
    if (p.get() == &r) keep = p;

  // Buffered data may first meet a full disk here, so flush and close are both checked before the
  // rename. fclose runs even when the flush failed.
  if (r.file_) {
    bool ok = std::fflush(r.file_) == 0;
    ok = std::fclose(r.file_) == 0 && ok;
    r.file_ = nullptr;
    if (!ok && r.writeError_.empty())
      r.writeError_ = "writing '" + r.spec_.downloadTo.string() + "' failed: " + std::strerror(errno);
  }

  HttpResult result;
  std::string error;
  // The order matters: a refused write also gives a curl error, so writeError_ goes first. A
  // status counts only when the transfer itself worked: 404 is ProtocolError, 304 is Success.
  if (!r.writeError_.empty()) {
    result = HttpResult::DataProcessingError;
    error = r.writeError_;
  } else if (curlCode != CURLE_OK) {
    result = HttpResult::ConnectionError;
    error = r.errorBuffer_[0] ? r.errorBuffer_ : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  } else if (r.code_ >= 400) {
    result = HttpResult::ProtocolError;
    error = "HTTP/1.1 " + std::to_string(r.code_);
  } else {
    result = HttpResult::Success;
  }

  if (!r.tempPath_.empty()) {
    std::error_code ec;
    if (result == HttpResult::Success) {
      fs::rename(r.tempPath_, r.spec_.downloadTo, ec);
      if (ec) {
        result = HttpResult::DataProcessingError;
        error = "cannot write '" + r.spec_.downloadTo.string() + "': " + ec.message();
      }
    }
    // Tests result again because a failed rename has just changed it.
    if (result != HttpResult::Success) fs::remove(r.tempPath_, ec);
  }
  Fail(r, result, std::move(error));
  if (keep) completed_.push_back(std::move(keep));
}

// Callbacks may send requests, which can add to completed_, so each round works on a batch moved
// out of it. The outer loop then delivers those additions in the same call. Clearing onComplete_
// before the call keeps a nested Wait from running it twice.
void Http::DeliverCallbacks() {
  while (!completed_.empty()) {
    auto batch = std::move(completed_);
    completed_.clear();
    for (auto& r : batch) {
      if (auto cb = std::move(r->onComplete_)) {
        r->onComplete_ = nullptr;
        cb(*r);
      }
    }
  }
}

// At least one round runs; more follow while data arrives and 2 ms have not passed. The budget is
// checked between rounds, so it does not cut short a round or the callbacks.
void Http::Pump() {
  if (active_.empty() && completed_.empty()) return;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    bytesThisPump_ = 0;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpRequest* r = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
      // Copied before Finish, because removing the handle invalidates msg.
      CURLcode code = msg->data.result;
      if (r) Finish(*r, code);
    }
    if (bytesThisPump_ == 0 || active_.empty() || std::chrono::steady_clock::now() - start > kPumpBudget)
      break;
  }
  DeliverCallbacks();
}

// Leaves libcurl's completion messages unread, so the requests stay in active_ until Pump reads
// them. Each wait lasts at most 50 ms or the time left, if shorter.
bool Http::Settle(std::chrono::milliseconds limit) {
  if (active_.empty()) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    if (running == 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
  }
}

// Pumps before looking at the deadline, so a limit of 0 still gives one step. Callbacks of other
// requests run here too.
bool Http::Wait(const HttpRequest& request, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Pump();
    if (request.isDone()) return true;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
  }
}

}  // namespace engine
