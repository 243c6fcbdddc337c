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
constexpr const char* kAgreeButton = "AgreeButton";

// The road's next button: one the scene shows now (active, under a shown window).
bool Showing(const char* name) {
  for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
    if (button->gameObject().name() != name || !button->isActiveAndEnabled()) continue;
    if (engine::CanvasGroup::EffectiveAlpha(button->gameObject()) > 0.99f) return true;
  }
  return false;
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
  if (!Showing(kAgreeButton)) return;
  cooldown = kPause;
  const engine::DrawRecord seen = Look();
  const engine::DrawnButton* button = seen.FindButton(kAgreeButton);
  if (!button || !button->pressable) {
    if (missing != kAgreeButton)
      engine::Debug::LogWarning(std::string("autoplay: the ") + kAgreeButton +
                                " is not drawn where it can be pressed; waiting");
    missing = kAgreeButton;
    return;
  }
  missing.clear();
  pressedAt = button->visible.center();
  if (report) {
    std::printf("tickle: autoplay pressed %s at (%.0f, %.0f) in frame %lld\n", kAgreeButton, pressedAt.x,
                pressedAt.y, static_cast<long long>(engine::FrameCount()));
    std::fflush(stdout);
  }
  engine::Input::PointerDown(kFinger, pressedAt);
  pressing = true;
}

}  // namespace tickle
