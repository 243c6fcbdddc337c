// A frame of the girl scene once its idle loop plays, at 1280 x 720: drawn offscreen, and in a
// window when there is a display; beside the same frame with its videos stopped, which is what
// the video costs. The game runs as `tickle --scene GirlScene --fixed-dt` on a fresh data folder
// (sign-in and downloads from the embedded servers), and each measured frame is one iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "bench/BenchDataFolder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames the scene runs before the measure: its story clip ends and the idle loop plays.
constexpr int kSettleFrames = 900;

class FrameBench final : public tickle::IFrontEnd {
 public:
  FrameBench(benchmark::State& state, bool window, bool videos)
      : state_(state),
        videos_(videos),
        window_(window ? std::make_unique<tickle::WindowFrontEnd>() : nullptr) {}

  engine::Status Start(const tickle::Options& options) override {
    if (window_) return window_->Start(options);
    offscreen_ = std::make_unique<engine::OffscreenRenderer>(1280, 720);
    if (!offscreen_->ok()) return engine::Error(offscreen_->error());
    return engine::Ok();
  }

  bool PollEvents() override {
    if (window_ && !window_->PollEvents()) return false;
    if (settled_ < kSettleFrames) {
      if (engine::Scenes().GetActiveScene().name() == "GirlScene") ++settled_;
      return true;
    }
    if (!measuring_) {
      measuring_ = true;
      playing_ = 0;
      for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>()) {
        if (!videos_) player->Stop();
        playing_ += player->isPlaying();
      }
    }
    if (!state_.KeepRunning()) return false;
    begun_ = Clock::now();
    return true;
  }

  void Present() override {
    if (window_)
      window_->Present();
    else {
      engine::Canvas::ForceUpdateCanvases();
      offscreen_->Render();
    }
    if (measuring_) state_.SetIterationTime(std::chrono::duration<double>(Clock::now() - begun_).count());
  }

  bool Windowed() const override { return window_ && window_->Windowed(); }
  bool measured() const { return measuring_; }
  int playing() const { return playing_; }

 private:
  benchmark::State& state_;
  bool videos_;
  std::unique_ptr<tickle::WindowFrontEnd> window_;
  std::unique_ptr<engine::OffscreenRenderer> offscreen_;
  int settled_ = 0;
  bool measuring_ = false;
  int playing_ = 0;
  Clock::time_point begun_;
};

void GirlSceneFrame(benchmark::State& state, bool window, bool videos) {
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  const tickle::bench::BenchDataFolder data("girl");
  tickle::Options o;
  o.headless = !window;
  o.fixedDt = true;
  o.scene = "GirlScene";
  o.dataDir = data.string();
  tickle::GameApp app(o);
  auto bench = std::make_unique<FrameBench>(state, window, videos);
  FrameBench& b = *bench;
  app.SetFrontEnd(std::move(bench));
  app.Run();
  if (!b.measured()) {
    state.SkipWithError(("the girl scene never settled: " + app.stopReason()).c_str());
    return;
  }
  state.counters["videos_playing"] = b.playing();
}

BENCHMARK_CAPTURE(GirlSceneFrame, offscreen_with_videos, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GirlSceneFrame, offscreen_videos_stopped, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GirlSceneFrame, window_with_videos, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GirlSceneFrame, window_videos_stopped, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
