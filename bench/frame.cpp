// One frame of a busy scene: 5,000 objects with an updated component each, 1,000 of them
// running a routine that resumes every frame.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"

namespace {

// Times one engine tick over a generated scene whose components and routines only bump counters,
// so the result is mostly the engine's own cost. The scene is loaded and ticked once before the
// measured loop. The routines all add to this one counter, from which the steps per frame are
// reported.
int g_counter = 0;

class Ticker : public engine::Component {
 public:
  void Update() override { ++value; }
  int value = 0;
};

// Never returns: each resume adds one step and suspends until the next frame.
engine::Routine EveryFrame() {
  for (;;) {
    ++g_counter;
    co_await engine::NextFrame();
  }
}

class RoutineOwner : public engine::Component {
 public:
  void Start() override { StartRoutine(EveryFrame()); }
};

void BuildScene(engine::Scene& scene) {
  // 100 roots with 49 children each: 5,000 objects.
  int made = 0;
  for (int r = 0; r < 100; ++r) {
    auto& root = scene.CreateObject("root" + std::to_string(r));
    root.AddComponent<Ticker>();
    // Counts roots and children alike, so objects 0, 5, 10 and so on get a routine: 5,000 / 5 =
    // 1,000.
    if (made++ % 5 == 0) root.AddComponent<RoutineOwner>();
    for (int c = 0; c < 49; ++c) {
      auto& child = root.AddChild("child" + std::to_string(c));
      child.AddComponent<Ticker>();
      if (made++ % 5 == 0) child.AddComponent<RoutineOwner>();
    }
  }
}

void BM_FrameWith1000RoutinesAnd5000Objects(benchmark::State& state) {
  engine::Engine::Reset();
  auto& scenes = engine::Scenes();
  scenes.RegisterScene("Bench", BuildScene);
  scenes.LoadScene("Bench");
  engine::Engine::Get().Tick(1.0 / 60);  // Start runs, routines begin
  // Drops the steps taken in the warm-up tick, so the average covers measured frames only.
  g_counter = 0;
  for (auto _ : state) engine::Engine::Get().Tick(1.0 / 60);
  state.counters["routine_steps_per_frame"] =
      benchmark::Counter(static_cast<double>(g_counter) / static_cast<double>(state.iterations()));
  state.counters["components"] = static_cast<double>(scenes.ComponentCount());
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWith1000RoutinesAnd5000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
