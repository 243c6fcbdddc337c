#include "services/common/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace services::http {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kMaxDiscardedBytes = 8 << 20;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Find(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name,
                      bool anyCase) {
  for (auto& [k, v] : list)
    if (anyCase ? SameName(k, name) : k == name) return v;
  return {};
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What the watchdog knows of one connection.
struct Connection {
  enum class Phase { Fresh, Idle, Head, Body, Busy };
  int fd = -1;
  Phase phase = Phase::Fresh;
  Clock::time_point since = Clock::now();
  std::uint64_t bytesAtIdle = 0;
  bool cut = false;
};

std::uint64_t BytesReceived(int fd) {
  struct tcp_info info {};
  socklen_t len = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
  return info.tcpi_bytes_received;
}

}  // namespace

std::string_view Request::Header(std::string_view name) const { return Find(headers, name, true); }
bool Request::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return SameName(h.first, name); });
}
std::string_view Request::Form(std::string_view name) const { return Find(form, name, false); }
std::string_view Request::Query(std::string_view name) const { return Find(query, name, false); }

Response Response::Text(int status, std::string body, std::string contentType) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

Response Response::File(const std::filesystem::path& path, std::string contentType) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return Text(404, "not found\n");
  }
  auto file = std::shared_ptr<int>(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  Response r;
  r.headers.emplace_back("Content-Type", std::move(contentType));
  r.streamLength = static_cast<std::uint64_t>(st.st_size);
  r.stream = [file](std::uint64_t offset, char* buffer, std::size_t size) -> std::int64_t {
    ssize_t n = ::pread(*file, buffer, size, static_cast<off_t>(offset));
    return n > 0 ? n : -1;
  };
  return r;
}

struct HttpServer::Impl {
  // One request from its head to its answer.
  struct Pending {
    Impl* impl = nullptr;
    MHD_Connection* conn = nullptr;
    Request request;
    int headerLines = 0;
    bool refused = false;   // answered before its body was read
    bool tooLarge = false;  // its body outgrew the limit
    std::uint64_t discarded = 0;
    bool dispatched = false;
    // Where each header line's name starts and its value ends in the received head.
    std::vector<std::pair<const char*, const char*>> spans;
  };

