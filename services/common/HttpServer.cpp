/*
 * Serves HTTP/1.x with epoll event threads that own the sockets and workers that run the handler.
 * One event thread adopts a connection, reads it, parses head and body, and gives the request to
 * the front handler or the worker queue. An answer made elsewhere returns as a task posted to that
 * thread, which writes it and takes up the next pipelined request. Connection state thus needs no
 * lock, while the queue and its counters share queueMutex. Stop waits for owed answers, then ends
 * the event threads, then the workers.
 */
#include "services/common/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace services::http {

namespace {

using Clock = std::chrono::steady_clock;

// Serves as the size of a thread's receive buffer, as the largest piece taken from a stream at
// once, and as the point past which a connection's input buffer is compacted or given back.
constexpr std::size_t kReadChunk = 64 * 1024;
// Input read ahead of the request being handled (pipelined requests); past it reading pauses.
constexpr std::size_t kMaxBuffered = 64 * 1024;
// After an error answer the rest of what the client sends is read and dropped, up to a bound, so
// that the answer reaches it before the connection closes.
constexpr std::uint64_t kMaxDiscardedBytes = 8 << 20;
// Counted from the moment the answer has been written; bytes read while lingering do not extend
// it.
constexpr double kLingerSeconds = 2;
// Bounds a chunk-size line together with its extensions, which would otherwise grow the input
// buffer without end.
constexpr std::size_t kMaxChunkLine = 1024;

// ASCII only, as HTTP's names are, and without the locale's lookups: every header of every
// request goes through these.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal, given no end for b, would read past a shorter
// one.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Returns the first match, so of duplicate names the earliest wins. The view points into the list
// and lasts as long as the entry does. A missing name and an empty value look the same here;
// HasHeader tells them apart.
std::string_view Find(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name,
                      bool anyCase) {
  for (auto& [k, v] : list)
    if (anyCase ? SameName(k, name) : k == name) return v;
  return {};
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The characters of a token (method, header name).
constexpr auto kTokenChars = [] {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = true;
  // Each step sets both cases of a letter: c = 'b' marks 'b' and, through 'b' - 'a' + 'A', also
  // 'B'.
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = t[static_cast<std::size_t>(c - 'a' + 'A')] = true;
  for (char c : std::string_view("!#$%&'*+-.^_`|~")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();
// Taking the byte as unsigned keeps the index within 0 to 255; a plain char above 127 could be
// negative. Bytes outside ASCII are false in the table.
bool IsToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return kTokenChars[c]; });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" becomes "A"; a "%" that starts no escape stays as it is.
std::string PercentDecode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must exist: for "%41" at i = 0, 2 < 3 holds and 4 * 16 + 1 = 65 gives 'A'. A
    // trailing "%4" fails the test and is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexDigit(s[i + 1]);
      int lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    // Escapes have already been handled above, so "%2B" yields a real plus even where a bare plus
    // means a space.
    out += plusIsSpace && s[i] == '+' ? ' ' : s[i];
  }
  return out;
}

// Splits before decoding, so an escaped "%26" or "%3D" stays part of a name or value. "a=1&&b"
// appends ("a", "1") and ("b", ""): empty pairs are skipped and a name without "=" gets an empty
// value. Duplicates are kept in order.
void ParseUrlEncoded(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    out.emplace_back(PercentDecode(pair.substr(0, eq), true),
                     eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1), true));
  }
}

// The parameter `name` of a header value such as `form-data; name="file"` or
// `multipart/form-data; boundary=XX`.
std::string Parameter(std::string_view value, std::string_view name) {
  std::size_t at = 0;
  while ((at = value.find(';', at)) != std::string_view::npos) {
    std::string_view rest = Trim(value.substr(at + 1));
    ++at;
    // The length test comes first, so that the character after the name exists. Requiring "="
    // there keeps a longer parameter that merely starts with the name from matching.
    if (rest.size() <= name.size() || !SameName(rest.substr(0, name.size()), name) || rest[name.size()] != '=')
      continue;
    rest.remove_prefix(name.size() + 1);
    if (!rest.empty() && rest.front() == '"') {
      // The search starts behind the opening quote. For "file" in quotes the closing one is at 5,
      // so 5 - 1 = 4 characters are taken from position 1. Without a closing quote the rest of the
      // value is used.
      std::size_t end = rest.find('"', 1);
      return std::string(rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    }
    return std::string(rest.substr(0, rest.find(';')));
  }
  return {};
}

// Appends one name and content pair for each complete part. A body that breaks off keeps the parts
// found before the break, and a missing boundary yields none. A part whose head names nothing is
// stored under an empty name.
void ParseMultipart(std::string_view body, std::string_view contentType,
                    std::vector<std::pair<std::string, std::string>>& out) {
  std::string boundary = Parameter(contentType, "boundary");
  if (boundary.empty()) return;
  std::string delimiter = "--" + boundary;
  std::size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    at += delimiter.size();
    // The delimiter followed by two dashes is the closing one; what comes after it is not read.
    if (body.substr(at, 2) == "--") return;
    std::size_t headEnd = body.find("\r\n\r\n", at);
    if (headEnd == std::string_view::npos) return;
    // The head begins right behind the delimiter, thus with the delimiter's own line end. The loop
    // below sees that as an empty line, finds no colon in it and moves on.
    std::string_view head = body.substr(at, headEnd - at);
    std::size_t contentStart = headEnd + 4;
    // The line end before the next delimiter belongs to the delimiter, so it is searched for along
    // with it and stays out of the content.
    std::size_t next = body.find("\r\n" + delimiter, contentStart);
    if (next == std::string_view::npos) return;
    std::string name;
    for (std::size_t line = 0; line < head.size();) {
      std::size_t end = head.find("\r\n", line);
      std::string_view h = head.substr(line, end == std::string_view::npos ? std::string_view::npos : end - line);
      line = end == std::string_view::npos ? head.size() : end + 2;
      std::size_t colon = h.find(':');
      if (colon != std::string_view::npos && SameName(Trim(h.substr(0, colon)), "Content-Disposition"))
        name = Parameter(h.substr(colon + 1), "name");
    }
    out.emplace_back(std::move(name), std::string(body.substr(contentStart, next - contentStart)));
    // Steps over the line end to the delimiter itself, whose length the next round adds.
    at = next + 2;
  }
}

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // A status without an entry gets a phrase by its class: 418 becomes "Client Error".
    default: return status < 300 ? "OK" : status < 400 ? "Redirect" : status < 500 ? "Client Error" : "Server Error";
  }
}

}  // namespace

