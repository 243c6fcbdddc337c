// 200 clients at once against the backend over HTTP on loopback: every one signs in and makes
// ten server-function calls; any failure fails the benchmark.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <thread>
#include <vector>

#include "services/backend/BackendService.h"
#include "services/backend/HttpServer.h"
#include "services/backend/HttpTransport.h"

namespace {

using namespace services::backend;

constexpr int kClients = 200;
constexpr int kCallsPerClient = 10;

void BM_ConcurrentHttpClients(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("tickle-bench-http-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  auto rules = Rules::Load(Rules::DefaultPath(), &error);
  if (!rules) {
    state.SkipWithError(error.c_str());
    return;
  }
  rules->newAccount.hc = 1000000;
  BackendConfig c;
  c.databasePath = dir / "bench.sqlite3";
  c.rules = std::move(*rules);
  c.gameVersion = "";
  auto backend = std::shared_ptr<BackendService>(BackendService::Open(std::move(c), &error));
  BackendHttpServer server(backend, HttpServerConfig{});
  if (!backend || !server.Start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  int round = 0;
  std::atomic<int> failures{0};
  for (auto _ : state) {
    ++round;
    std::barrier start(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        HttpTransportConfig t;
        t.port = server.Port();
        t.timeoutSeconds = 30;
        HttpConnection connection(t);
        start.arrive_and_wait();
        BackendRequest login;
        login.operation = std::string(op::kLoginWithCustomId);
        login.body = Json{{"CustomId", "client-" + std::to_string(i)}, {"CreateAccount", true}};
        BackendReply r = connection.Send(login);
        if (!r.Ok()) {
          ++failures;
          return;
        }
        std::string ticket = r.data["SessionTicket"];
        for (int k = 0; k < kCallsPerClient; ++k) {
          BackendRequest call;
          call.operation = std::string(op::kExecuteFunction);
          call.sessionTicket = ticket;
          call.requestId = "r" + std::to_string(round) + "-" + std::to_string(k);
          call.body =
              k % 2 ? Json{{"FunctionName", "getEnergyInfo"}}
                    : Json{{"FunctionName", "purchaseItem"},
                           {"FunctionParameter", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}}}};
          BackendReply reply = connection.Send(call);
          if (!reply.Ok() || !reply.data.contains("FunctionResult") ||
              reply.data["FunctionResult"]["errorCode"] != 0)
            ++failures;
        }
      });
    }
    for (auto& t : clients) t.join();
  }
  state.counters["clients"] = kClients;
  state.counters["failures"] = failures.load();
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kClients * (kCallsPerClient + 1),
                         benchmark::Counter::kIsRate);
  if (failures > 0) state.SkipWithError("some requests failed");
  server.Stop();
  backend.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConcurrentHttpClients)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
