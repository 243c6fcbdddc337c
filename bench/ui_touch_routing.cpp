// Routing 10 touches a frame through a game scene's chain (exclusive touch areas, then the
// gesture recogniser) and closing the frame (target: under 20 microseconds a frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "ui/input/CustomButton.h"
#include "ui/input/ExclusiveTouchAreasHandler.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"
#include "ui/scene/SceneCanvas.h"

namespace {

// The signal the scene's InputManager listens to, as the scene's starter binds it.
class SignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    c.Bind<tickle::CustomSignal>().WithId("SceneModulesLoaded").AsCached();
  }
};

void BM_RouteTenTouchesAFrame(benchmark::State& state) {
  engine::Engine::Reset();
  tickle::TickleActionRecognition recogniser;
  int gestures = 0;
  recogniser.OnTickleActionCompleted.AddListener([&](tickle::TickleAction) { ++gestures; });
  auto& scenes = engine::Scenes();
  scenes.RegisterScene("Bench", [&](engine::Scene& s) {
    auto canvas = tickle::BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    installers.AddComponent<SignalsInstaller>();
    installers.AddComponent<tickle::InputSystemInstaller>();
    // A game screen's buttons along the top edge.
    for (int i = 0; i < 20; ++i) {
      auto& rt = tickle::CreateInAreaByOffsets(canvas.workspace->gameObject(), "Button" + std::to_string(i),
                                               {static_cast<float>(i * 96), 960, 90, 110});
      rt.gameObject().AddComponent<engine::Image>();
      rt.gameObject().AddComponent<tickle::CustomButton>();
    }
  });
  scenes.LoadScene("Bench");
  auto* router = scenes.GetActiveScene().Container().Resolve<tickle::InputTouchesHandler>();
  router->AddTouchAreaHandler(&recogniser, false);
  for (int i = 0; i < 3; ++i) engine::Engine::Get().Tick(1.0 / 60);

  // Ten fingers: two on buttons, eight rubbing the play area; they move every frame.
  std::vector<engine::Touch> touches(10);
  for (int f = 0; f < 10; ++f) touches[static_cast<std::size_t>(f)].fingerId = f;
  long long frame = 0;
  for (auto _ : state) {
    const float swing = (frame % 8 < 4 ? 1.f : -1.f) * 40.f * static_cast<float>(frame % 4);
    for (int f = 0; f < 10; ++f) {
      auto& t = touches[static_cast<std::size_t>(f)];
      t.position = f < 2 ? engine::Vector2{50.f + f * 96.f, 1000.f}
                         : engine::Vector2{300.f + f * 150.f + swing, 400.f};
    }
    router->HandleTouches(touches);
    router->CheckTouches();
    ++frame;
  }
  benchmark::DoNotOptimize(gestures);
  router->RemoveTouchAreaHandler(&recogniser);
  engine::Engine::Reset();
}
BENCHMARK(BM_RouteTenTouchesAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
