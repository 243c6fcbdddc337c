// One frame of the tweening library with 10,000 running tweens (target: under 1 ms), all on
// quad out (second argument 0) or spread over every curve (1).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/tween/Tween.h"

namespace {

void BM_TweenTick10000(benchmark::State& state) {
  engine::Engine::Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(n, 0.f);
  std::vector<engine::Tweener<float>> tweens;
  tweens.reserve(n);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    auto t = engine::Tweens().To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1e6f);
    t.SetEase(state.range(1) ? static_cast<engine::Ease>(1 + i % 35) : engine::Ease::OutQuad);
    t.Play();
    tweens.push_back(t);
  }
  for (auto _ : state) {
    engine::Engine::Get().Tick(1.0 / 60.0);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = n;
  engine::Engine::Reset();
}
BENCHMARK(BM_TweenTick10000)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
