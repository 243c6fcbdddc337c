#pragma once
// A fresh engine and logger per test, with helpers to build and load a scene by hand and to look
// at the lines the game's logger got (they wait in its memory cache, no owner being set).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Math.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"
#include "tests/support/EngineFixture.h"

namespace tickle::testing {

inline void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

// Binds the named signals as the scene's starters and installers would.
class SignalsInstaller : public engine::MonoInstaller {
 public:
  std::vector<std::string> ids = {"SceneModulesLoaded", "LocalizationLoaded", "PlaySound"};
  void InstallBindings(engine::Container& c) override {
    for (auto& id : ids) c.Bind<CustomSignal>().WithId(id).AsCached();
  }
};

class UiSceneFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a scene made by `build` and loads it at once (outside a frame). Nothing has started
  // yet: the next frame initialises the container and starts the components.
  engine::Scene& LoadScene(std::function<void(engine::Scene&)> build, const std::string& name = "TestScene");
  engine::Scene& ActiveScene() { return engine::Scenes().GetActiveScene(); }
  template <class T>
  T* Resolve(std::string_view id = {}) {
    return ActiveScene().Container().TryResolve<T>(id);
  }
  CustomSignal* Signal(std::string_view id) { return Resolve<CustomSignal>(id); }

  // Lines logged so far that contain `fragment`.
  int Logged(const std::string& fragment) const;
  std::vector<std::string> LoggedLines() const;
};

}  // namespace tickle::testing
