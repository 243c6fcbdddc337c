// The backend over HTTP on loopback, beside two servers on the same HTTP layer that answer every
// call with a fixed answer, one from its workers and one from the event thread that read the
// request (the layer's own ceiling):
// - BM_BackendCallMix/N: N clients, each signed in, run the calls a game session makes (title
//   data, inventory, player data, energy, a purchase that charges crystals, inventory again) as
//   fast as the server answers; calls/s and p50/p99 of the call latency. Any failure fails it.
// - BM_FixedAnswerOnWorkersCallMix/N, BM_FixedAnswerInHandlerCallMix/N: the same clients and
//   calls against the fixed-answer servers.
// - BM_NormalClientUnderSlowAttack: one client's calls while 200 others send their requests a
//   byte at a time; its p50/p99.
// The clients are keep-alive connections driven by a few threads of this process (epoll, one
// call under way per connection), so that the load costs little beside the server.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "services/backend/BackendService.h"
#include "services/backend/HttpServer.h"
#include "tests/services/common/RawHttp.h"

namespace {

using namespace services::backend;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 32;
constexpr int kEventThreads = 4;
constexpr int kLoadThreads = 4;
constexpr double kRunSeconds = 3.0;

HttpServerConfig ServerConfig() {
  HttpServerConfig c;
  c.workers = kWorkers;
  c.eventThreads = kEventThreads;
  c.maxWorkersPerAddress = kWorkers;  // every benchmark client comes from 127.0.0.1
  return c;
}

// A backend with its server on a temporary database; crystals enough for every purchase.
struct Backend {
  std::filesystem::path dir;
  std::shared_ptr<BackendService> service;
  std::unique_ptr<BackendHttpServer> server;
  std::string error;

  Backend() {
    dir = std::filesystem::temp_directory_path() / ("tickle-bench-http-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto rules = Rules::Load(Rules::DefaultPath(), &error);
    if (!rules) return;
    rules->newAccount.hc = 100000000;
    BackendConfig c;
    c.databasePath = dir / "bench.sqlite3";
    c.rules = std::move(*rules);
    c.gameVersion = "";
    service = std::shared_ptr<BackendService>(BackendService::Open(std::move(c), &error));
    if (!service) return;
    server = std::make_unique<BackendHttpServer>(service, ServerConfig());
    if (!server->Start(&error)) server.reset();
  }
  ~Backend() {
    server.reset();
    service.reset();
    std::filesystem::remove_all(dir);
  }
};

struct Figures {
  double callsPerSecond = 0, p50Ms = 0, p99Ms = 0;
  int failures = 0;
};

void Report(benchmark::State& state, const Figures& f) {
  state.counters["calls_per_s"] = f.callsPerSecond;
  state.counters["p50_ms"] = f.p50Ms;
  state.counters["p99_ms"] = f.p99Ms;
  state.counters["failures"] = f.failures;
  if (f.failures > 0) state.SkipWithError("some calls failed");
}

Figures Summarize(std::vector<double>& latencies, double seconds, int failures) {
  Figures f;
  f.failures = failures;
  if (latencies.empty()) return f;
  std::sort(latencies.begin(), latencies.end());
  f.callsPerSecond = static_cast<double>(latencies.size()) / seconds;
  f.p50Ms = latencies[latencies.size() / 2] * 1000;
  f.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)] * 1000;
  return f;
}

std::string Post(std::string_view operation, const std::string& ticket, const std::string& requestId,
                 std::string_view body) {
  std::string r;
  r.reserve(256 + body.size());
  r += "POST /Client/";
  r += operation;
  r += " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  if (!ticket.empty()) r += "X-Authorization: " + ticket + "\r\n";
  if (!requestId.empty()) r += "X-Request-Id: " + requestId + "\r\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  r += body;
  return r;
}

// One client: a keep-alive connection that runs a session's calls one after the other.
struct Client {
  int id = 0;
  int fd = -1;
  std::string ticket;
  bool signedIn = false;
  int round = 0, step = 0;
  std::string out, in;
  std::size_t outPos = 0;
  Clock::time_point sentAt;
  bool function = false;  // the call under way is a server function

