// Memory: the peak of the game over the whole scripted road of episode 1, and what the game holds
// after the same tickle game played to its end and replayed 50 times in a row (it must not
// grow). The tickle
// games run in process as `tickle --scene TickleGameScene --autoplay --fixed-dt`, on rules that
// charge no energy for a start (so that 50 starts need no recharge); each end window's Replay is
// pressed where it is drawn once the window takes presses, and the next game is waited for.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/ScenePlayer.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "games/tickle/TickleEndGameWindow.h"
#include "services/backend/BackendProtocol.h"
#include "services/backend/Rules.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the allocator has handed out and not had back: the live data, without the pages it keeps
// free for later (which the resident size counts).
double HeapInUseMegabytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_PeakMemoryOverTheRoad(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("tickle-bench-road-" + std::to_string(getpid()));
  long peakKb = 0;
  for (auto _ : state) {
    fs::remove_all(data);
    // The whole road of episode 1, on its own rules and from noon of a fixed day, to its end.
    setenv("TICKLE_SETTING_BACKEND_RULES", TICKLE_SOURCE_DIR "/services/backend/rules/whole-road-start.json",
           1);
    setenv("TICKLE_SETTING_CLOCK_START", "1780315200", 1);
    std::vector<std::string> args = {TICKLE_EXE,  "--headless", "--fixed-dt", "--autoplay",
                                     "--seconds", "6000",       "--data-dir", data.string()};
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
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the road did not reach its end");
      break;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  unsetenv("TICKLE_SETTING_BACKEND_RULES");
  unsetenv("TICKLE_SETTING_CLOCK_START");
  fs::remove_all(data);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOverTheRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Presses the end window's Replay each time it takes presses (its counting over), and notes the
// memory then: at the same moment of every game.
class Replayer final : public tickle::IFrontEnd {
 public:
  explicit Replayer(int games) : games_(games) {}
  bool PollEvents() override {
    if (pressing_) {
      engine::Input::PointerUp(kFinger, at_);
      pressing_ = false;
      replayed_ = true;
      return true;
    }
    const bool showing = tickle::autoplay::View::Showing("ReplayButton");
    // The end window of the game just replayed stays until the next game's scene replaces it.
    if (replayed_) {
      replayed_ = showing;
      return true;
    }
    if (!showing || !TakesPresses()) return true;
    view_.Forget();
    const auto at = view_.Where("ReplayButton");
    if (!at) return true;
    resident_.push_back(ResidentMegabytes());
    heap_.push_back(HeapInUseMegabytes());
    if (static_cast<int>(resident_.size()) >= games_) return false;
    at_ = *at;
    engine::Input::PointerDown(kFinger, at_);
    pressing_ = true;
    return true;
  }
  const std::vector<double>& resident() const { return resident_; }
  const std::vector<double>& heap() const { return heap_; }

 private:
  static bool TakesPresses() {
    auto* end = engine::Scenes().GetActiveScene().Container().TryResolve<tickle::TickleEndGameWindowModel>();
    return end && end->IsAnimationEnded() && !end->IsBusy();
  }
  static constexpr int kFinger = 9;
  int games_;
  tickle::autoplay::View view_;
  bool pressing_ = false;
  bool replayed_ = false;
  engine::Vector2 at_{};
  std::vector<double> resident_, heap_;
};

void BM_MemoryAfterTheSameTickleGame50Times(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tickle-bench-replays-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The game's own rules, with free starts.
  std::ifstream in(services::backend::Rules::DefaultPath());
  auto rules = services::backend::Json::parse(in);
  rules["energy"]["startLevelCost"] = 0;
  std::ofstream(dir / "free-starts.json") << rules.dump(2);
  engine::Settings::Get().Set("backend.rules", (dir / "free-starts.json").string());

  std::vector<double> resident, heap;
  for (auto _ : state) {
    tickle::Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.scene = "TickleGameScene";
    o.dataDir = (dir / "data").string();
    o.seconds = 50 * 600.0;
    tickle::GameApp app(o);
    auto replayer = std::make_unique<Replayer>(50);
    Replayer& r = *replayer;
    app.SetFrontEnd(std::move(replayer));
    app.Run();
    resident = r.resident();
    heap = r.heap();
  }
  engine::Settings::Get().ClearOverride("backend.rules");
  fs::remove_all(dir);
  if (resident.size() < 50) {
    state.SkipWithError(("only " + std::to_string(resident.size()) + " games ended").c_str());
    return;
  }
  state.counters["after_game_1_MB"] = resident[0];
  state.counters["after_game_10_MB"] = resident[9];
  state.counters["after_game_50_MB"] = resident[49];
  state.counters["growth_10_to_50_MB"] = resident[49] - resident[9];
  state.counters["heap_after_game_1_MB"] = heap[0];
  state.counters["heap_after_game_10_MB"] = heap[9];
  state.counters["heap_after_game_50_MB"] = heap[49];
}
BENCHMARK(BM_MemoryAfterTheSameTickleGame50Times)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
