// Cold start: the game executable launched headless until the login scene has run its first
// frame, on a fresh data folder (the preferences, the backend's database and the logs made from
// nothing) and again on the folder a previous start left.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The run's exit status, or -1 when it could not be started.
int RunGame(const fs::path& dataDir) {
  std::vector<std::string> args = {TICKLE_EXE,   "--headless", "--fixed-dt",    "--until-scene",
                                   "LoginScene", "--data-dir", dataDir.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path BenchDir(const char* name) {
  auto dir =
      fs::temp_directory_path() / (std::string("tickle-bench-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

void BM_ColdStartToLoginSceneOnAFreshDataFolder(benchmark::State& state) {
  const fs::path dir = BenchDir("fresh");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
    if (RunGame(dir) != 0) {
      state.SkipWithError("the game did not reach the login scene");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToLoginSceneOnAFreshDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToLoginSceneOnAnUsedDataFolder(benchmark::State& state) {
  const fs::path dir = BenchDir("used");
  if (RunGame(dir) != 0) state.SkipWithError("the game did not reach the login scene");
  for (auto _ : state)
    if (RunGame(dir) != 0) {
      state.SkipWithError("the game did not reach the login scene");
      break;
    }
  fs::remove_all(dir);
}
BENCHMARK(BM_StartToLoginSceneOnAnUsedDataFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