std::string_view Request::Header(std::string_view name) const { return Find(headers, name, true); }
bool Request::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return SameName(h.first, name); });
}
std::string_view Request::Form(std::string_view name) const { return Find(form, name, false); }
std::string_view Request::Query(std::string_view name) const { return Find(query, name, false); }

// The type goes into the header list and the contentType field stays untouched; Answer writes both
// places, so filling both would send the header twice.
Response Response::Text(int status, std::string body, std::string contentType) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", std::move(contentType));
  return r;
}

// Opens the file now, so that a path that cannot be opened or is no regular file becomes a 404
// before any header is written. The length is fixed here too: a file that grows later is sent up
// to this size, and one that shrinks makes the stream fail, on which Flush closes the connection.
Response Response::File(const std::filesystem::path& path, std::string contentType) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return Text(404, "not found\n");
  }
  // A std::function must be copyable, so its copies share one descriptor, which closes when the
  // last of them is gone.
  auto file = std::shared_ptr<int>(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  Response r;
  r.headers.emplace_back("Content-Type", std::move(contentType));
  r.streamLength = static_cast<std::uint64_t>(st.st_size);
  r.stream = [file](std::uint64_t offset, char* buffer, std::size_t size) -> std::int64_t {
    // Reading at an explicit offset leaves no file position to keep. End of file counts as
    // failure, since Flush asks for bytes only below the announced length.
    ssize_t n = ::pread(*file, buffer, size, static_cast<off_t>(offset));
    return n > 0 ? n : -1;
  };
  return r;
}

struct HttpServer::Impl {
  struct Loop;

  // One client connection; owned by its event thread, kept alive by the answers still owed to it.
  struct Conn {
    // A request moves from Head through Body and Busy to Write, then to Idle, or to Linger if the
    // connection is to close. A refusal goes to Write from wherever parsing stood. Each phase
    // except Busy has a deadline in Sweep.
    enum class Phase { Idle, Head, Body, Busy, Write, Linger };
    enum class Framing { None, Length, Chunked };
    // Size, Data and DataEnd repeat for each chunk; a chunk of size 0 leads to Trailer, which ends
    // the body.
    enum class Chunk { Size, Data, DataEnd, Trailer };

    Loop* loop = nullptr;
    int fd = -1;
    std::string address;
    // A new connection starts in Head and not in Idle, so a client that connects and sends nothing
    // falls under the head deadline.
    Phase phase = Phase::Head;
    Clock::time_point since = Clock::now();  // the phase's start; while writing, the last progress
    // Set by Close while the object lives on, because later events of the same batch and posted
    // tasks may still refer to it. Check it after any call that can close.
    bool closed = false;
    bool peerClosed = false;
    // Reading stopped with bytes possibly left in the socket. Edge-triggered polling does not
    // announce those again, so Pump has to resume the reading itself.
    bool readBlocked = false;

    std::string in;
    // Start of the unparsed input. Parsing advances it instead of erasing from the front each
    // time; Process reclaims the space.
    std::size_t inPos = 0;

    // The request being read.
    Request request;
    // Remembers across reads that the head is parsed, so that Process continues with the body when
    // more input comes.
    bool headDone = false;
    Framing framing = Framing::None;
    // Bytes still to come of the whole body with a Content-Length, or of the current chunk.
    std::uint64_t remaining = 0;
    Chunk chunk = Chunk::Size;
    int trailerLines = 0;
    bool http10 = false, keepAlive = true, isHead = false;

    // The answer being written.
    std::string out;
    std::size_t outPos = 0;
    std::function<std::int64_t(std::uint64_t, char*, std::size_t)> stream;
    // streamPos counts bytes fetched from the stream into out, which may be ahead of what the
    // socket has taken.
    std::uint64_t streamPos = 0, streamLength = 0;
    bool closeAfter = false;
    std::uint64_t discarded = 0;

    std::size_t Buffered() const { return in.size() - inPos; }
  };

  struct Loop {
    Impl* impl = nullptr;
    int ep = -1;
    int wake = -1;
    std::thread thread;
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    std::unordered_map<Conn*, std::shared_ptr<Conn>> conns;
    // Connections closed during the current round. Run erases them at its end, when no event of
    // the batch can point to them any more.
    std::vector<Conn*> closedConns;
    Clock::time_point lastSweep = Clock::now();
    std::time_t dateAt = 0;
    std::string date;
    // Shared by the connections of this thread; ReadAll copies out of it before the next receive.
    char scratch[kReadChunk];

