// The backend over HTTP on loopback, beside a server that answers every call with a fixed
// answer on the same HTTP layer:
// - BM_BackendCallMix/N: N clients, each signed in, run the calls a game session makes (title
//   data, inventory, player data, energy, a purchase that charges crystals, inventory again) as
//   fast as the server answers; calls/s and p50/p99 of the call latency. Any failure fails it.
// - BM_FixedAnswerCallMix/N: the same clients and calls against the fixed-answer server.
// - BM_NormalClientUnderSlowAttack: one client's calls while 200 others send their requests a
//   byte at a time; its p50/p99.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>
#include <vector>

#include "services/backend/BackendService.h"
#include "services/backend/HttpServer.h"
#include "services/backend/HttpTransport.h"
#include "tests/services/common/RawHttp.h"

namespace {

using namespace services::backend;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 32;

HttpServerConfig ServerConfig() {
  HttpServerConfig c;
  c.workers = kWorkers;
  c.eventThreads = 4;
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

// One session's calls, in the order the game makes them.
std::vector<BackendRequest> SessionCalls(const std::string& ticket, int round) {
  auto call = [&](std::string_view op, Json body) {
    BackendRequest r;
    r.operation = std::string(op);
    r.sessionTicket = ticket;
    r.body = std::move(body);
    return r;
  };
  auto function = [&](const std::string& name, Json args, const std::string& id) {
    BackendRequest r = call(op::kExecuteFunction, Json{{"FunctionName", name}, {"FunctionParameter", args}});
    r.requestId = id + "-" + std::to_string(round);
    return r;
  };
  return {
      call(op::kGetTitleData, Json::object()),
      call(op::kGetUserInventory, Json::object()),
      call(op::kGetUserData, Json::object()),
      function("getEnergyInfo", Json::object(), "energy"),
      function("purchaseItem", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}}, "buy"),
      call(op::kGetUserInventory, Json::object()),
  };
}

// `clients` clients on connections of their own run sessions for `seconds`.
Figures RunCallMix(int port, int clients, double seconds, bool checkAnswers) {
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<int> failures{0};
  std::barrier start(clients + 1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      HttpTransportConfig t;
      t.port = port;
      t.timeoutSeconds = 30;
      HttpConnection connection(t);
      BackendRequest login;
      login.operation = std::string(op::kLoginWithCustomId);
      login.body = Json{{"CustomId", "bench-" + std::to_string(i)}, {"CreateAccount", true}};
      BackendReply r = connection.Send(login);
      std::string ticket = r.Ok() && r.data.contains("SessionTicket") && r.data["SessionTicket"].is_string()
                               ? r.data["SessionTicket"].get<std::string>()
                               : std::string("fixed");
      if (!r.Ok()) ++failures;
      start.arrive_and_wait();
      auto& mine = latencies[static_cast<std::size_t>(i)];
      for (int round = 0; !stop; ++round) {
        for (auto& call : SessionCalls(ticket, round)) {
          auto t0 = Clock::now();
          BackendReply reply = connection.Send(call);
          mine.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
          bool ok = reply.Ok();
          if (ok && checkAnswers && call.operation == op::kExecuteFunction)
            ok = reply.data.contains("FunctionResult") && reply.data["FunctionResult"]["errorCode"] == 0;
          if (!ok) ++failures;
          if (stop) break;
        }
      }
    });
  start.arrive_and_wait();
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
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
  for (auto _ : state) f = RunCallMix(backend.server->Port(), static_cast<int>(state.range(0)), 3.0, true);
  Report(state, f);
}
BENCHMARK(BM_BackendCallMix)->Apply(CallMixRuns);

void BM_FixedAnswerCallMix(benchmark::State& state) {
  BackendReply fixed = BackendReply::Success(
      Json{{"SessionTicket", "fixed"}, {"FunctionResult", Json{{"errorCode", 0}}}, {"Data", Json::object()}});
  std::string body = ReplyToJson(fixed).dump();
  services::http::HttpServer server(ServerConfig(), [&](const services::http::Request&) {
    return services::http::Response::Json(200, body);
  });
  std::string error;
  if (!server.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Figures f;
  for (auto _ : state) f = RunCallMix(server.Port(), static_cast<int>(state.range(0)), 3.0, false);
  Report(state, f);
}
BENCHMARK(BM_FixedAnswerCallMix)->Apply(CallMixRuns);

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
    f = RunCallMix(port, 1, 3.0, true);
    stop = true;
    attacker.join();
  }
  Report(state, f);
}
BENCHMARK(BM_NormalClientUnderSlowAttack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
