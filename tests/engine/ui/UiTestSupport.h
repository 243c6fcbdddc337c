#pragma once
// Helpers for UI tests: a fixture with a screen-space canvas and a few builders.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

inline void ExpectNear(Vector2 actual, Vector2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}
inline void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}
inline void ExpectNear(Rect actual, Rect expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.width, expected.width, tol);
  EXPECT_NEAR(actual.height, expected.height, tol);
}

class UiFixture : public EngineFixture {
 protected:
  // A root canvas with a 1920 x 1080 scaler and a raycaster, updated for the current screen.
  RectTransform& MakeCanvas(std::string name = "Canvas", int sortingOrder = 0, bool raycaster = true) {
    GameObject& g = CreateGameObject(std::move(name));
    auto& rt = g.AddComponent<RectTransform>();
    g.AddComponent<CanvasScaler>();
    auto& c = g.AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    if (raycaster) g.AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
    return rt;
  }
  // A child rect placed by its centre in the parent's centre.
  RectTransform& Box(RectTransform& parent, std::string name, Vector2 position, Vector2 size) {
    RectTransform& rt = CreateUIObject(parent.gameObject(), std::move(name));
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
  }
  // A child stretched over the whole parent.
  RectTransform& Stretch(RectTransform& parent, std::string name) {
    RectTransform& rt = CreateUIObject(parent.gameObject(), std::move(name));
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
  }
};

}  // namespace engine::testing