    // May be called from any thread. Only the task that finds the list empty writes to the
    // eventfd: RunPosted takes the whole list at once, so tasks added behind it ride on the same
    // wake-up.
    void Post(std::function<void()> task) {
      bool first;
      {
        std::lock_guard lock(postMutex);
        first = posted.empty();
        posted.push_back(std::move(task));
      }
      if (first) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
      }
    }
  };

  struct Job {
    std::shared_ptr<Conn> conn;
    Request request;
  };

  // What a responder owes: an answer, once; dropped unanswered it answers 500.
  struct Owed {
    Impl* impl;
    std::shared_ptr<Conn> conn;
    std::atomic<bool> done{false};
    void Deliver(std::function<Response()> make) {
      // The exchange lets one caller through, even if several threads answer at once, so Finished
      // runs once for each Owed.
      if (done.exchange(true)) return;
      Loop* loop = conn->loop;
      // Counted as owed until the event thread has taken it, so that Stop waits for it.
      loop->Post([impl = impl, conn = conn, make = std::move(make)] {
        // If the client has gone, make is not called, but the request is still counted off below.
        if (!conn->closed) {
          Response r;
          // make runs on the event thread, where an escaping exception would end the process. It
          // also holds up the thread's other connections for as long as it takes.
          try {
            r = make();
          } catch (const std::exception& e) {
            r = impl->ErrorResponse(500, std::string("internal error: ") + e.what());
          } catch (...) {
            r = impl->ErrorResponse(500, "internal error");
          }
          impl->Answer(*conn, std::move(r));
          // The answer may already have left completely; Pump then starts on a pipelined request
          // that was waiting behind it.
          impl->Pump(*conn);
        }
        // Comes after Answer, which raises writing first. Stop, seeing no request in flight, then
        // still finds the answer among those being written.
        impl->Finished();
      });
    }
    ~Owed() {
      // The task captures impl by value and not this, since the Owed is gone by the time the event
      // thread runs it.
      if (!done) Deliver([impl = impl] { return impl->ErrorResponse(500, "no answer"); });
    }
  };

  class DeferralOf final : public Deferral {
   public:
    DeferralOf(Impl* impl, std::shared_ptr<Conn> conn) : impl_(impl), conn_(std::move(conn)) {}
    Responder Take() const override {
      taken_ = true;
      // Counted before the responder is handed out, so that Stop waits for this answer as well.
      // Dispatch reads taken_ right after the front handler returns, so Take has to be called
      // within that handler.
      impl_->Started();
      auto owed = std::make_shared<Owed>();
      owed->impl = impl_;
      owed->conn = conn_;
      // Copies of the responder share one Owed. When the last copy goes without an answer, its
      // destructor sends the 500.
      return [owed](std::function<Response()> make) { owed->Deliver(std::move(make)); };
    }
    bool Taken() const { return taken_; }

   private:
    Impl* impl_;
    std::shared_ptr<Conn> conn_;
    mutable bool taken_ = false;
  };

  // These four refer to members of the HttpServer, which therefore has to outlive the Impl; Stop
  // destroys the Impl first.
  const ServerConfig& config;
  const Handler& handler;
  const FrontHandler& front;
  const std::function<void()>& batchEnd;
  int listenFd = -1;
  std::vector<std::unique_ptr<Loop>> loops;
  // Shutdown has two stages: stopping refuses new requests while the event threads still deliver
  // answers, and loopsExit then ends those threads.
  std::atomic<bool> loopsExit{false};
  std::atomic<bool> stopping{false};
  // Includes sockets accepted but not yet adopted by their event thread, so whoever closes one has
  // to count it down.
  std::atomic<int> connectionCount{0};
  std::atomic<int> writing{0};  // connections with an answer still leaving

  // Guards queue, busyByAddress, inFlight and workersExit.
  std::mutex queueMutex;
  std::condition_variable queueWake, drained;
  std::deque<Job> queue;
  std::unordered_map<std::string, int> busyByAddress;  // requests of an address in workers
  int inFlight = 0;  // requests in workers or taken by the front handler, not yet answered
  bool workersExit = false;
  std::vector<std::thread> workers;

  Impl(const ServerConfig& c, const Handler& h, const FrontHandler& f, const std::function<void()>& b)
      : config(c), handler(h), front(f), batchEnd(b) {}

  // Without a configured limit one address may hold half the workers, and at least one: 8 workers
  // give 4, 3 give 1, and 1 gives max(1, 0) = 1.
  int WorkersPerAddress() const {
    if (config.maxWorkersPerAddress > 0) return config.maxWorkersPerAddress;
    return std::max(1, std::max(1, config.workers) / 2);
  }

  void Started() {
    std::lock_guard lock(queueMutex);
    ++inFlight;
  }
  void Finished() {
    {
      std::lock_guard lock(queueMutex);
      --inFlight;
    }
    drained.notify_all();
  }

  // A configured errorResponse that throws falls back to plain text, so that a failure while
  // reporting an error still produces an answer.
  Response ErrorResponse(int status, std::string_view message) const {
    if (config.errorResponse) {
      try {
        return config.errorResponse(status, message);
      } catch (...) {
      }
    }
    return Response::Text(status, std::string(message) + "\n");
  }

  // --- Answers ---

  const std::string& Date(Loop& loop) {
    std::time_t now = std::time(nullptr);
    // The text is rebuilt when the second changes. Each event thread has its own copy, so no lock
    // is needed.
    if (now != loop.dateAt) {
      loop.dateAt = now;
      std::tm tm {};
      gmtime_r(&now, &tm);
      char text[64];
      std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &tm);
      loop.date = text;
    }
    return loop.date;
  }

  // Writes the head, and a plain body with it, into the output buffer and starts sending. Call it
  // on the connection's event thread with no other answer in progress. It may close the connection
  // before it returns, so callers check closed afterwards.
  void Answer(Conn& c, Response r) {
    // A client that ended its side behind pipelined requests still gets every answer.
    bool close = !c.keepAlive || stopping || (c.peerClosed && c.Buffered() == 0);
    for (auto& [k, v] : r.headers)
      if (SameName(k, "Connection") && SameName(Trim(v), "close")) close = true;
    // Appended to and not replaced: an interim "100 Continue" may still be waiting here unsent.
    std::string& out = c.out;
    out.reserve(out.size() + 160 + r.body.size());
    out += c.http10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    out += std::to_string(r.status);
    out += ' ';
    out += Reason(r.status);
    out += "\r\n";
    out += Date(*c.loop);
    if (!r.contentType.empty()) {
      out += "Content-Type: ";
      out += r.contentType;
      out += "\r\n";
    }
    for (auto& [k, v] : r.headers) {
      // The server writes these itself from the real length and its own decision to close; a
      // second, differing copy would confuse the client about where the answer ends.
      if (SameName(k, "Content-Length") || SameName(k, "Connection") || SameName(k, "Transfer-Encoding")) continue;
      out += k;
      out += ": ";
      out += v;
      out += "\r\n";
    }
    std::uint64_t length = r.stream ? r.streamLength : r.body.size();
    out += "Content-Length: ";
    out += std::to_string(length);
    out += "\r\n";
    if (close)
      out += "Connection: close\r\n";
    else if (c.http10)
      out += "Connection: keep-alive\r\n";
    out += "\r\n";
    // An answer to HEAD announces the length but carries no body; a stream is then dropped unread.
    if (!c.isHead) {
      if (r.stream) {
        c.stream = std::move(r.stream);
        c.streamPos = 0;
        c.streamLength = r.streamLength;
      } else {
        out += r.body;
      }
    }
    // These are set before Flush, which may finish the answer at once, count writing down again
    // and move the phase on.
    c.closeAfter = close;
    c.phase = Conn::Phase::Write;
    c.since = Clock::now();
    ++writing;
    Flush(c);
  }

  // The server's own refusal; the connection closes after it.
  void Fail(Conn& c, int status, std::string_view message) {
    // After a refused head or body the start of the next request is unknown, so the connection
    // cannot be reused. isHead may still hold the previous request's value when a head is refused
    // before it is parsed.
    c.keepAlive = false;
    c.isHead = false;
    Answer(c, ErrorResponse(status, message));
  }

  // Sends until the buffer and the stream are used up or the socket is full. In the latter case
  // the state stays as it is, and the next EPOLLOUT event calls this again. It may close the
  // connection.
  void Flush(Conn& c) {
    for (;;) {
      while (c.outPos < c.out.size()) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
          c.outPos += static_cast<std::size_t>(n);
          // Progress restarts the clock, so the stall deadline limits a standstill and not the
          // length of a large download.
          c.since = Clock::now();
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          return;  // the rest when the socket takes more
        } else {
          Close(c);
          return;
        }
      }
      c.out.clear();
      c.outPos = 0;
      if (c.phase == Conn::Phase::Write && c.stream && c.streamPos < c.streamLength) {
        // A stream is held one piece at a time: 150000 bytes go out as 65536, 65536 and 18928.
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, c.streamLength - c.streamPos));
        c.out.resize(want);
        std::int64_t n = -1;
        try {
          n = c.stream(c.streamPos, c.out.data(), want);
        } catch (...) {
        }
        if (n <= 0) {
          // A cut body: the connection closes short of the announced length.
          Close(c);
          return;
        }
        // A stream that claims more bytes than it was asked for is cut to the buffer's size, or
        // the resize would append zero bytes to the body.
        c.out.resize(static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(want))));
        c.streamPos += c.out.size();
        continue;
      }
      break;
    }
    // An interim "100 Continue" also comes through here while the phase is Body; it ends no
    // answer.
    if (c.phase != Conn::Phase::Write) return;
    c.stream = nullptr;
    --writing;
    c.since = Clock::now();
    if (c.closeAfter) {
      // Half-closed: the client reads the whole answer, then sees the end.
      ::shutdown(c.fd, SHUT_WR);
      c.phase = Conn::Phase::Linger;
      c.discarded = 0;
    } else {
      c.phase = Conn::Phase::Idle;
    }
  }

  // Can be called repeatedly. An answer cut short is taken off writing here, because Flush will
  // not reach that point. The Conn itself stays in conns, since callers up the stack still hold
  // references to it; Run erases it later.
  void Close(Conn& c) {
    if (c.closed) return;
    if (c.phase == Conn::Phase::Write) --writing;
    c.closed = true;
    ::close(c.fd);
    c.fd = -1;
    --connectionCount;
    c.loop->closedConns.push_back(&c);
  }

  // --- Reading and parsing ---

  // `drainedIfShort`: a read shorter than asked for took all there was, so reading stops there
  // without one more call to learn so; edge-triggered polling reports whatever comes after.
  // Not when the peer's end was reported, which only a read of nothing tells.
  void ReadAll(Conn& c, bool drainedIfShort = false) {
    Loop& loop = *c.loop;
    while (!c.closed && !c.peerClosed) {
      // The bound is checked before a read, so the buffer can pass it by up to one chunk.
      // Lingering input is not stored and needs no such bound.
      if (c.phase != Conn::Phase::Linger && c.Buffered() >= kMaxBuffered) {
        c.readBlocked = true;
        return;
      }
      ssize_t n = ::recv(c.fd, loop.scratch, sizeof loop.scratch, 0);
      if (n > 0) {
        if (c.phase == Conn::Phase::Linger) {
          c.discarded += static_cast<std::uint64_t>(n);
          if (c.discarded > kMaxDiscardedBytes) Close(c);
          continue;
        }
        c.in.append(loop.scratch, static_cast<std::size_t>(n));
        // A read that filled the buffer may have left more behind, so the loop goes on in that
        // case.
        if (drainedIfShort && static_cast<std::size_t>(n) < sizeof loop.scratch) return;
      } else if (n == 0) {
        // Ends the loop but not the connection: requests already buffered are still answered, and
        // Pump decides when to close.
        c.peerClosed = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return;
      } else {
        Close(c);
        return;
      }
    }
  }

  // After anything happened on the connection: reads what waits, parses and answers what it can.
  void Pump(Conn& c) {
    for (;;) {
      if (c.closed) return;
      // Reading waits while a request is busy, so a client that keeps sending is held back by its
      // own socket.
      if (c.readBlocked && c.Buffered() < kMaxBuffered && c.phase != Conn::Phase::Busy) {
        c.readBlocked = false;
        ReadAll(c);
        if (c.closed) return;
      }
      Process(c);
      if (c.closed) return;
      // Goes round again when parsing made room and the socket may hold more. A body of 1 MB
      // passes through this way, about 64 KB at a time, without waiting for another event.
      if (!c.readBlocked || c.Buffered() >= kMaxBuffered || c.phase == Conn::Phase::Busy ||
          c.phase == Conn::Phase::Write || c.phase == Conn::Phase::Linger)
        break;
    }
    // Process has already used what it could, so in Head or Body the rest of a request is missing
    // for good.
    if (c.peerClosed) {
      switch (c.phase) {
        case Conn::Phase::Idle:
        case Conn::Phase::Head:
        case Conn::Phase::Body:
        case Conn::Phase::Linger:
          Close(c);  // nothing more will come
          break;
        case Conn::Phase::Busy:
        case Conn::Phase::Write:
          // Answered, then closed; requests read behind it are answered first.
          if (c.Buffered() == 0) c.closeAfter = true;
          break;
      }
    }
  }

  // Handles buffered requests one after the other. It stops while one is busy or being written,
  // which keeps the answers in the order of the requests.
  void Process(Conn& c) {
    while (!c.closed) {
      if (c.phase == Conn::Phase::Busy || c.phase == Conn::Phase::Write || c.phase == Conn::Phase::Linger) break;
      if (!c.headDone && !ParseHead(c)) break;
      if (c.closed || c.phase == Conn::Phase::Write) break;
      if (!ParseBody(c)) break;
      if (c.closed || c.phase == Conn::Phase::Write) break;
      Dispatch(c);
    }
    // Consumed input is reclaimed here, after parsing, because the parser's views point into this
    // buffer. A partly consumed buffer is shifted once more than 64 KB lie behind, so small
    // pipelined requests do not each cost a move.
    if (c.inPos > 0 && c.inPos == c.in.size()) {
      // Once a request is read whole, a large read-ahead is given back, so that idle
      // connections hold little.
      bool reading = c.phase == Conn::Phase::Head || c.phase == Conn::Phase::Body;
      if (!reading && c.in.capacity() > kReadChunk)
        std::string().swap(c.in);
      else
        c.in.clear();
      c.inPos = 0;
    } else if (c.inPos > kReadChunk) {
      c.in.erase(0, c.inPos);
      c.inPos = 0;
    }
  }

  // Finds the empty line that ends a head: the offset after it, or npos.
  static std::size_t HeadEnd(std::string_view data, std::size_t from) {
    // Accepts bare line feeds as well as CRLF. In "GET / HTTP/1.1" followed by two CRLF the first
    // line feed is at 15, a CRLF follows at 16, and the result is 18, the offset of the body.
    for (std::size_t at = data.find('\n', from); at != std::string_view::npos; at = data.find('\n', at + 1)) {
      std::size_t next = at + 1;
      if (next < data.size() && data[next] == '\n') return next + 1;
      if (next + 1 < data.size() && data[next] == '\r' && data[next + 1] == '\n') return next + 2;
    }
    return std::string_view::npos;
  }

  bool ParseHead(Conn& c) {
    // Blank lines between requests are passed over.
    while (c.inPos < c.in.size() && (c.in[c.inPos] == '\n' || c.in[c.inPos] == '\r')) {
      // A carriage return at the end of the buffer may be half of a CRLF, so it stays until the
      // next byte is there.
      if (c.in[c.inPos] == '\r' && (c.inPos + 1 >= c.in.size() || c.in[c.inPos + 1] != '\n')) break;
      c.inPos += c.in[c.inPos] == '\r' ? 2 : 1;
    }
    std::string_view data(c.in.data() + c.inPos, c.in.size() - c.inPos);
    if (data.empty()) return false;
    // The first byte of a request starts the head deadline. Later bytes do not renew it, so a head
    // sent drop by drop still has to be complete in time.
    if (c.phase == Conn::Phase::Idle) {
      c.phase = Conn::Phase::Head;
      c.since = Clock::now();
    }
    std::size_t end = HeadEnd(data, 0);
    if (end == std::string_view::npos || end > config.maxHeadBytes) {
      // No end yet and still within the limit: wait for more input.
      if (end == std::string_view::npos && data.size() <= config.maxHeadBytes) return false;
      // If not even the first line ends within the limit, the target is to blame and the answer is
      // 414; otherwise the headers are, with 431.
      std::size_t firstLine = data.find('\n');
      bool lineTooLong = firstLine == std::string_view::npos || firstLine > config.maxHeadBytes;
      Fail(c, lineTooLong ? 414 : 431, lineTooLong ? "request line too long" : "request head too large");
      return false;
    }
    std::string_view head = data.substr(0, end);
    // The head counts as consumed before it is checked. The views stay valid because nothing below
    // changes c.in; what the request keeps is copied into strings.
    c.inPos += end;

    Request& req = c.request;
    req = Request();
    req.clientAddress = c.address;
    c.http10 = false;
    c.keepAlive = true;
    c.isHead = false;
    std::optional<std::uint64_t> contentLength;
    bool chunked = false, transferEncoding = false, expectContinue = false;
    std::string_view connectionHeader;

    // Cuts off the next line and its line end. HeadEnd stops behind a line feed, so one is always
    // found here. The result is false if a carriage return is left inside the line, where another
    // reader might see a line break.
    auto nextLine = [&](std::string_view& line) {
      std::size_t nl = head.find('\n');
      line = head.substr(0, nl);
      head.remove_prefix(nl + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return line.find('\r') == std::string_view::npos;
    };
    std::string_view line;
    if (!nextLine(line)) return Refuse(c, 400, "bad request line");
    // METHOD SP target SP HTTP/x.y
    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are allowed, so a target containing an unescaped space is refused.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
      return Refuse(c, 400, "bad request line");
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    if (!IsToken(method) || target.empty() ||
        std::any_of(target.begin(), target.end(), [](unsigned char ch) { return ch <= ' ' || ch == 0x7f; }))
      return Refuse(c, 400, "bad request line");
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !std::isdigit(static_cast<unsigned char>(version[5])) ||
        version[6] != '.' || !std::isdigit(static_cast<unsigned char>(version[7])))
      return Refuse(c, 400, "bad HTTP version");
    if (version[5] != '1') return Refuse(c, 505, "HTTP version not supported");
    c.http10 = version[7] == '0';
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes unless the client asks
    // for keep-alive.
    c.keepAlive = !c.http10;
    for (std::string_view scheme : {"http://", "https://"}) {
      // The absolute form: the host is the server's own business here.
      if (target.size() > scheme.size() && SameName(target.substr(0, scheme.size()), scheme)) {
        std::size_t slash = target.find('/', scheme.size());
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
      }
    }
    if (target.front() != '/' && !(target == "*" && method == "OPTIONS")) return Refuse(c, 400, "bad request target");
    req.method = std::string(method);
    c.isHead = method == "HEAD";
    std::size_t question = target.find('?');
    // The query is split off before decoding, so "%3F" in a path does not begin one. A plus in the
    // path stays a plus.
    req.path = PercentDecode(target.substr(0, question), false);
    if (question != std::string_view::npos) ParseUrlEncoded(target.substr(question + 1), req.query);

    req.headers.reserve(8);
    int lines = 0;
    while (!head.empty()) {
      if (!nextLine(line)) return Refuse(c, 400, "bad header line");
      if (line.empty()) break;
      if (++lines > config.maxHeaderLines) return Refuse(c, 431, "too many header lines");
      if (line.front() == ' ' || line.front() == '\t') return Refuse(c, 400, "folded header line");
      std::size_t colon = line.find(':');
      // The name has to be a token up to the colon, which also refuses a space before it.
      if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
        return Refuse(c, 400, "bad header line");
      std::string_view name = line.substr(0, colon);
      std::string_view value = Trim(line.substr(colon + 1));
      // A NUL or another control byte would be cut short or misread further on.
      if (std::any_of(value.begin(), value.end(),
                      [](unsigned char ch) { return (ch < ' ' && ch != '\t') || ch == 0x7f; }))
        return Refuse(c, 400, "control byte in a header");
      if (SameName(name, "Content-Length")) {
        // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so stoull
        // cannot throw.
        bool digits = !value.empty() && value.size() <= 19 &&
                      std::all_of(value.begin(), value.end(), [](unsigned char ch) { return std::isdigit(ch); });
        if (!digits) return Refuse(c, 400, "bad Content-Length");
        std::uint64_t n = std::stoull(std::string(value));
        // Two lengths that disagree: whichever one a proxy before us took, the bytes would be
        // read as another request.
        if (contentLength && *contentLength != n) return Refuse(c, 400, "conflicting Content-Length");
        contentLength = n;
      } else if (SameName(name, "Transfer-Encoding")) {
        transferEncoding = true;
        chunked = SameName(value, "chunked");
        // Another coding, or a list such as "gzip, chunked", leaves a body this parser cannot
        // decode.
        if (!chunked) return Refuse(c, 501, "unsupported Transfer-Encoding");
      } else if (SameName(name, "Connection")) {
        connectionHeader = value;
      } else if (SameName(name, "Expect")) {
        expectContinue = SameName(value, "100-continue");
      }
      req.headers.emplace_back(std::string(name), std::string(value));
    }
    for (std::size_t at = 0; at < connectionHeader.size();) {
      std::size_t comma = connectionHeader.find(',', at);
      std::string_view token = Trim(connectionHeader.substr(at, comma == std::string_view::npos ? comma : comma - at));
      if (SameName(token, "close")) c.keepAlive = false;
      if (SameName(token, "keep-alive") && c.http10) c.keepAlive = true;
      at = comma == std::string_view::npos ? connectionHeader.size() : comma + 1;
    }
    // With both headers there would be two opinions on where the body ends, and the next request
    // would start at different places.
    if (transferEncoding && (contentLength || c.http10))
      return Refuse(c, 400, contentLength ? "Content-Length beside Transfer-Encoding" : "chunked body in HTTP/1.0");
    // An announced size is refused before any of the body is stored, and before the reserve below
    // relies on it.
    if (contentLength && *contentLength > config.maxBodyBytes) return Refuse(c, 413, "body too large");

    c.headDone = true;
    c.framing = chunked ? Conn::Framing::Chunked
                        : contentLength && *contentLength > 0 ? Conn::Framing::Length : Conn::Framing::None;
    c.remaining = c.framing == Conn::Framing::Length ? *contentLength : 0;
    c.chunk = Conn::Chunk::Size;
    c.trailerLines = 0;
    if (c.framing == Conn::Framing::Length) req.body.reserve(static_cast<std::size_t>(c.remaining));
    c.phase = Conn::Phase::Body;
    // Starts the body deadline, which covers the whole body; received bytes do not extend it.
    c.since = Clock::now();
    // The client may hold its body back until it sees this line. If body bytes have already
    // arrived it is not waiting, and the line is left out.
    if (expectContinue && !c.http10 && c.framing != Conn::Framing::None && c.Buffered() == 0) {
      c.out += "HTTP/1.1 100 Continue\r\n\r\n";
      Flush(c);
    }
    return true;
  }

  // Refuses the request being parsed; false, so that parsing stops.
  bool Refuse(Conn& c, int status, std::string_view message) {
    Fail(c, status, message);
    return false;
  }

  // Returns true once the body is complete, and false if more input is needed or the request was
  // refused. Progress is kept in the connection, so the next call continues where this one
  // stopped.
  bool ParseBody(Conn& c) {
    Request& req = c.request;
    auto take = [&](std::uint64_t most) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(most, c.Buffered()));
      req.body.append(c.in, c.inPos, n);
      c.inPos += n;
      return n;
    };
    if (c.framing == Conn::Framing::Length) {
      c.remaining -= take(c.remaining);
      return c.remaining == 0;
    }
    // "5", "hello", "0" and an empty line, each ended by CRLF, run as follows: Size reads 5, Data
    // takes hello, DataEnd passes the CRLF, Size reads 0, and Trailer ends at the empty line.
    while (c.framing == Conn::Framing::Chunked) {
      std::string_view data(c.in.data() + c.inPos, c.Buffered());
      switch (c.chunk) {
        case Conn::Chunk::Size:
        case Conn::Chunk::Trailer: {
          std::size_t nl = data.find('\n');
          std::size_t bound = c.chunk == Conn::Chunk::Size ? kMaxChunkLine : config.maxHeadBytes;
          if (nl == std::string_view::npos || nl > bound) {
            if (nl == std::string_view::npos && data.size() <= bound) return false;
            return Refuse(c, c.chunk == Conn::Chunk::Size ? 400 : 431,
                          c.chunk == Conn::Chunk::Size ? "bad chunk" : "trailer too large");
          }
          std::string_view line = data.substr(0, nl);
          c.inPos += nl + 1;
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
          if (c.chunk == Conn::Chunk::Trailer) {
            if (line.empty()) {
              c.framing = Conn::Framing::None;
              return true;
            }
            if (++c.trailerLines > config.maxHeaderLines) return Refuse(c, 431, "too many trailer lines");
            // Trailer fields are counted and dropped; they do not reach the request's headers.
            continue;
          }
          std::string_view digits = line.substr(0, line.find(';'));
          digits = Trim(digits);
          // Fifteen hex digits are 60 bits, so the sum below cannot overflow. "1a" gives 1 * 16 +
          // 10 = 26.
          if (digits.empty() || digits.size() > 15 ||
              !std::all_of(digits.begin(), digits.end(), [](char ch) { return HexDigit(ch) >= 0; }))
            return Refuse(c, 400, "bad chunk");
          std::uint64_t size = 0;
          for (char ch : digits) size = size * 16 + static_cast<std::uint64_t>(HexDigit(ch));
          // Written as a subtraction that cannot wrap. With a limit of 100 and 80 bytes read, 20
          // remain, so a chunk of 21 is refused before its data is taken.
          if (size > config.maxBodyBytes - std::min(config.maxBodyBytes, req.body.size()))
            return Refuse(c, 413, "body too large");
          c.remaining = size;
          c.chunk = size == 0 ? Conn::Chunk::Trailer : Conn::Chunk::Data;
          break;
        }
        case Conn::Chunk::Data:
          c.remaining -= take(c.remaining);
          if (c.remaining > 0) return false;
          c.chunk = Conn::Chunk::DataEnd;
          break;
        case Conn::Chunk::DataEnd:
          if (data.empty()) return false;
          if (data[0] == '\n') {
            c.inPos += 1;
          } else if (data[0] == '\r') {
            // The line feed may come with the next read; nothing is consumed until both bytes are
            // there.
            if (data.size() < 2) return false;
            if (data[1] != '\n') return Refuse(c, 400, "bad chunk");
            c.inPos += 2;
          } else {
            return Refuse(c, 400, "bad chunk");
          }
          c.chunk = Conn::Chunk::Size;
          break;
      }
    }
    return true;
  }

  // --- Handing a complete request on ---

  void Dispatch(Conn& c) {
    // Reset for the next request on this connection. Busy stops Process and has no deadline, so a
    // handler may take its time.
    c.headDone = false;
    c.phase = Conn::Phase::Busy;
    Request req = std::move(c.request);
    c.request = Request();
    std::string_view type = req.Header("Content-Type");
    // Only the first 33 characters are compared, the length of this type, so that a parameter such
    // as a charset may follow. The 19 below works the same way for multipart.
    if (type.size() >= 33 && SameName(type.substr(0, 33), "application/x-www-form-urlencoded"))
      ParseUrlEncoded(req.body, req.form);
    else if (type.size() >= 19 && SameName(type.substr(0, 19), "multipart/form-data"))
      ParseMultipart(req.body, type, req.form);
    if (stopping) {
      Fail(c, 503, "stopping");
      return;
    }
    // Shared ownership keeps the Conn alive for the job even if the client disconnects and Run
    // erases it from conns.
    std::shared_ptr<Conn> self = c.loop->conns.at(&c);
    if (front) {
      DeferralOf later(this, self);
      std::optional<Response> now;
      try {
        // Runs on the event thread, so a slow front handler delays every connection of that
        // thread. It can answer now, take the request to answer later, or do neither and leave it
        // to the workers.
        now = front(req, later);
      } catch (const std::exception& e) {
        now = ErrorResponse(500, std::string("internal error: ") + e.what());
      } catch (...) {
        now = ErrorResponse(500, "internal error");
      }
      if (now) {
        Answer(c, std::move(*now));
        return;
      }
      if (later.Taken()) return;
    }
    {
      std::lock_guard lock(queueMutex);
      if (queue.size() >= config.maxQueuedRequests) {
        // Answered below, outside the lock.
      } else {
        // Raised under the same lock as the push, so Stop never sees a queued request that is not
        // counted.
        ++inFlight;
        queue.push_back(Job{std::move(self), std::move(req)});
        queueWake.notify_all();
        return;
      }
    }
    Fail(c, 503, "busy");
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(queueMutex);
        std::deque<Job>::iterator pick = queue.end();
        // The predicate also makes the choice. The lock is held from there until the erase, so
        // pick stays valid. With a limit of 2 and two requests of an address running, its third is
        // passed over and the next address's request runs.
        queueWake.wait(lock, [&] {
          // The oldest request whose address holds fewer workers than it may.
          pick = std::find_if(queue.begin(), queue.end(), [&](const Job& j) {
            auto it = busyByAddress.find(j.request.clientAddress);
            return it == busyByAddress.end() || it->second < WorkersPerAddress();
          });
          return workersExit || pick != queue.end();
        });
        // Nothing to pick means that workersExit ended the wait; a request that may run is still
        // taken first.
        if (pick == queue.end()) return;
        job = std::move(*pick);
        queue.erase(pick);
        ++busyByAddress[job.request.clientAddress];
      }
      Response r;
      try {
        // Runs without the lock, and several workers may be in the handler at the same time.
        r = handler(job.request);
      } catch (const std::exception& e) {
        r = ErrorResponse(500, std::string("internal error: ") + e.what());
      } catch (...) {
        r = ErrorResponse(500, "internal error");
      }
      {
        std::lock_guard lock(queueMutex);
        auto it = busyByAddress.find(job.request.clientAddress);
        // Entries at zero are removed, or the map would grow with each address ever seen.
        if (--it->second == 0) busyByAddress.erase(it);
      }
      // This address now holds one worker less, so a queued request that was passed over may have
      // become eligible.
      queueWake.notify_all();
      Owed owed;
      owed.impl = this;
      owed.conn = std::move(job.conn);
      // Deliver marks the answer as given, so the local Owed's destructor adds nothing. The count
      // raised in Dispatch falls when the posted task has run.
      owed.Deliver([r = std::move(r)] { return r; });
    }
  }

  // --- The event threads ---

  // A connection accepted on one event thread for another; closed if that thread never takes it.
  struct PendingConn {
    PendingConn(Impl* i, int f, std::string a) : impl(i), fd(f), address(std::move(a)) {}
    PendingConn(const PendingConn&) = delete;
    PendingConn& operator=(const PendingConn&) = delete;
    Impl* impl;
    int fd;
    std::string address;
    // Hands the descriptor to the caller; the -1 left behind keeps the destructor from closing it.
    int Release() { return std::exchange(fd, -1); }
    ~PendingConn() {
      if (fd >= 0) {
        ::close(fd);
        --impl->connectionCount;
      }
    }
  };
  std::atomic<unsigned> nextLoop{0};

  void Accept(Loop& loop) {
    // At most 64 connections for each wake-up, so that a burst does not hold up the thread's
    // clients. The listening socket is level-triggered and reports again if more are waiting.
    for (int k = 0; k < 64; ++k) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      // Counting before checking keeps two threads from both taking the last place. With a limit
      // of 100 the 100th connection sees 99 and stays, and the next sees 100 and is closed.
      if (connectionCount.fetch_add(1) >= config.maxConnections || stopping) {
        ::close(fd);
        --connectionCount;
        continue;
      }
      // Small answers leave at once instead of waiting to be merged with later data.
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      char text[INET6_ADDRSTRLEN] = {};
      if (addr.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
      else if (addr.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
      // The event threads take the connections in turn, whichever of them was woken to accept:
      // one thread woken for a burst of connections would otherwise serve them all.
      Loop& target = *loops[nextLoop.fetch_add(1, std::memory_order_relaxed) % loops.size()];
      if (&target == &loop) {
        Adopt(loop, fd, text);
        continue;
      }
      // Shared because a std::function must be copyable, while a PendingConn is not.
      auto pending = std::make_shared<PendingConn>(this, fd, text);
      target.Post([this, &target, pending] { Adopt(target, pending->Release(), std::move(pending->address)); });
    }
  }

  // Takes over the descriptor and its place in connectionCount. It runs on the loop's own thread,
  // so conns needs no lock and no event for the new connection is handled before it is entered
  // there.
  void Adopt(Loop& loop, int fd, std::string address) {
    auto c = std::make_shared<Conn>();
    c->loop = &loop;
    c->fd = fd;
    c->address = std::move(address);
    epoll_event ev{};
    // Both directions are registered once and edge-triggered, so no call is needed to switch
    // between them. In return a reader or writer has to go on until the socket has no more, or
    // remember that it stopped.
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.ptr = c.get();
    if (::epoll_ctl(loop.ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      --connectionCount;
      return;
    }
    loop.conns.emplace(c.get(), c);
  }

  // Deadlines: a head or a body that trickles in, an idle connection, an answer that does not leave.
  void Sweep(Loop& loop) {
    auto now = Clock::now();
    // Close leaves conns unchanged, so closing during this iteration is allowed.
    for (auto& [ptr, c] : loop.conns) {
      if (c->closed) continue;
      double age = Seconds(now - c->since);
      bool late = false;
      switch (c->phase) {
        case Conn::Phase::Head: late = age > config.headTimeoutSeconds; break;
        case Conn::Phase::Idle: late = age > config.idleTimeoutSeconds; break;
        case Conn::Phase::Body: late = age > config.bodyTimeoutSeconds; break;
        // A configured 0 still gives a stalled answer one second.
        case Conn::Phase::Write: late = age > std::max(1u, config.stallTimeoutSeconds); break;
        case Conn::Phase::Linger: late = age > kLingerSeconds; break;
        case Conn::Phase::Busy: break;
      }
      if (late) Close(*c);
    }
  }

  void RunPosted(Loop& loop) {
    // Tasks run without the lock, so they may post again; such a task lands in the emptied list
    // and causes a new wake-up.
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(loop.postMutex);
      tasks.swap(loop.posted);
    }
    for (auto& t : tasks) t();
  }

  // Their addresses mark the two descriptors that are not connections; no Conn can have the same
  // address.
  static inline char kListenTag = 0, kWakeTag = 0;

  void Run(Loop& loop) {
    epoll_event events[256];
    while (!loopsExit) {
      // The 100 ms limit lets deadlines and loopsExit be noticed when no traffic arrives.
      int n = ::epoll_wait(loop.ep, events, 256, 100);
      for (int i = 0; i < n; ++i) {
        void* tag = events[i].data.ptr;
        if (tag == &kListenTag) {
          Accept(loop);
        } else if (tag == &kWakeTag) {
          // The counter is reset before the tasks are taken. The other way round, a task posted in
          // between could lose its wake-up.
          std::uint64_t count;
          [[maybe_unused]] ssize_t r = ::read(loop.wake, &count, sizeof count);
          RunPosted(loop);
        } else {
          auto* c = static_cast<Conn*>(tag);
          // An earlier event of this batch may have closed it; the pointer is still good, as
          // erasing waits until the end of the round.
          if (c->closed) continue;
          if (events[i].events & EPOLLOUT) {
            bool wasWriting = c->phase == Conn::Phase::Write;
            Flush(*c);
            if (wasWriting && c->closed) continue;
          }
          std::uint32_t e = events[i].events;
          if (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) ReadAll(*c, !(e & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)));
          Pump(*c);
        }
      }
      // Called on each event thread after a batch with events, so with several threads calls can
      // overlap.
      if (n > 0 && batchEnd) {
        try {
          batchEnd();
        } catch (...) {
        }
      }
      auto now = Clock::now();
      if (now - loop.lastSweep >= std::chrono::milliseconds(100)) {
        loop.lastSweep = now;
        Sweep(loop);
      }
      for (Conn* c : loop.closedConns) loop.conns.erase(c);
      loop.closedConns.clear();
    }
  }
};

