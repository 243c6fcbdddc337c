// Loading every localisation table of a scene and building its dictionary (target: under 20 ms).
#include <benchmark/benchmark.h>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/scene/SceneManager.h"
#include "ui/localization/LocalizationCSVLoader.h"

namespace {

void BM_LoadTheGirlScenesTables(benchmark::State& state) {
  engine::Engine::Reset();
  auto& scenes = engine::Scenes();
  // The girl scene loads the most tables: its own thirteen and the eleven shared ones.
  scenes.RegisterScene("GirlScene", [](engine::Scene&) {});
  scenes.LoadScene("GirlScene");
  std::size_t entries = 0;
  for (auto _ : state) {
    tickle::LocalizationCSVLoader loader;
    loader.Setup(nullptr);
    entries += loader.GetLocalizationDictionary(tickle::Language::Russian).size();
    // Read from the files again next time, not from the resource cache.
    state.PauseTiming();
    engine::Res().UnloadUnusedAssets();
    tickle::CustomLogger::Reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(entries);
  engine::Engine::Reset();
}
BENCHMARK(BM_LoadTheGirlScenesTables)->Unit(benchmark::kMillisecond);

}  // namespace
