#include "app/autoplay/TickleGameScenePlayer.h"

#include <vector>

#include "app/autoplay/Gestures.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "games/tickle/TickleConveyor.h"
#include "games/tickle/TickleEndGameWindow.h"
#include "games/tickle/TickleGameFlow.h"
#include "games/tickle/TickleGameScene.h"
#include "ui/input/CustomButton.h"

namespace tickle::autoplay {

namespace {

constexpr const char* kConveyorIds[] = {"FirstTickleActionConveyor", "SecondTickleActionConveyor"};

template <class T>
T* InScene(std::string_view id = {}) {
  return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
}

const engine::DrawnGraphic* Drawn(View& view, const engine::Graphic* graphic) {
  for (const auto& g : view.Seen().graphics)
    if (g.drawn && g.graphic.Get() == graphic) return &g;
  return nullptr;
}

// The drawn zone of the conveyor an icon is drawn on.
const engine::DrawnGraphic* Zone(View& view, const engine::Rect& icon) {
  for (const auto& g : view.Seen().graphics) {
    if (!g.drawn || !g.path.ends_with("ActiveArea")) continue;
    if (icon.center().y >= g.box.y && icon.center().y <= g.box.yMax()) return &g;
  }
  return nullptr;
}

// The first icon of the conveyor not yet answered whose drawing lies in the drawn zone, with
// room left for the frames the gesture takes.
const TickleActionModel* Answerable(View& view, TickleActionConveyorController& conveyor,
                                    const engine::DrawnGraphic** where) {
  for (const auto& icon : conveyor.Model().Icons()) {
    if (icon->IsActionCompleted()) continue;
    const auto* drawn = Drawn(view, icon->View().Image());
    if (!drawn) continue;
    const auto* zone = Zone(view, drawn->box);
    if (!zone) continue;
    const float centre = drawn->box.center().x;
    if (centre > zone->box.x + zone->box.width * 0.25f && centre < zone->box.xMax() - 10) {
      *where = drawn;
      return icon.get();
    }
  }
  return nullptr;
}

// The gesture of `action` where `at` is, in screen pixels.
Move Gesture(TickleAction action, engine::Vector2 at) {
  Move move = GestureAt(action, at, static_cast<float>(engine::Screen::height()) / 1080.f);
  move.what = "a " + GestureName(action) + " icon";
  move.pauseAfter = 0.05;
  return move;
}

class TickleGameScenePlayer : public ScenePlayer {
 public:
  static void Forget() { StartedAlone() = false; }

  std::optional<Move> Next(View& view) override {
    auto* chosen = engine::FindObjectOfType<TickleGameSceneModel>();
    if (chosen && !chosen->carried) {
      // On its own the scene is only the way in: it starts its level itself.
      StartedAlone() = true;
      return std::nullopt;
    }
    auto* flow = InScene<TickleGameFlowManager>();
    if (!chosen || !flow) return std::nullopt;
    // A game started from the girl scene goes back there once its result has been seen; the
    // game of a scene started alone stays on its result.
    if (!StartedAlone() && View::Showing("QuitButton")) {
      // The window takes its buttons only once its counting is over.
      if (auto* end = InScene<TickleEndGameWindowModel>(); end && (!end->IsAnimationEnded() || end->IsBusy()))
        return std::nullopt;
      if (resultSince_ < 0) resultSince_ = view.time;
      if (view.time - resultSince_ < kResultSeconds) return std::nullopt;
      // Once pressed, the way back takes a while behind the loading screen: press again only
      // when it did not start.
      if (quitAt_ >= 0 && view.time - quitAt_ < kQuitAgainSeconds) return std::nullopt;
      if (auto at = view.Where("QuitButton")) {
        quitAt_ = view.time;
        return Move::Tap(*at, "QuitButton");
      }
      return std::nullopt;
    }
    if (!flow->IsGameStarted()) return std::nullopt;
    return IconInZone(view);
  }

 private:
  // This run's game came through the way in of a scene started alone.
  static bool& StartedAlone() {
    static bool restarted = false;
    return restarted;
  }
  static constexpr double kResultSeconds = 1.5;
  double resultSince_ = -1;
  static constexpr double kQuitAgainSeconds = 10;
  double quitAt_ = -1;
};

}  // namespace

std::optional<Move> IconInZone(View& view, std::optional<TickleAction> gesture) {
  for (const char* id : kConveyorIds)
    if (auto* conveyor = InScene<TickleActionConveyorController>(id)) {
      const engine::DrawnGraphic* drawn = nullptr;
      if (const auto* icon = Answerable(view, *conveyor, &drawn)) {
        Move move = Gesture(gesture.value_or(icon->TickleActionType), drawn->visible.center());
        if (gesture && *gesture != icon->TickleActionType) move.what = "a " + GestureName(icon->TickleActionType) + " icon";
        return move;
      }
    }
  return std::nullopt;
}

std::optional<engine::Vector2> WhereArea(View& view, std::string_view name) {
  for (auto* area : engine::FindObjectsOfType<CustomButton>()) {
    const auto& object = area->gameObject();
    if (object.name() != name || !area->isActiveAndEnabled()) continue;
    if (engine::CanvasGroup::EffectiveAlpha(object) < 0.99f ||
        !engine::CanvasGroup::GroupsBlockRaycasts(object))
      continue;
    for (const auto& g : view.Seen().graphics) {
      const auto slash = g.path.rfind('/');
      if (g.drawn && g.path.substr(slash == std::string::npos ? 0 : slash + 1) == name)
        return g.visible.center();
    }
  }
  return std::nullopt;
}

std::unique_ptr<ScenePlayer> MakeTickleGameScenePlayer() { return std::make_unique<TickleGameScenePlayer>(); }
void ForgetTickleGameRestart() { TickleGameScenePlayer::Forget(); }

}  // namespace tickle::autoplay
