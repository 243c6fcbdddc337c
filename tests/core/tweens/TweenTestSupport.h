#pragma once
// UI elements for tween model and sequence tests, with frames of 0.05 s.

#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {

class TweenFixture : public LoggerFixture {
 protected:
  static constexpr double kFrame = 0.05;
  engine::RectTransform& Element(const std::string& name) {
    return engine::CreateGameObject(name).AddComponent<engine::RectTransform>();
  }
  template <class T>
  T& Add(const std::string& name) {
    return Element(name).gameObject().AddComponent<T>();
  }
  void Frames(int n) { TickFrames(n, kFrame); }
  void Seconds(double s) { TickSeconds(s, kFrame); }
};

}  // namespace tickle::testing
