#pragma once
// The login scene's layout: the backdrop with the connecting and version texts, and the privacy
// window on a canvas of its own (a dimmed backdrop, the card with the title, the scrolling policy
// text and the accept button). The builders return what the installers take; behaviour is wired
// by name in BuildLoginScene.

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

class PrivacyPolicySnapScroll;

struct LoginSceneObjects {
  engine::Text* connectingText = nullptr;  // hidden until a sign-in attempt runs
  engine::Text* bundleNumberText = nullptr;
};

struct PrivacyWindowObjects {
  engine::CanvasGroup* window = nullptr;  // hidden (alpha 0) until the controller shows it
  engine::Button* agree = nullptr;
  engine::LayoutGroup* layout =
      nullptr;  // the text column has none: its blocks are placed by the snap scroll
  engine::RectTransform* texts = nullptr;
  engine::RectTransform* visible = nullptr;
  engine::RectTransform* pivot = nullptr;
  engine::ScrollRect* scroll = nullptr;
  PrivacyPolicySnapScroll* snapScroll = nullptr;  // its drags are wired to the scroll view
};

// On the scene canvas's workspace.
LoginSceneObjects BuildLoginSceneLayout(SceneCanvasObjects& canvas);
// On a canvas of its own, above the scene and below the popups.
PrivacyWindowObjects BuildPrivacyWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas);

}  // namespace tickle
