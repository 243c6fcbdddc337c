#include "app/autoplay/ScenePlayer.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "scene_switch/loading/LoadingScreen.h"

namespace tickle::autoplay {

namespace {
struct RoadEnd {
  bool ended = false;
  bool stuck = false;
  std::string summary;
  std::set<std::string> met;
};
RoadEnd& TheRoadEnd() {
  static RoadEnd end;
  return end;
}
}  // namespace

void EndRoad(const std::string& summary) {
  auto& end = TheRoadEnd();
  if (end.ended) return;
  end.ended = true;
  end.summary = summary;
  std::printf("tickle: autoplay road ended: %s\n", summary.c_str());
  std::fflush(stdout);
  engine::Debug::Log("autoplay: road ended: " + summary);
}

void RoadCannotGoOn(const std::string& reason) {
  auto& end = TheRoadEnd();
  if (end.ended) return;
  end.ended = true;
  end.stuck = true;
  end.summary = reason;
  std::printf("tickle: autoplay road cannot go on: %s\n", reason.c_str());
  std::fflush(stdout);
  SayWarning("the road cannot go on: " + reason);
}

bool RoadEnded() { return TheRoadEnd().ended; }
bool RoadStuck() { return TheRoadEnd().stuck; }
bool RoadHasMet(const std::string& sceneName) { return TheRoadEnd().met.count(sceneName) > 0; }
void MetScene(const std::string& sceneName) { TheRoadEnd().met.insert(sceneName); }
const std::string& RoadSummary() { return TheRoadEnd().summary; }
void ResetRoad() { TheRoadEnd() = {}; }

const engine::DrawRecord& View::Seen() {
  if (seen_) return *seen_;
  // A window drew the last frame: that is what the player sees.
  const engine::DrawRecord& last = engine::LastDrawRecord();
  if (last.frame > 0 && last.frame + 1 >= engine::FrameCount()) return seen_.emplace(last);
  // Headless: draw the screen as it stands, at half size (the record is in screen pixels).
  engine::Canvas::ForceUpdateCanvases();
  auto& renderer = engine::KeptOffscreen(std::max(1, engine::Screen::width() / 2),
                                         std::max(1, engine::Screen::height() / 2));
  if (!renderer.ok()) return seen_.emplace();
  renderer.Render();
  return seen_.emplace(renderer.ui().record());
}

bool View::Showing(std::string_view name) {
  for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
    if (!button->isActiveAndEnabled() || !button->interactable()) continue;
    const auto& object = button->gameObject();
    if (object.name() == name && engine::CanvasGroup::EffectiveAlpha(object) > 0.99f &&
        engine::CanvasGroup::GroupsAllowInteraction(object) &&
        engine::CanvasGroup::GroupsBlockRaycasts(object))
      return true;
  }
  return false;
}

bool View::Covered(const engine::Rect& visible, int order, std::string_view path) {
  // The loading screen covers while it fades at all (windows over a button already take its
  // presses: the record does not call it pressable).
  const std::string own = std::string(path) + "/";
  auto covers = [](const engine::DrawnGraphic& g) {
    return g.path.starts_with("LoadingScreenCanvas/") && g.alpha > 0.02f;
  };
  for (const auto& g : Seen().graphics)
    if (g.drawn && g.kind != engine::DrawnGraphic::Kind::Text && g.order > order && covers(g) &&
        !g.path.starts_with(own) && g.visible.x <= visible.x && g.visible.y <= visible.y &&
        g.visible.xMax() >= visible.xMax() && g.visible.yMax() >= visible.yMax())
      return true;
  return false;
}

std::optional<engine::Vector2> View::Where(std::string_view name) {
  static std::string missing;  // said once until something else is pressed
  if (!Showing(name)) return std::nullopt;
  const engine::DrawnButton* button = Seen().FindButton(name);
  if (!button || !button->pressable || Covered(button->visible, button->order, button->path)) {
    if (missing != name)
      engine::Debug::LogWarning("autoplay: the " + std::string(name) +
                                " is not drawn where it can be pressed; waiting");
    missing = name;
    return std::nullopt;
  }
  missing.clear();
  return button->visible.center();
}

void Say(const std::string& line) { CustomLogger::LogMessage("Autoplay", line); }
void SayWarning(const std::string& line) { CustomLogger::LogWarning("Autoplay", line); }

std::optional<Move> PressButton(View& view, std::string_view name, double pause) {
  auto at = view.Where(name);
  if (!at) return std::nullopt;
  Move move = Move::Tap(*at, std::string(name));
  move.pauseAfter = pause;
  return move;
}

bool AnyDrawn(const engine::DrawRecord& seen, std::string_view pathPart) {
  for (const auto& g : seen.graphics)
    if (g.drawn && g.alpha > 0.5f && g.path.find(pathPart) != std::string::npos) return true;
  return false;
}

bool LoadingScreenUp() {
  auto* loading = engine::Scenes().GetActiveScene().Container().TryResolve<LoadingScreenController>();
  return loading && loading->GlobalLock() > 0;
}

std::optional<Move> ButtonRoad::Next(View& view) {
  for (const auto& name : buttons_)
    if (View::Showing(name)) {
      auto at = view.Where(name);
      return at ? std::optional<Move>(Move::Tap(*at, name)) : std::nullopt;
    }
  return std::nullopt;
}

}  // namespace tickle::autoplay
