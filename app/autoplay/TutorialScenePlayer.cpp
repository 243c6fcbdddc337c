#include "app/autoplay/TutorialScenePlayer.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "app/autoplay/Gestures.h"
#include "core/definitions/SharedEnums.h"
#include "games/tutorial/TutorialCompleter.h"

namespace tickle::autoplay {
namespace {

// Whether the text has one of the words (the English ones in lower case match any case; the
// Russian ones are written as they stand in the texts).
bool Contains(const std::string& text, std::initializer_list<std::string_view> words) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view word : words)
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

class TutorialPlayer : public ScenePlayer {
 public:
  explicit TutorialPlayer(bool explore) : explore_(explore) {}

  std::optional<Move> Next(View& view) override {
    const engine::DrawRecord& seen = view.Seen();
    if (seen.width <= 0) return std::nullopt;
    std::optional<TickleAction> action = Hinted(seen);
    // Otherwise the speech window's, once it has opened fully (its width no longer grows).
    const engine::DrawnGraphic* window = nullptr;
    const engine::DrawnGraphic* text = nullptr;
    bool wrong = false;
    for (const auto& g : seen.graphics) {
      if (!g.drawn) continue;
      if (g.kind == engine::DrawnGraphic::Kind::Image && g.path.ends_with("TutorialPopupWindow")) window = &g;
      if (g.kind == engine::DrawnGraphic::Kind::Text &&
          g.path.find("TutorialPopupWindow/Text") != std::string::npos)
        text = &g;
      if (g.kind == engine::DrawnGraphic::Kind::Text && g.path.find("GameText") != std::string::npos &&
          Contains(g.shown, {"wrong", "еверно"}))
        wrong = true;
    }
    if (wrong && !sawWrong_) recall_ = 0;
    sawWrong_ = wrong;
    const float width = window ? window->box.width : 0;
    // The opening overshoots before it settles: open once the width holds still.
    const bool open = window && width > seen.width * 0.3f && width == lastWidth_;
    lastWidth_ = width;
    if (!action && open && text) action = Asked(text->shown);
    if (!action) return std::nullopt;
    return Gesture(*action, seen);
  }

 private:
  // The gesture a shown hint names.
  static std::optional<TickleAction> Hinted(const engine::DrawRecord& seen) {
    std::optional<TickleAction> action;
    for (const auto& g : seen.graphics) {
      if (!g.drawn || g.alpha < 0.5f) continue;
      for (auto [name, a] : {std::pair{"TapAnimation", TickleAction::Tap},
                             {"SwipeAnimation", TickleAction::Swipe},
                             {"RubAnimation", TickleAction::Rub}})
        if (g.path.find(name) != std::string::npos) action = a;
    }
    return action;
  }

  // The gesture the speech window's text asks for; in the explore tutorial a recall from memory
  // goes through the three in turn.
  TickleAction Asked(const std::string& text) {
    if (explore_ && Contains(text, {"memory", "try again", "по памяти", "кончились"})) {
      static constexpr TickleAction kRecall[3] = {TickleAction::Tap, TickleAction::Swipe, TickleAction::Rub};
      return kRecall[recall_++ % 3];
    }
    if (Contains(text, {"rub", "потри"})) return TickleAction::Rub;
    if (Contains(text, {"swipe", "проведи"})) return TickleAction::Swipe;
    return TickleAction::Tap;
  }

  // The tutorial takes its gestures anywhere: below the middle, clear of its window.
  static Move Gesture(TickleAction action, const engine::DrawRecord& seen) {
    const engine::Vector2 at{seen.width * 0.5f, seen.height * 0.62f};
    Move move = GestureAt(action, at, static_cast<float>(seen.width) / 1920.f);
    move.what = "the tutorial's " + GestureName(action);
    move.pauseAfter = 1.2;
    return move;
  }

  bool explore_;
  int recall_ = 0;
  bool sawWrong_ = false;
  float lastWidth_ = -1;
};

// The tickle tutorial until it is recorded as done, then the explore tutorial.
class LauncherPlayer : public ScenePlayer {
 public:
  std::optional<Move> Next(View& view) override {
    const char* button = TutorialCompletionRecorder::IsTickleTutorialCompleted()
                             ? "StartExploreTutorialButton"
                             : "StartTickleTutorialButton";
    // The guest sign-in runs first: give it a moment.
    if (view.time < 2) return std::nullopt;
    if (auto at = view.Where(button)) {
      Move m = Move::Tap(*at, button);
      m.pauseAfter = 3;
      return m;
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<ScenePlayer> MakeTickleGameTutorialScenePlayer() {
  return std::make_unique<TutorialPlayer>(false);
}
std::unique_ptr<ScenePlayer> MakeExploreGameTutorialScenePlayer() {
  return std::make_unique<TutorialPlayer>(true);
}
std::unique_ptr<ScenePlayer> MakeTutorialLauncherScenePlayer() { return std::make_unique<LauncherPlayer>(); }

}  // namespace tickle::autoplay
