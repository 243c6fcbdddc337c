// The UI layout pass over a screen of 500 elements (10 columns of 10 rows of 4, laid out by
// vertical and horizontal layout groups, with text sizes). Target: under 0.5 ms a pass
// (BM_LayoutPass500Elements: one canvas update, which the engine runs before every render).
// BM_DrawListWalk500Elements measures the walk the renderer and the pointer raycasts share.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

int BuildScreen() {
  Engine::Reset();
  GameObject& g = CreateGameObject("Canvas");
  auto& canvas = g.AddComponent<RectTransform>();
  g.AddComponent<CanvasScaler>();
  g.AddComponent<Canvas>();
  auto& columns = canvas.gameObject().AddComponent<HorizontalLayoutGroup>();
  columns.SetSpacing(8);
  int elements = 0;
  for (int c = 0; c < 10; ++c) {
    RectTransform& col = CreateUIObject(g, "Column" + std::to_string(c));
    auto& v = col.gameObject().AddComponent<VerticalLayoutGroup>();
    v.SetSpacing(4);
    v.SetChildForceExpandHeight(false);
    ++elements;
    for (int r = 0; r < 10; ++r) {
      RectTransform& row = CreateUIObject(col.gameObject(), "Row");
      row.gameObject().AddComponent<HorizontalLayoutGroup>().SetSpacing(2);
      row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(40);
      ++elements;
      for (int k = 0; k < 4; ++k) {
        RectTransform& cell = CreateUIObject(row.gameObject(), "Cell");
        if (k == 1) {
          auto& t = cell.gameObject().AddComponent<Text>();
          t.SetText("Item " + std::to_string(c * 10 + r));
          t.SetFontSize(18);
        } else {
          cell.gameObject().AddComponent<Image>();
          cell.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(30);
        }
        ++elements;
      }
    }
  }
  Canvas::ForceUpdateCanvases();
  return elements;
}

void BM_LayoutPass500Elements(benchmark::State& state) {
  int n = BuildScreen();
  for (auto _ : state) UiSystem::Get().UpdateCanvases();
  state.counters["elements"] = n;
  Engine::Reset();
}
BENCHMARK(BM_LayoutPass500Elements)->Unit(benchmark::kMicrosecond);

void BM_DrawListWalk500Elements(benchmark::State& state) {
  BuildScreen();
  std::vector<UiDrawItem> items;
  for (auto _ : state) {
    UiSystem::Get().CollectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["graphics"] = static_cast<double>(items.size());
  Engine::Reset();
}
BENCHMARK(BM_DrawListWalk500Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
