// One preference write: a committed SQLite transaction in the write-ahead log.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/storage/PlayerPrefs.h"

namespace {

// Each benchmark makes its own temp folder, opens a preference store in it and times one call per
// iteration. The store lives in an inner scope, so it is destroyed before the folder under it is
// removed. The process id and a random number in the name keep the folders of successive
// benchmarks apart.
std::filesystem::path MakeTempDir() {
  auto p = std::filesystem::temp_directory_path() /
           ("tickle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(p);
  return p;
}

void BM_PreferenceWriteInt(benchmark::State& state) {
  auto dir = MakeTempDir();
  {
    engine::PreferenceStore store(dir / "PlayerPrefs.sqlite");
    int i = 0;
    for (auto _ : state) {
      // Keys repeat after 64 writes while the value keeps changing: iteration 64 writes 64 over
      // the 0 stored under the first key.
      store.SetInt("PlayedTickleGamesCount" + std::to_string(i % 64), i);
      ++i;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceWriteInt)->Unit(benchmark::kMicrosecond);

void BM_PreferenceWriteString(benchmark::State& state) {
  auto dir = MakeTempDir();
  {
    engine::PreferenceStore store(dir / "PlayerPrefs.sqlite");
    std::string value(100, 'x');
    int i = 0;
    for (auto _ : state) {
      // A changed value: an unchanged one costs SQLite no page write at all.
      value.replace(0, 8, std::to_string(10000000 + i));
      // Eight digits replace eight characters, so the length stays 100: i = 5 gives 10000005 and
      // 92 x's.
      store.SetString("Episode" + std::to_string(i % 64) + "DownloadInfo", value);
      ++i;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceWriteString)->Unit(benchmark::kMicrosecond);

void BM_PreferenceRead(benchmark::State& state) {
  auto dir = MakeTempDir();
  {
    engine::PreferenceStore store(dir / "PlayerPrefs.sqlite");
    // All 64 keys are stored before timing, so each read asks for one that was written.
    for (int i = 0; i < 64; ++i) store.SetInt("k" + std::to_string(i), i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("k" + std::to_string(i++ % 64)));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceRead)->Unit(benchmark::kMicrosecond);

}  // namespace
