#include "app/Autoplay.h"

#include <algorithm>
#include <iterator>
#include <string>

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
  const auto& object = button.gameObject();
  return engine::CanvasGroup::EffectiveAlpha(object) > 0.99f && engine::CanvasGroup::GroupsAllowInteraction(object) &&
         engine::CanvasGroup::GroupsBlockRaycasts(object);
}

// The road's buttons, in the order the player meets them: the privacy policy, the home
// screen's play (the centred episode), the girl screen's play.
constexpr const char* kRoad[] = {"AgreeButton", "HomePlayButton", "PlayEpisodeButton"};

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
    const std::string& name = button->gameObject().name();
    if (std::find(std::begin(kRoad), std::end(kRoad), name) == std::end(kRoad) || !Pressable(*button)) continue;
    pressedAt = ScreenCentre(*button);
    engine::Input::PointerDown(kFinger, pressedAt);
    pressing = true;
    return;
  }
}

}  // namespace tickle
