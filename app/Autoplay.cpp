#include "app/Autoplay.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

namespace {

constexpr int kFinger = 7;
constexpr double kPause = 0.5;

// A button the player can press now: active, under a shown and interactable window.
bool Pressable(engine::Button& button) {
  if (!button.isActiveAndEnabled()) return false;
  auto* group = button.gameObject().GetComponentInParent<engine::CanvasGroup>();
  return !group || (group->alpha() > 0.99f && group->interactable());
}

engine::Vector2 ScreenCentre(engine::Button& button) {
  auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return {};
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  return engine::RectTransformUtility::WorldToScreenPoint(nullptr, centre);
}

}  // namespace

void Autoplay::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void Autoplay::Update() {
  if (pressing) {
    engine::Input::PointerUp(kFinger, pressedAt);
    pressing = false;
    cooldown = kPause;
    return;
  }
  if (cooldown > 0) {
    cooldown -= engine::DeltaTime();
    return;
  }
  for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
    if (button->gameObject().name() != "AgreeButton" || !Pressable(*button)) continue;
    pressedAt = ScreenCentre(*button);
    engine::Input::PointerDown(kFinger, pressedAt);
    pressing = true;
    return;
  }
}

}  // namespace tickle