HttpServer::HttpServer(ServerConfig config, Handler handler)
    : config_(std::move(config)), handler_(std::move(handler)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (impl_ && impl_->listenFd >= 0) ::close(impl_->listenFd);
    impl_.reset();
    return false;
  };
  if (impl_) return fail("already started");
  impl_ = std::make_unique<Impl>(config_, handler_, front_, batchEnd_);
  Impl& s = *impl_;

  sockaddr_storage addr{};
  socklen_t addrLen = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
  // Names are not looked up: apart from "localhost", the address has to be a literal IPv4 or IPv6
  // one.
  std::string host = config_.bindAddress == "localhost" ? "127.0.0.1" : config_.bindAddress;
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(config_.port));
    addrLen = sizeof *v4;
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(config_.port));
    addrLen = sizeof *v6;
  } else {
    return fail("cannot bind " + config_.bindAddress + ": not an IP address");
  }
  std::string where = "cannot bind " + config_.bindAddress + ":" + std::to_string(config_.port);
  s.listenFd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.listenFd < 0) return fail(where + ": " + std::strerror(errno));
  // Allows a restart to bind while connections of the previous run are still in TIME_WAIT.
  int one = 1;
  ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), addrLen) != 0 || ::listen(s.listenFd, 1024) != 0)
    return fail(where + ": " + std::strerror(errno));
  // With port 0 the system picks a free one, so the actual port is read back.
  sockaddr_storage bound{};
  socklen_t boundLen = sizeof bound;
  ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&bound), &boundLen);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

  for (int i = 0; i < std::max(1, config_.eventThreads); ++i) {
    auto loop = std::make_unique<Impl::Loop>();
    loop->impl = &s;
    loop->ep = ::epoll_create1(EPOLL_CLOEXEC);
    loop->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop->ep < 0 || loop->wake < 0) return fail("cannot start the event threads");
    epoll_event ev{};
    // An exclusive wait keeps one new connection from waking all the event threads.
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.ptr = &Impl::kListenTag;
    ::epoll_ctl(loop->ep, EPOLL_CTL_ADD, s.listenFd, &ev);
    ev.events = EPOLLIN;
    ev.data.ptr = &Impl::kWakeTag;
    ::epoll_ctl(loop->ep, EPOLL_CTL_ADD, loop->wake, &ev);
    s.loops.push_back(std::move(loop));
  }
  // Threads start after the list of loops is complete, since Accept indexes it without a lock.
  for (auto& loop : s.loops)
    loop->thread = std::thread([&s, l = loop.get()] {
      pthread_setname_np(pthread_self(), "http-events");
      s.Run(*l);
    });
  for (int i = 0; i < std::max(1, config_.workers); ++i)
    s.workers.emplace_back([&s] {
      pthread_setname_np(pthread_self(), "http-worker");
      s.Work();
    });
  return true;
}

