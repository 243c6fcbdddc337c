#pragma once
// A scene with the input path of a plain, game or tutorial scene: the scene canvas with its
// workspace, the input installer, the signals, and (game, tutorial) a gesture recogniser whose
// reports are recorded. Buttons are stretched custom buttons with an image under the workspace.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/input/CustomButton.h"
#include "ui/input/ExclusiveTouchAreasHandler.h"
#include "ui/input/InputManager.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {

enum class Chain { Plain, Game, Tutorial };

// Adds the recogniser the way the game and tutorial installers do.
class RecogniserInstaller : public engine::MonoInstaller {
 public:
  Chain chain = Chain::Game;
  std::vector<TickleAction>* reports = nullptr;
  void InstallBindings(engine::Container& c) override {
    auto recogniser = std::make_unique<TickleActionRecognition>();
    if (reports)
      recogniser->OnTickleActionCompleted.AddListener([r = reports](TickleAction a) { r->push_back(a); });
    c.Resolve<InputTouchesHandler>()->AddTouchAreaHandler(recogniser.get(), chain == Chain::Tutorial);
    c.Bind<TickleActionRecognition>().FromInstance(std::move(recogniser)).AsSingle();
  }
};

class InputRigFixture : public UiSceneFixture {
 protected:
  struct ButtonLog {
    int downs = 0, ups = 0;
  };

  // Builds and loads the scene; `extra` adds objects under the workspace. Runs the frames that
  // start the scene, register the areas and fire "SceneModulesLoaded".
  void BuildRig(Chain chain, std::function<void(engine::RectTransform& workspace)> extra = {}) {
    LoadScene([this, chain, extra](engine::Scene& s) {
      canvas = BuildSceneCanvas(s);
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<SignalsInstaller>();
      installers.AddComponent<InputSystemInstaller>();
      if (chain != Chain::Plain) {
        auto& rec = installers.AddComponent<RecogniserInstaller>();
        rec.chain = chain;
        rec.reports = &reports;
      }
      if (extra) extra(*canvas.workspace);
    });
    Tick();  // initialise and start
    Tick();  // the areas register
    router = Resolve<InputTouchesHandler>();
    areas = Resolve<ExclusiveTouchAreasHandler>();
    recogniser = Resolve<TickleActionRecognition>();
    if (auto* s = Signal("SceneModulesLoaded")) s->Invoke();
  }

  // A custom button covering `area` of the workspace, with an image so it counts as visible.
  CustomButton& AddButton(engine::RectTransform& parent, const std::string& name, engine::Rect area,
                          ButtonLog* log = nullptr, engine::Vector2 parentSize = {1920, 1080}) {
    auto& rt = CreateInAreaByOffsets(parent.gameObject(), name, area, parentSize);
    rt.gameObject().AddComponent<engine::Image>();
    auto& button = rt.gameObject().AddComponent<CustomButton>();
    if (log) {
      button.onClick.AddListener([log] { ++log->downs; });
      button.onTouchUp.AddListener([log] { ++log->ups; });
    }
    return button;
  }

  static engine::Touch At(engine::Vector2 screen, int finger = 0,
                          engine::TouchPhase phase = engine::TouchPhase::Moved) {
    engine::Touch t;
    t.fingerId = finger;
    t.position = screen;
    t.phase = phase;
    return t;
  }
  // One frame with exactly these touches.
  void Frame(std::vector<engine::Touch> touches) {
    engine::Input::SetNextFrameTouches(std::move(touches));
    Tick();
  }

  SceneCanvasObjects canvas;
  std::vector<TickleAction> reports;
  InputTouchesHandler* router = nullptr;
  ExclusiveTouchAreasHandler* areas = nullptr;
  TickleActionRecognition* recogniser = nullptr;
};

}  // namespace tickle::testing