  // The session's calls, in the order the game makes them.
  std::string NextCall() {
    std::string r = std::to_string(round);
    function = step == 3 || step == 4;
    switch (step) {
      case 0: return Post(op::kGetTitleData, ticket, "", "{}");
      case 1: return Post(op::kGetUserInventory, ticket, "", "{}");
      case 2: return Post(op::kGetUserData, ticket, "", "{}");
      case 3: return Post(op::kExecuteFunction, ticket, "energy-" + r, R"({"FunctionName":"getEnergyInfo"})");
      case 4:
        return Post(op::kExecuteFunction, ticket, "buy-" + r,
                    R"({"FunctionName":"purchaseItem","FunctionParameter":{"itemName":"coins1000","currencyName":"HC"}})");
      default: return Post(op::kGetUserInventory, ticket, "", "{}");
    }
  }
  void Advance() {
    if (++step == 6) {
      step = 0;
      ++round;
    }
  }
};

// A whole answer at the start of `in`: its length, or 0 while it is incomplete.
std::size_t AnswerLength(const std::string& in, int* status, std::string_view* body) {
  std::size_t headEnd = in.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  std::size_t at = in.find("Content-Length: ");
  if (at == std::string::npos || at > headEnd) return 0;
  std::size_t length = std::strtoull(in.c_str() + at + 16, nullptr, 10);
  if (in.size() < headEnd + 4 + length) return 0;
  *status = in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
  *body = std::string_view(in).substr(headEnd + 4, length);
  return headEnd + 4 + length;
}

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// `clients` clients sign in, then run sessions for `seconds`; with `checkAnswers` every server
// function must answer errorCode 0.
Figures RunCallMix(int port, int clients, double seconds, bool checkAnswers) {
  int threads = std::min(kLoadThreads, clients);
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
  std::atomic<int> failures{0};
  std::atomic<bool> stop{false};
  std::barrier signedIn(threads + 1);
  std::vector<std::thread> load;
  for (int t = 0; t < threads; ++t)
    load.emplace_back([&, t] {
      std::vector<Client> mine;
      for (int i = t; i < clients; i += threads) mine.push_back(Client{.id = i});
      int ep = ::epoll_create1(EPOLL_CLOEXEC);
      auto send = [&](Client& c) {
        while (c.outPos < c.out.size()) {
          ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n <= 0) return n == 0 || errno == EAGAIN;
          c.outPos += static_cast<std::size_t>(n);
        }
        return true;
      };
      auto start = [&](Client& c) {
        c.out = c.signedIn ? c.NextCall()
                           : Post(op::kLoginWithCustomId, "", "",
                                  R"({"CustomId":"bench-)" + std::to_string(c.id) + R"(","CreateAccount":true})");
        c.outPos = 0;
        c.sentAt = Clock::now();
        if (!send(c)) ++failures;
      };
      for (auto& c : mine) {
        c.fd = Connect(port);
        if (c.fd < 0) {
          ++failures;
          continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = &c;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
        start(c);
      }
      auto& times = latencies[static_cast<std::size_t>(t)];
      times.reserve(1 << 20);
      std::size_t waitingForSignIn = static_cast<std::size_t>(
          std::count_if(mine.begin(), mine.end(), [](const Client& c) { return c.fd >= 0; }));
      bool timing = false;
      char buffer[65536];
      epoll_event events[256];
      while (!stop) {
        if (!timing && waitingForSignIn == 0) {
          signedIn.arrive_and_wait();
          timing = true;
          for (auto& c : mine)
            if (c.fd >= 0) start(c);
        }
        int n = ::epoll_wait(ep, events, 256, 100);
        for (int k = 0; k < n; ++k) {
          Client& c = *static_cast<Client*>(events[k].data.ptr);
          ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (got <= 0) {
            if (got == 0 || errno != EAGAIN) {
              ++failures;
              ::epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
              if (!c.signedIn) {
                c.signedIn = true;
                --waitingForSignIn;
              }
            }
            continue;
          }
          c.in.append(buffer, static_cast<std::size_t>(got));
          int status = 0;
          std::string_view body;
          std::size_t length = AnswerLength(c.in, &status, &body);
          if (length == 0) continue;
          bool ok = status == 200;
          if (!c.signedIn) {
            std::size_t at = body.find("\"SessionTicket\":\"");
            c.ticket = at == std::string_view::npos ? "fixed" : std::string(body.substr(at + 17, 64));
            if (!ok) ++failures;
            c.signedIn = true;
            c.in.erase(0, length);
            --waitingForSignIn;
            continue;  // the timed calls start together
          }
          times.push_back(std::chrono::duration<double>(Clock::now() - c.sentAt).count());
          if (ok && checkAnswers && c.function) ok = body.find("\"errorCode\":0") != std::string_view::npos;
          if (!ok) ++failures;
          c.in.erase(0, length);
          c.Advance();
          if (!stop) start(c);
        }
      }
      if (!timing) signedIn.arrive_and_wait();
      for (auto& c : mine)
        if (c.fd >= 0) ::close(c.fd);
      ::close(ep);
    });
  signedIn.arrive_and_wait();
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : load) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  return Summarize(all, elapsed, failures);
}

