// Server functions handled in process, every call one committed transaction before it is
// answered. "full:0" is the backend's default durability (each commit survives a crash of the
// process); "full:1" also syncs every commit to the disk (survives power loss).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/InProcessTransport.h"

namespace {

using namespace services::backend;

// Measures how long the backend takes to answer server functions, first through direct calls to
// Handle and then through the client library and its transport. Both benchmarks build a Bench,
// which opens a backend on an emptied temporary folder, logs one account in and keeps its session
// ticket for the direct requests. The client benchmark signs in again with the same custom id and
// sends the same purchase, so its time can be set beside the direct one. A failed call marks the
// run as an error.
struct Bench {
  std::filesystem::path dir;
  std::shared_ptr<BackendService> backend;
  std::string ticket;

  explicit Bench(Database::Durability durability) {
    // The process id keeps two runs at the same time apart, but every Bench in one process gets
    // the same path. Two must not be alive together: the second would delete the folder under the
    // first one's open database.
    dir = std::filesystem::temp_directory_path() / ("tickle-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    auto rules = Rules::Load(Rules::DefaultPath(), &error);
    if (!rules) throw std::runtime_error(error);
    // Set before the rules move into the config, because the login below creates the account from
    // them. The large amounts let the purchase loop run long without emptying the account.
    rules->newAccount.hc = 1000000000;
    rules->newAccount.eg = 1000000000;
    BackendConfig c;
    c.databasePath = dir / "bench.sqlite3";
    c.rules = std::move(*rules);
    c.durability = durability;
    c.gameVersion = "";
    backend = std::shared_ptr<BackendService>(BackendService::Open(std::move(c), &error));
    if (!backend) throw std::runtime_error(error);
    BackendRequest login;
    login.operation = std::string(op::kLoginWithCustomId);
    login.body = Json{{"CustomId", "bench"}, {"CreateAccount", true}};
    ticket = backend->Handle(login).data["SessionTicket"];
  }
  ~Bench() {
    // Members outlive the destructor's body, so the backend is let go by hand before its database
    // folder is removed. In the client benchmark the client and its transport are declared after
    // the Bench and are therefore destroyed first.
    backend.reset();
    std::filesystem::remove_all(dir);
  }
  // With no arguments the FunctionParameter key is left out altogether, not sent as null.
  BackendRequest Function(const std::string& name, std::optional<Json> args) {
    BackendRequest r;
    r.operation = std::string(op::kExecuteFunction);
    r.sessionTicket = ticket;
    r.body = Json{{"FunctionName", name}};
    if (args) r.body["FunctionParameter"] = *args;
    return r;
  }
};

// Arg 0: a read (getEnergyInfo); 1: a purchase of a coin bundle; 2: the start and end of a game
// (two calls an iteration).
void BM_ServerFunctionInProcess(benchmark::State& state) {
  Bench b(state.range(1) ? Database::Durability::Full : Database::Durability::Normal);
  long n = 0;
  auto call = [&](BackendRequest r) {
    // The request is taken by value, so a prepared one can be sent again and again, each time
    // under a new id. The count n also serves the game guids and the final rate.
    r.requestId = "req-" + std::to_string(n++);
    BackendReply reply = b.backend->Handle(r);
    // A call can fail at three levels: the reply itself, an error in its data, or a non-zero code
    // from the function.
    if (!reply.Ok() || reply.data.contains("Error") || reply.data["FunctionResult"]["errorCode"] != 0)
      state.SkipWithError("a call failed");
  };
  BackendRequest energy = b.Function("getEnergyInfo", std::nullopt);
  BackendRequest buy = b.Function("purchaseItem", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}});
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        call(energy);
        break;
      case 1:
        call(buy);
        break;
      default: {
        char guid[40];
        // Two calls an iteration move n from 0 to 2 to 4, so the guids end in 000000000000,
        // 000000000002 and so on, and no game repeats. The text is 36 characters and fits the
        // buffer. Start and end share it, which ties them to one game.
        std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012ld", n);
        call(b.Function("startLevel", Json{{"episodeNumber", 1},
                                           {"areaNumber", 1},
                                           {"itemNumber", 0},
                                           {"gameLetter", "E"},
                                           {"gameGuid", guid}}));
        call(b.Function("tickleGameEndCalculations",
                        Json{{"rightActionsCount", 15}, {"doubleRightActionsCount", 0}, {"gameGuid", guid}}));
      }
    }
  }
  // The rate counts calls, not iterations, so kind 2 adds two for each pass.
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ServerFunctionInProcess)
    ->ArgNames({"kind", "full"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);

// The whole road of the game's calls: the client library, the in-process transport and the
// answer delivered on the next frame.
void BM_ClientRoundTripInProcess(benchmark::State& state) {
  engine::Engine::Reset();
  Bench b(Database::Durability::Normal);
  BackendClient client(std::make_shared<InProcessTransport>(b.backend));
  bool signedIn = false;
  client.LoginWithCustomId(
      {"bench", true, {}}, [&](const LoginResult&) { signedIn = true; }, [&](const BackendError&) {});
  engine::Engine::Get().Tick(1.0 / 60);
  if (!signedIn) state.SkipWithError("no sign-in");
  ExecuteFunctionRequest r;
  r.functionName = "purchaseItem";
  r.functionParameter = Json{{"itemName", "coins1000"}, {"currencyName", "HC"}};
  long answered = 0;
  for (auto _ : state) {
    client.ExecuteFunction(
        r, [&](const ExecuteFunctionResult&) { ++answered; }, [&](const BackendError&) {});
    // The answer callback runs in this tick, so each iteration covers one full round trip and
    // calls don't pile up.
    engine::Engine::Get().Tick(1.0 / 60);
  }
  // The error callback does nothing, so a refused purchase shows up only here, as a count below
  // the iterations.
  if (answered != static_cast<long>(state.iterations())) state.SkipWithError("an answer was missing");
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(answered), benchmark::Counter::kIsRate);
  engine::Engine::Reset();
}
BENCHMARK(BM_ClientRoundTripInProcess)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

}  // namespace
