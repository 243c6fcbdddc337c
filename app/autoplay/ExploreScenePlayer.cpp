#include "app/autoplay/ExploreScenePlayer.h"

#include <map>
#include <string>

#include "app/autoplay/Gestures.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "games/explore/ExploreGameScene.h"
#include "games/freeplay/FreeplayGameScene.h"

namespace tickle::autoplay {
namespace {

// A tap, or a swipe or a rub of the size the recogniser takes, at `at` (screen pixels).
Move Gesture(TickleAction action, engine::Vector2 at, const engine::DrawRecord& seen, std::string what) {
  Move move = GestureAt(action, at, static_cast<float>(seen.width) / 1920.f);
  move.what = std::move(what);
  return move;
}

bool ModulesLoaded() {
  auto* signal = engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("SceneModulesLoaded");
  return signal && signal->WasCalledOnce();
}

class ExplorePlayer : public ScenePlayer {
 public:
  std::optional<Move> Next(View& view) override {
    auto* scene = engine::FindObjectOfType<ExploreGameSceneModel>();
    if (!scene) return std::nullopt;
    // On its own the scene is only the way in: it starts its level itself.
    if (!scene->carried) return std::nullopt;
    const engine::DrawRecord& seen = view.Seen();
    if (seen.width <= 0) return std::nullopt;
    // The cards as drawn, by their place in the row; a face shown is remembered by its picture.
    std::map<int, const engine::DrawnGraphic*> cards;
    bool playing = false;
    for (const auto& g : seen.graphics) {
      if (g.kind == engine::DrawnGraphic::Kind::Text && g.path.ends_with("/Attempts") && g.drawn &&
          g.alpha > 0.5f)
        playing = true;
      const auto at = g.path.rfind("/Card");
      if (at == std::string::npos || g.path.find("ExploreSequenceContent") == std::string::npos) continue;
      const std::string index = g.path.substr(at + 5);
      if (index.empty() || index.find_first_not_of("0123456789") != std::string::npos) continue;
      const int i = std::stoi(index);
      cards[i] = &g;
      if (FaceShown(g))
        if (auto* image = dynamic_cast<engine::Image*>(g.graphic.Get()); image && image->sprite())
          for (auto [name, action] : {std::pair{"cardTap", TickleAction::Tap},
                                      {"cardSwipe", TickleAction::Swipe},
                                      {"cardRub", TickleAction::Rub}})
            if (image->sprite()->name == name) faces_[i] = action;
    }
    if (!playing || cards.empty()) return std::nullopt;
    // The next card is the first one still face down.
    for (const auto& [i, g] : cards) {
      if (FaceShown(*g)) continue;
      auto face = faces_.find(i);
      const TickleAction action = face != faces_.end() ? face->second : TickleAction::Tap;
      Move move = Gesture(action, g->box.center(), seen, "card " + std::to_string(i + 1));
      move.pauseAfter = 0.8;  // the card turns
      return move;
    }
    return std::nullopt;
  }

 private:
  static bool FaceShown(const engine::DrawnGraphic& g) { return g.drawn && g.alpha > 0.5f; }

  std::map<int, TickleAction> faces_;
};

// This run's free play was loaded by the way in of a scene started alone, not by the girl
// scene's free-play button.
bool& StartedAlone() {
  static bool alone = false;
  return alone;
}

class FreeplayPlayer : public ScenePlayer {
 public:
  std::optional<Move> Next(View& view) override {
    // On its own the scene is only the way in: it loads the area's free play itself.
    if (auto* start = engine::FindObjectOfType<FreeplayGameSceneStart>(); start && !start->throughLoader) {
      StartedAlone() = true;
      return std::nullopt;
    }
    if (!ModulesLoaded()) return std::nullopt;
    // Out of energy: no more energy is bought, back to the girl scene.
    if (View::Showing("NoButton")) {
      if (auto at = view.Where("NoButton")) return Move::Tap(*at, "NoButton");
      return std::nullopt;
    }
    if (playingSince_ < 0) playingSince_ = view.time;
    // From the girl scene: a minute of play (and its charge), then back through the pause window.
    if (!StartedAlone() && view.time - playingSince_ >= kMinute) {
      if (view.time < next_) return std::nullopt;
      for (const char* button : {"QuitButton", "PauseButton"})
        if (auto at = WhereArea(view, button)) {
          next_ = view.time + (std::string_view(button) == "QuitButton" ? kQuitAgainSeconds : 1);
          return Move::Tap(*at, button);
        }
      return std::nullopt;
    }
    if (view.time < next_) return std::nullopt;
    const engine::DrawRecord& seen = view.Seen();
    if (seen.width <= 0) return std::nullopt;
    static constexpr TickleAction kRound[] = {TickleAction::Tap, TickleAction::Swipe, TickleAction::Rub};
    const TickleAction action = kRound[count_++ % 3];
    next_ = view.time + 4;
    const engine::Vector2 centre{seen.width * 0.5f, seen.height * 0.45f};
    return Gesture(action, centre, seen, "the girl");
  }

 private:
  // A little over the minute the backend charges for, so that its charge is asked first.
  static constexpr double kMinute = 65;
  static constexpr double kQuitAgainSeconds = 10;
  int count_ = 0;
  double next_ = 0;
  double playingSince_ = -1;
};

}  // namespace

std::unique_ptr<ScenePlayer> MakeExploreGameScenePlayer() { return std::make_unique<ExplorePlayer>(); }
std::unique_ptr<ScenePlayer> MakeFreeplayGameScenePlayer() { return std::make_unique<FreeplayPlayer>(); }
void ForgetFreeplayStartedAlone() { StartedAlone() = false; }

}  // namespace tickle::autoplay