// One run each from 10, 100 and 500 clients.
void CallMixRuns(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_BackendCallMix(benchmark::State& state) {
  Backend backend;
  if (!backend.server) {
    state.SkipWithError(backend.error.c_str());
    return;
  }
  Figures f;
  for (auto _ : state)
    f = RunCallMix(backend.server->Port(), static_cast<int>(state.range(0)), kRunSeconds, true);
  Report(state, f);
}
BENCHMARK(BM_BackendCallMix)->Apply(CallMixRuns);

std::string FixedAnswer() {
  BackendReply fixed = BackendReply::Success(
      Json{{"SessionTicket", "fixed"}, {"FunctionResult", Json{{"errorCode", 0}}}, {"Data", Json::object()}});
  return ReplyToJson(fixed).dump();
}

void RunFixed(benchmark::State& state, bool inHandler) {
  std::string body = FixedAnswer();
  services::http::HttpServer server(ServerConfig(), [&](const services::http::Request&) {
    return services::http::Response::Json(200, body);
  });
  if (inHandler)
    server.SetFrontHandler([&](services::http::Request&, const services::http::Deferral&) {
      return std::optional(services::http::Response::Json(200, body));
    });
  std::string error;
  if (!server.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Figures f;
  for (auto _ : state) f = RunCallMix(server.Port(), static_cast<int>(state.range(0)), kRunSeconds, false);
  Report(state, f);
}

void BM_FixedAnswerOnWorkersCallMix(benchmark::State& state) { RunFixed(state, false); }
BENCHMARK(BM_FixedAnswerOnWorkersCallMix)->Apply(CallMixRuns);

void BM_FixedAnswerInHandlerCallMix(benchmark::State& state) { RunFixed(state, true); }
BENCHMARK(BM_FixedAnswerInHandlerCallMix)->Apply(CallMixRuns);

void BM_NormalClientUnderSlowAttack(benchmark::State& state) {
  Backend backend;
  if (!backend.server) {
    state.SkipWithError(backend.error.c_str());
    return;
  }
  int port = backend.server->Port();
  Figures f;
  for (auto _ : state) {
    // 200 slow clients from 20 addresses, each sending its head a byte every 100 ms.
    std::vector<std::unique_ptr<services::testing::RawHttp>> slow;
    for (int i = 0; i < 200; ++i) {
      std::string source = "127.0.9." + std::to_string(1 + i / 10);
      slow.push_back(std::make_unique<services::testing::RawHttp>(port, source.c_str()));
    }
    std::atomic<bool> stop{false};
    std::thread attacker([&] {
      std::string head = services::testing::RawHttp::Post("/Client/GetUserInventory", std::string(1000, ' '));
      for (std::size_t k = 0; !stop; ++k) {
        for (auto& s : slow) s->Send(std::string_view(&head[k % head.size()], 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    f = RunCallMix(port, 1, kRunSeconds, true);
    stop = true;
    attacker.join();
  }
  Report(state, f);
}
BENCHMARK(BM_NormalClientUnderSlowAttack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
