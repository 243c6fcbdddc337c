// A 100 MB download over loopback: the curl command line and the engine's HTTP module fetch the
// same file from the same server, side by side in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "bench/CurlCommandLine.h"
#include "engine/Engine.h"
#include "engine/net/Http.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr std::size_t kSize = 100u * 1024 * 1024;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Fixture {
  std::string payload;
  engine::testing::LoopbackServer server;
  fs::path dir;

  Fixture() : payload(kSize, 0) {
    std::mt19937 gen(7);
    for (std::size_t i = 0; i < kSize; i += 4096) payload[i] = static_cast<char>(gen());
    server.http.Get("/bundle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          kSize, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
            return sink.write(payload.data() + offset, std::min<size_t>(1 << 20, kSize - offset));
          });
    });
    if (!server.Start()) std::abort();
    dir = fs::temp_directory_path() / ("tickle-bench-dl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~Fixture() {
    server.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Url() const { return server.Url("/bundle"); }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Seconds the curl command line takes to fetch the file.
double CurlOnce(benchmark::State& state) {
  auto& f = Shared();
  return bench::TimeCurl(state, f.dir / "curl.bin", {f.Url()}, kSize);
}

// Seconds the engine takes: pumped by Wait (as tools do), or by frames ticked back to back (a
// headless --fixed-dt run), or by frames paced at 60 a second (the game on screen).
enum class Drive { Wait, Frames, Paced };
double EngineOnce(benchmark::State& state, Drive drive) {
  auto& f = Shared();
  auto target = f.dir / "engine.bin";
  auto& net = engine::Net();
  auto start = Clock::now();
  auto r = net.Download(f.Url(), target);
  auto deadline = start + std::chrono::seconds(120);
  if (drive == Drive::Wait) {
    net.Wait(*r, std::chrono::seconds(120));
  } else {
    auto next = Clock::now();
    while (!r->isDone() && Clock::now() < deadline) {
      engine::Engine::Get().Tick(1.0 / 60);
      if (drive == Drive::Paced) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      }
    }
  }
  double s = std::chrono::duration<double>(Clock::now() - start).count();
  if (r->result() != engine::HttpResult::Success || fs::file_size(target) != kSize)
    state.SkipWithError(("engine download failed: " + r->error()).c_str());
  std::error_code ec;
  fs::remove(target, ec);
  return s;
}

double MBps(double seconds) { return seconds > 0 ? kSize / 1e6 / seconds : 0; }

void BM_Download100MB_CurlCommandLine(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(CurlOnce(state));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Download100MB_CurlCommandLine)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Download100MB_EngineWait(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(EngineOnce(state, Drive::Wait));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Download100MB_EngineWait)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Download100MB_EngineFrames(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(EngineOnce(state, Drive::Frames));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Download100MB_EngineFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Download100MB_EnginePaced60fps(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(EngineOnce(state, Drive::Paced));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Download100MB_EnginePaced60fps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Alternates the two clients so that both see the same machine state; reports the rates and
// the engine's share of curl's rate (target: at least 0.8).
void BM_Download100MB_SideBySide(benchmark::State& state) {
  double curl = 0, wait = 0, frames = 0;
  for (auto _ : state) {
    curl += CurlOnce(state);
    wait += EngineOnce(state, Drive::Wait);
    frames += EngineOnce(state, Drive::Frames);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["curl_MBps"] = MBps(curl / n);
  state.counters["engine_wait_MBps"] = MBps(wait / n);
  state.counters["engine_frames_MBps"] = MBps(frames / n);
  state.counters["wait_vs_curl"] = curl / wait;
  state.counters["frames_vs_curl"] = curl / frames;
}
BENCHMARK(BM_Download100MB_SideBySide)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