  // The library hands header values on as C strings, so a value with a NUL byte would reach the
  // handler cut short. Header names and values point into the received head, whose line ends the
  // library has zeroed: between one value and the next name there must be just one line end
  // (two after the last header), all of one kind (CRLF or LF); anything else means a NUL hid bytes.
  static bool HeadHidesBytes(std::vector<std::pair<const char*, const char*>> spans, const char* headStart,
                             std::size_t headSize) {
    const char* headEnd = headStart + headSize;
    for (auto& [name, end] : spans)
      if (name < headStart || end > headEnd || end < name) return false;  // not in one buffer: no check
    std::sort(spans.begin(), spans.end());
    std::ptrdiff_t lineEnd = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      bool last = i + 1 == spans.size();
      const char* gapEnd = last ? headEnd : spans[i + 1].first;
      if (std::any_of(spans[i].second, gapEnd, [](char c) { return c != '\0'; })) return true;
      std::ptrdiff_t gap = (gapEnd - spans[i].second) / (last ? 2 : 1);
      if ((gap != 1 && gap != 2) || (last && (gapEnd - spans[i].second) % 2 != 0)) return true;
      if (lineEnd != 0 && gap != lineEnd) return true;
      lineEnd = gap;
    }
    return false;
  }

  const ServerConfig& config;
  const Handler& handler;
  MHD_Daemon* daemon = nullptr;

  std::mutex queueMutex;
  std::condition_variable queueWake, drained;
  std::deque<Pending*> queue;
  int inFlight = 0;  // suspended connections waiting for a worker or in a handler
  bool stopping = false;
  bool workersExit = false;
  std::vector<std::thread> workers;

  std::mutex connMutex;
  std::unordered_set<Connection*> connections;
  std::atomic<bool> watchdogExit{false};
  std::thread watchdog;

  Impl(const ServerConfig& c, const Handler& h) : config(c), handler(h) {}

  static Connection* ConnectionOf(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection*>(info->socket_context) : nullptr;
  }
  void SetPhase(MHD_Connection* c, Connection::Phase phase) {
    Connection* conn = ConnectionOf(c);
    if (!conn) return;
    std::lock_guard lock(connMutex);
    conn->phase = phase;
    conn->since = Clock::now();
    if (phase == Connection::Phase::Idle) conn->bytesAtIdle = BytesReceived(conn->fd);
  }

  static void OnConnection(void* cls, MHD_Connection* c, void** socketContext,
                           MHD_ConnectionNotificationCode code) {
    auto* self = static_cast<Impl*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* conn = new Connection;
      const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
      conn->fd = info ? info->connect_fd : -1;
      *socketContext = conn;
      std::lock_guard lock(self->connMutex);
      self->connections.insert(conn);
    } else if (auto* conn = static_cast<Connection*>(*socketContext)) {
      // Under the lock, so the watchdog never cuts a descriptor that was closed and reused.
      std::lock_guard lock(self->connMutex);
      self->connections.erase(conn);
      delete conn;
      *socketContext = nullptr;
    }
  }

  static void OnCompleted(void* cls, MHD_Connection* c, void** conCls, MHD_RequestTerminationCode) {
    auto* self = static_cast<Impl*>(cls);
    delete static_cast<Pending*>(*conCls);
    *conCls = nullptr;
    self->SetPhase(c, Connection::Phase::Idle);
  }

  // Deadlines that the library does not keep itself: a head or a body that trickles in.
  void Watch() {
    while (!watchdogExit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      auto now = Clock::now();
      std::lock_guard lock(connMutex);
      for (Connection* conn : connections) {
        if (conn->cut) continue;
        double age = Seconds(now - conn->since);
        bool late = false;
        switch (conn->phase) {
          case Connection::Phase::Fresh:
          case Connection::Phase::Head:
            late = age > config.headTimeoutSeconds;
            break;
          case Connection::Phase::Idle:
            if (BytesReceived(conn->fd) != conn->bytesAtIdle) {
              // The next request has begun: its head has its own deadline from now.
              conn->phase = Connection::Phase::Head;
              conn->since = now;
            } else {
              late = age > config.idleTimeoutSeconds;
            }
            break;
          case Connection::Phase::Body:
            late = age > config.bodyTimeoutSeconds;
            break;
          case Connection::Phase::Busy:
            break;
        }
        if (late) {
          // The event thread sees the end of the stream and closes the connection.
          ::shutdown(conn->fd, SHUT_RDWR);
          conn->cut = true;
        }
      }
    }
  }

  static MHD_Response* Build(Response& r) {
    MHD_Response* mr = nullptr;
    if (r.stream) {
      auto* stream = new std::function<std::int64_t(std::uint64_t, char*, std::size_t)>(std::move(r.stream));
      mr = MHD_create_response_from_callback(
          r.streamLength, 64 * 1024,
          [](void* cls, std::uint64_t pos, char* buf, size_t max) -> ssize_t {
            auto& fn = *static_cast<std::function<std::int64_t(std::uint64_t, char*, std::size_t)>*>(cls);
            std::int64_t n = -1;
            try {
              n = fn(pos, buf, max);
            } catch (...) {
            }
            return n > 0 ? static_cast<ssize_t>(n) : MHD_CONTENT_READER_END_WITH_ERROR;
          },
          stream,
          [](void* cls) {
            delete static_cast<std::function<std::int64_t(std::uint64_t, char*, std::size_t)>*>(cls);
          });
    } else {
      mr = MHD_create_response_from_buffer(r.body.size(), r.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (!mr) return nullptr;
    for (auto& [k, v] : r.headers) MHD_add_response_header(mr, k.c_str(), v.c_str());
    return mr;
  }

  // Answers from the event thread, inside the access handler.
  static MHD_Result AnswerNow(MHD_Connection* c, Response r) {
    r.headers.emplace_back("Connection", "close");
    MHD_Response* mr = Build(r);
    if (!mr) return MHD_NO;
    MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(r.status), mr);
    MHD_destroy_response(mr);
    return ok;
  }

  static MHD_Result OnHeader(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value,
                             size_t valueSize) {
    auto* p = static_cast<Pending*>(cls);
    if (++p->headerLines > p->impl->config.maxHeaderLines) return MHD_NO;
    p->spans.push_back({key, value ? value + valueSize : key + keySize});
    p->request.headers.emplace_back(std::string(key, keySize),
                                    value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
  }
  static MHD_Result OnQuery(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value,
                            size_t valueSize) {
    auto* p = static_cast<Pending*>(cls);
    p->request.query.emplace_back(std::string(key, keySize),
                                  value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
  }
  static MHD_Result OnField(void* cls, MHD_ValueKind, const char* key, const char*, const char*, const char*,
                            const char* data, std::uint64_t off, size_t size) {
    auto& form = static_cast<Pending*>(cls)->request.form;
    if (off == 0 || form.empty() || form.back().first != key)
      form.emplace_back(key ? key : "", std::string());
    form.back().second.append(data ? data : "", size);
    return MHD_YES;
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                              const char* data, size_t* dataSize, void** conCls) {
    auto* self = static_cast<Impl*>(cls);
    const ServerConfig& cfg = self->config;
    auto* p = static_cast<Pending*>(*conCls);
    if (!p) {
      p = new Pending;
      *conCls = p;
      p->impl = self;
      p->conn = c;
      self->SetPhase(c, Connection::Phase::Body);
      p->request.method = method;
      p->request.path = url;
      const MHD_ConnectionInfo* head = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
      int lines = MHD_get_connection_values_n(c, MHD_HEADER_KIND, &OnHeader, p);
      if (lines > cfg.maxHeaderLines || p->headerLines > cfg.maxHeaderLines ||
          (head && head->header_size > cfg.maxHeadBytes)) {
        p->refused = true;
        return AnswerNow(c, Response::Text(431, "request head too large\n"));
      }
      if (head && HeadHidesBytes(p->spans, method, head->header_size)) {
        p->refused = true;
        return AnswerNow(c, Response::Text(400, "NUL byte in the request head\n"));
      }
      MHD_get_connection_values_n(c, MHD_GET_ARGUMENT_KIND, &OnQuery, p);
      if (const MHD_ConnectionInfo* peer = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
        char text[INET6_ADDRSTRLEN] = {};
        const sockaddr* sa = peer->client_addr;
        if (sa->sa_family == AF_INET)
          inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
        else if (sa->sa_family == AF_INET6)
          inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
        p->request.clientAddress = text;
      }
      std::string_view length = p->request.Header("Content-Length");
      if (!length.empty()) {
        std::uint64_t n = 0;
        bool ok = length.size() <= 19 && std::all_of(length.begin(), length.end(), ::isdigit);
        if (ok) n = std::stoull(std::string(length));
        if (!ok || n > cfg.maxBodyBytes) {
          p->refused = true;
          return AnswerNow(c,
                           Response::Text(ok ? 413 : 400, ok ? "body too large\n" : "bad Content-Length\n"));
        }
        p->request.body.reserve(static_cast<std::size_t>(n));
      }
      return MHD_YES;
    }
    if (p->refused) {
      *dataSize = 0;
      return MHD_NO;
    }
    if (p->tooLarge) {
      // The rest of a body past the limit is read and dropped, up to a bound, so that the client
      // can be told 413; a longer one costs the connection.
      if (*dataSize > 0) {
        p->discarded += *dataSize;
        *dataSize = 0;
        return p->discarded > kMaxDiscardedBytes ? MHD_NO : MHD_YES;
      }
      p->refused = true;
      return AnswerNow(c, Response::Text(413, "body too large\n"));
    }
    if (*dataSize > 0) {
      if (p->request.body.size() + *dataSize > cfg.maxBodyBytes) {
        // A body (chunked: its length is not known before) that outgrows the limit.
        p->tooLarge = true;
        p->discarded = *dataSize;
        std::string().swap(p->request.body);
        *dataSize = 0;
        return MHD_YES;
      }
      p->request.body.append(data, *dataSize);
      *dataSize = 0;
      return MHD_YES;
    }
    if (p->dispatched) return MHD_YES;
    p->dispatched = true;
    std::string_view type = p->request.Header("Content-Type");
    if (type.starts_with("application/x-www-form-urlencoded") || type.starts_with("multipart/form-data")) {
      if (MHD_PostProcessor* pp = MHD_create_post_processor(c, 16 * 1024, &OnField, p)) {
        MHD_post_process(pp, p->request.body.data(), p->request.body.size());
        MHD_destroy_post_processor(pp);
      }
    }
    {
      std::lock_guard lock(self->queueMutex);
      if (self->stopping) return AnswerNow(c, Response::Text(503, "stopping\n"));
      if (self->queue.size() >= cfg.maxQueuedRequests) return AnswerNow(c, Response::Text(503, "busy\n"));
      self->SetPhase(c, Connection::Phase::Busy);
      MHD_suspend_connection(c);
      ++self->inFlight;
      self->queue.push_back(p);
    }
    self->queueWake.notify_one();
    return MHD_YES;
  }

  void Work() {
    for (;;) {
      Pending* p = nullptr;
      {
        std::unique_lock lock(queueMutex);
        queueWake.wait(lock, [&] { return workersExit || !queue.empty(); });
        if (queue.empty()) return;
        p = queue.front();
        queue.pop_front();
      }
      Response r;
      try {
        r = handler(p->request);
      } catch (const std::exception& e) {
        r = Response::Text(500, std::string("internal error: ") + e.what() + "\n");
      } catch (...) {
        r = Response::Text(500, "internal error\n");
      }
      MHD_Response* mr = Build(r);
      if (!mr) {
        r = Response::Text(500, "internal error\n");
        mr = Build(r);
      }
      // A suspended connection takes its answer from any thread.
      MHD_queue_response(p->conn, static_cast<unsigned>(r.status), mr);
      MHD_destroy_response(mr);
      MHD_resume_connection(p->conn);
      {
        std::lock_guard lock(queueMutex);
        --inFlight;
      }
      drained.notify_all();
    }
  }
};

HttpServer::HttpServer(ServerConfig config, Handler handler)
    : config_(std::move(config)), handler_(std::move(handler)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    impl_.reset();
    return false;
  };
  if (impl_) return fail("already started");
  impl_ = std::make_unique<Impl>(config_, handler_);

  sockaddr_storage addr{};
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
  std::string host = config_.bindAddress == "localhost" ? "127.0.0.1" : config_.bindAddress;
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(config_.port));
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(config_.port));
    flags |= MHD_USE_IPv6;
  } else {
    return fail("cannot bind " + config_.bindAddress + ": not an IP address");
  }

  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_SOCK_ADDR, 0, &addr},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Impl::OnConnection), impl_.get()},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::OnCompleted), impl_.get()},
      // The head must fit in the connection's memory, with room for the answer's head.
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(config_.maxHeadBytes + 16 * 1024), nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, config_.maxConnections, nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, config_.maxConnectionsPerAddress, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(std::max(1u, config_.stallTimeoutSeconds)),
       nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024, nullptr},
  };
  if (config_.eventThreads > 1)
    options.push_back({MHD_OPTION_THREAD_POOL_SIZE, config_.eventThreads, nullptr});
  options.push_back({MHD_OPTION_END, 0, nullptr});

  impl_->daemon =
      MHD_start_daemon(flags, static_cast<std::uint16_t>(config_.port), nullptr, nullptr, &Impl::OnRequest,
                       impl_.get(), MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!impl_->daemon) return fail("cannot bind " + config_.bindAddress + ":" + std::to_string(config_.port));
  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : config_.port;
  for (int i = 0; i < std::max(1, config_.workers); ++i)
    impl_->workers.emplace_back([this] { impl_->Work(); });
  impl_->watchdog = std::thread([this] { impl_->Watch(); });
  return true;
}

void HttpServer::Stop() {
  if (!impl_) return;
  Impl& s = *impl_;
  {
    // Requests that arrive from now on are answered 503; the ones queued still run.
    std::unique_lock lock(s.queueMutex);
    s.stopping = true;
    s.drained.wait(lock, [&] { return s.inFlight == 0; });
  }
  // Answers given but still on their way out get a moment to leave.
  for (int i = 0; i < 500; ++i) {
    {
      std::lock_guard lock(s.connMutex);
      if (std::none_of(s.connections.begin(), s.connections.end(),
                       [](const Connection* c) { return c->phase == Connection::Phase::Busy; }))
        break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  s.watchdogExit = true;
  if (s.watchdog.joinable()) s.watchdog.join();
  if (s.daemon) MHD_stop_daemon(s.daemon);
  {
    std::lock_guard lock(s.queueMutex);
    s.workersExit = true;
  }
  s.queueWake.notify_all();
  for (auto& t : s.workers) t.join();
  impl_.reset();
}

}  // namespace services::http
