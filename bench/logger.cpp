// Logging 10,000 lines in one frame. Targets: the frame that writes them under 5 ms
// (BM_FrameWriting10000LoggedLines), and the logger's file rate (bytes_per_second there) at least
// half of plain buffered appends of the same lines (BM_PlainBufferedAppends10000Lines).
// BM_Log10000LinesAndTheirFrame adds the 10,000 calls themselves (formatting included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "engine/storage/Files.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
// LoggerRun rebuilds the engine and the logger on an emptied folder. The two logger benchmarks
// then repeat one cycle: log kLines messages, tick the engine once, and drain the temp log file,
// whose size is added to the bytes processed. They differ in whether the logging calls fall inside
// the timed part. The third benchmark appends ready-made lines through a plain stream, as a rate
// to compare with. Engine, logger and folder are shared by the whole process, so two LoggerRuns
// must not overlap.
constexpr int kLines = 10000;

struct Owner : engine::Component {};

// The process id in the name keeps two bench processes from deleting each other's files.
fs::path Folder() {
  static fs::path folder = fs::temp_directory_path() / ("tickle-bench-logger-" + std::to_string(::getpid()));
  return folder;
}

struct LoggerRun {
  LoggerRun() {
    engine::Engine::Reset();
    fs::remove_all(Folder());
    engine::SetPersistentDataPath(Folder());
    tickle::CustomLogger::Reset();
    auto& owner = engine::CreateGameObject("CustomLoggerInstaller").AddComponent<Owner>();
    tickle::CustomLogger::Initialize(owner, nullptr);
    // This first frame runs before the timed loop, so whatever the new object does on it is not
    // measured.
    engine::Engine::Get().Tick(1.0 / 60);
    temp = tickle::CustomLogger::GetFileLogger().GetTempLogFilePath();
  }
  // The logger is reset before the engine that holds its owner object, and the folder goes last.
  ~LoggerRun() {
    tickle::CustomLogger::Reset();
    engine::Engine::Reset();
    fs::remove_all(Folder());
  }
  static void LogLines() {
    for (int i = 0; i < kLines; ++i)
      tickle::CustomLogger::LogMessage("GirlScreenModel", "ShowScreen step {0} done for area {1}", i,
                                       "BellyArea");
  }
  // Bytes written so far; empties the file so runs do not pile up.
  std::size_t Drain() {
    // file_size throws when the file is missing, so the log must exist by the time this is called.
    std::size_t n = fs::file_size(temp);
    std::ofstream(temp, std::ios::trunc);
    return n;
  }
  fs::path temp;
};

void BM_FrameWriting10000LoggedLines(benchmark::State& state) {
  LoggerRun run;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoggerRun::LogLines();
    state.ResumeTiming();
    engine::Engine::Get().Tick(1.0 / 60);
    state.PauseTiming();
    bytes += run.Drain();
    state.ResumeTiming();
  }
  // This is the total over all iterations, which the library divides by the timed seconds.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FrameWriting10000LoggedLines)->Unit(benchmark::kMillisecond);

void BM_Log10000LinesAndTheirFrame(benchmark::State& state) {
  LoggerRun run;
  std::size_t bytes = 0;
  for (auto _ : state) {
    LoggerRun::LogLines();
    engine::Engine::Get().Tick(1.0 / 60);
    state.PauseTiming();
    bytes += run.Drain();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Log10000LinesAndTheirFrame)->Unit(benchmark::kMillisecond);

void BM_PlainBufferedAppends10000Lines(benchmark::State& state) {
  fs::create_directories(Folder());
  const fs::path file = Folder() / "plain.txt";
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i)
    lines.push_back(" [03/05/2024 14:07:09] Log|GirlScreenModel: ShowScreen step " + std::to_string(i) +
                    " done for area BellyArea.\n");
  std::size_t bytes = 0;
  for (auto _ : state) {
    {
      // The inner scope closes the stream within the timed part, so the final flush is counted and
      // file_size below sees every byte.
      std::ofstream out(file, std::ios::binary | std::ios::app);
      for (const auto& l : lines) out << l;
    }
    state.PauseTiming();
    bytes += fs::file_size(file);
    std::ofstream(file, std::ios::trunc);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  fs::remove_all(Folder());
}
BENCHMARK(BM_PlainBufferedAppends10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
