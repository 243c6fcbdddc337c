#pragma once
// Times the curl command line fetching into a file, for benchmarks that compare against it.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Seconds `curl -s -o out ARGS...` takes; skips the benchmark with an error when curl is missing,
// fails, or the file is not `expectedBytes` long. The file is removed afterwards.
inline double TimeCurl(benchmark::State& state, const std::filesystem::path& out,
                       std::vector<std::string> args, std::uint64_t expectedBytes) {
  args.insert(args.begin(), {"curl", "-s", "-o", out.string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
    state.SkipWithError("curl is not installed");
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::filesystem::file_size(out, ec) != expectedBytes)
    state.SkipWithError("curl failed");
  std::filesystem::remove(out, ec);
  return s;
}

}  // namespace bench
