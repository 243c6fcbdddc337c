#include "app/Autoplay.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"

namespace tickle {

namespace {

constexpr int kFinger = 7;
constexpr double kPause = 0.5;
// The road's buttons, in the order the player meets them: the privacy policy, the menu home
// screen's play (the centred episode), the girl screen's play.
constexpr const char* kRoad[] = {"AgreeButton", "HomePlayButton", "PlayEpisodeButton"};

// The road's next button: one the scene shows now (active, under a shown window that takes
// presses); null when none does.
const char* Showing() {
  for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
    if (!button->isActiveAndEnabled()) continue;
    const auto& object = button->gameObject();
    for (const char* name : kRoad)
      if (object.name() == name && engine::CanvasGroup::EffectiveAlpha(object) > 0.99f &&
          engine::CanvasGroup::GroupsAllowInteraction(object) &&
          engine::CanvasGroup::GroupsBlockRaycasts(object))
        return name;
  }
  return nullptr;
}

}  // namespace

void Autoplay::Awake() { engine::DontDestroyOnLoad(gameObject()); }

engine::DrawRecord Autoplay::Look() const {
  // A window drew the last frame: that is what the player sees.
  const engine::DrawRecord& last = engine::LastDrawRecord();
  if (last.frame > 0 && last.frame + 1 >= engine::FrameCount()) return last;
  // Headless: draw the screen as it stands, at half size (the record is in screen pixels).
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer renderer(std::max(1, engine::Screen::width() / 2),
                                     std::max(1, engine::Screen::height() / 2));
  if (!renderer.ok()) return {};
  renderer.Render();
  return renderer.ui().record();
}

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
  const char* next = Showing();
  if (!next) return;
  cooldown = kPause;
  const engine::DrawRecord seen = Look();
  const engine::DrawnButton* button = seen.FindButton(next);
  if (!button || !button->pressable) {
    if (missing != next)
      engine::Debug::LogWarning(std::string("autoplay: the ") + next +
                                " is not drawn where it can be pressed; waiting");
    missing = next;
    return;
  }
  missing.clear();
  pressedAt = button->visible.center();
  if (report) {
    std::printf("tickle: autoplay pressed %s at (%.0f, %.0f) in frame %lld\n", next, pressedAt.x, pressedAt.y,
                static_cast<long long>(engine::FrameCount()));
    std::fflush(stdout);
  }
  engine::Input::PointerDown(kFinger, pressedAt);
  pressing = true;
}

}  // namespace tickle