void HttpServer::Stop() {
  if (!impl_) return;
  Impl& s = *impl_;
  // Requests that arrive from now on are answered 503; the ones handled still run.
  s.stopping = true;
  for (auto& loop : s.loops) ::epoll_ctl(loop->ep, EPOLL_CTL_DEL, s.listenFd, nullptr);
  ::close(s.listenFd);
  s.listenFd = -1;
  {
    std::unique_lock lock(s.queueMutex);
    // Has no time limit: a handler that does not return, or a responder held without answering,
    // blocks here. For the same reason a worker's handler must not call Stop, as it would wait for
    // its own request.
    s.drained.wait(lock, [&] { return s.inFlight == 0; });
  }
  // Answers given but still on their way out get a moment to leave.
  for (int i = 0; i < 500 && s.writing > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above lasted at most 500 * 10 ms = 5 seconds; answers still unsent are now cut off.
  s.loopsExit = true;
  for (auto& loop : s.loops) {
    // After the join this thread alone uses the loop's state, so it may close the connections
    // itself.
    if (loop->thread.joinable()) loop->thread.join();
    for (auto& [ptr, c] : loop->conns)
      if (!c->closed) s.Close(*c);
    loop->conns.clear();
    // Dropping the tasks destroys connections that were accepted but not adopted, which closes
    // their sockets while impl still exists.
    loop->posted.clear();
    ::close(loop->ep);
    ::close(loop->wake);
  }
  {
    // Set under the lock, so a worker that has just tested its condition cannot miss the
    // notification and sleep on.
    std::lock_guard lock(s.queueMutex);
    s.workersExit = true;
  }
  s.queueWake.notify_all();
  for (auto& t : s.workers) t.join();
  impl_.reset();
}

}  // namespace services::http
