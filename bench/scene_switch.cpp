// The switch from the menu to the girl scene with the episode's bundles already in the cache:
// from the scripted player's press on the girl screen's Play to the girl scene's first frame.
// A first run of the road on the data folder downloads the bundles; each measured run starts the
// game again on that folder (`--autoplay`, embedded servers, frames paced on the wall clock as a
// player sees them) and times the switch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/ScenePlayer.h"
#include "bench/BenchDataFolder.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The scripted player's finger (app/Autoplay.cpp).
constexpr int kAutoplayFinger = 7;

class SwitchTimer final : public tickle::IFrontEnd {
 public:
  bool PollEvents() override {
    const std::string& scene = engine::Scenes().GetActiveScene().name();
    if (!pressed_ && scene == "MenuScene" && engine::Input::IsFingerDown(kAutoplayFinger) &&
        tickle::autoplay::View::Showing("PlayEpisodeButton")) {
      pressed_ = true;
      begun_ = Clock::now();
    }
    inGirlScene_ = pressed_ && scene == "GirlScene";
    return true;
  }
  void Present() override {
    if (inGirlScene_ && !seconds_) seconds_ = std::chrono::duration<double>(Clock::now() - begun_).count();
  }
  std::optional<double> seconds() const { return seconds_; }

 private:
  bool pressed_ = false, inGirlScene_ = false;
  Clock::time_point begun_;
  std::optional<double> seconds_;
};

tickle::Options Road(const fs::path& data, bool fixedDt) {
  tickle::Options o;
  o.headless = true;
  o.fixedDt = fixedDt;
  o.autoplay = true;
  o.untilScene = "GirlScene";
  o.seconds = 1200;
  o.dataDir = data.string();
  return o;
}

void BM_MenuToGirlSceneWithTheBundlesCached(benchmark::State& state) {
  const tickle::bench::BenchDataFolder data("switch");
  {
    tickle::GameApp first(Road(data.path(), true));
    if (first.Run() != 0) state.SkipWithError("the first road did not reach the girl scene");
  }
  for (auto _ : state) {
    tickle::GameApp app(Road(data.path(), false));
    auto timer = std::make_unique<SwitchTimer>();
    SwitchTimer& t = *timer;
    app.SetFrontEnd(std::move(timer));
    if (app.Run() != 0 || !t.seconds()) {
      state.SkipWithError("the road did not switch to the girl scene");
      break;
    }
    state.SetIterationTime(*t.seconds());
  }
}
BENCHMARK(BM_MenuToGirlSceneWithTheBundlesCached)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
