/*
 * Plays the game at random through a single simulated finger. In each frame, Update either sends
 * the next point of a gesture under way, counts down a wait, or looks at the screen afresh. A
 * fresh look goes through Look, which gathers the targets, then Watch, which counts game ends and
 * notices a stuck screen, and last Decide, which draws one weighted action. Decide hands gestures
 * to Start, which puts the finger down and leaves the rest to later frames. All randomness and all
 * bookkeeping go through TheRun(), while the state of the present scene lives in the component and
 * is reset when the scene's name changes.
 */
#include "app/monkey/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/RoadScreens.h"
#include "app/autoplay/Gestures.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "app/monkey/MonkeyRun.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "ui/input/CustomButton.h"

namespace tickle::monkey {

namespace {

using engine::Vector2;

// The down, the moves, the up and the cancel must all carry this id to make up one touch.
constexpr int kFinger = 9;
// The mean game time between two restarts of the game.
constexpr double kRestartMeanSeconds = 360;

// What each kind of action weighs when it can be taken.
struct Weights {
  int press, area, icon, tap, swipe, rub, escape, wait;
};
// On the hubs' screens the buttons lead on; in a game the gestures play it, and its few buttons
// (pause, quit) would end most games before their end.
constexpr Weights kScreenWeights{30, 15, 45, 10, 7, 7, 2, 10};
// The icon's 60 counts only while an icon is in its zone. With no button or area shown, the total
// is then 60+15+12+12+1+8 = 108, so the icon is taken about 56% of the time.
constexpr Weights kGameWeights{5, 5, 60, 15, 12, 12, 1, 8};

std::string Where(Vector2 at) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", at.x, at.y);
  return text;
}

// "Canvas/Menu/Play" gives "Play". Press counts are kept by scene and this short name, so two
// buttons in one scene with the same last name share a count.
std::string LastName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Chooses the weights in Decide, and makes entering the scene count as a started game in Update.
bool IsGameScene(const std::string& scene) {
  return scene == "TickleGameScene" || scene == "ExploreGameScene" || scene == "FreeplayGameScene" ||
         scene == "TickleGameTutorialScene" || scene == "ExploreGameTutorialScene";
}

// Game seconds until the next restart: exponential around the mean, from the seed.
double RestartAfter(MonkeyRun& run) { return -std::log(1 - run.Fraction()) * kRestartMeanSeconds; }

}  // namespace

struct Monkey::Targets {
  int width = 0, height = 0;
  // Shown things to press: their names and where (screen pixels).
  std::vector<std::pair<std::string, Vector2>> buttons, areas;
  // The gesture on a tickle game's icon in its zone.
  std::optional<autoplay::Move> icon;
  std::vector<std::string> screens;
  // Where everything is drawn, how faded, and what texts show (not what a video frame shows).
  std::string drawn;

  // Taps, swipes and rubs at random places need no target, so they don't count as something to
  // press.
  bool Pressable() const { return !buttons.empty() || !areas.empty() || icon; }
};

void Monkey::Awake() {
  // The player has to outlive scene changes, since Update follows them by comparing names.
  engine::DontDestroyOnLoad(gameObject());
  // Seconds() covers the whole run, earlier games included, so the deadline is on that same clock.
  // A fraction of 0.5 gives -ln(0.5) * 360, about 250 s from now.
  restartAt_ = TheRun().Seconds() + RestartAfter(TheRun());
}

Monkey::Targets Monkey::Look() {
  Targets t;
  view_.Forget();
  const engine::DrawRecord& seen = view_.Seen();
  t.width = seen.width;
  t.height = seen.height;
  // Judged by the centre because that is the point pressed later. Slivers under 2 pixels either
  // way are dropped.
  auto onScreen = [&](const engine::Rect& r) {
    const Vector2 c = r.center();
    return r.width >= 2 && r.height >= 2 && c.x >= 0 && c.y >= 0 && c.x <= seen.width && c.y <= seen.height;
  };
  for (const auto& b : seen.buttons)
    if (b.pressable && onScreen(b.visible) && !view_.Covered(b.visible, b.order, b.path))
      t.buttons.emplace_back(LastName(b.path), b.visible.center());
  for (const auto& g : seen.graphics) {
    // At an alpha of 0.02 or less a graphic counts as invisible and is no target.
    if (!g.drawn || !g.graphic || g.alpha <= 0.02f || !onScreen(g.visible)) continue;
    auto* area = g.graphic->gameObject().GetComponent<CustomButton>();
    if (!area || !area->isActiveAndEnabled() || !area->GetIsEnabled()) continue;
    if (view_.Covered(g.visible, g.order, g.path)) continue;
    t.areas.emplace_back(LastName(g.path), g.visible.center());
  }
  // In other scenes the icon stays empty, and Decide then offers no icon action.
  if (scene_ == "TickleGameScene") t.icon = autoplay::IconInZone(view_);
  t.screens = ScreensShown(seen, scene_);
  for (const auto& g : seen.graphics) {
    if (!g.drawn) continue;
    char place[96];
    // Rounding to steps of 2 pixels and a twentieth of alpha hides most tiny jitter from the stuck
    // check: x of 100.4 and 100.8 both print 50, while 102 prints 51.
    std::snprintf(place, sizeof place, " %.0f %.0f %.0f %.0f %d ", g.box.x / 2, g.box.y / 2, g.box.width / 2,
                  g.box.height / 2, static_cast<int>(std::lround(g.alpha * 20)));
    t.drawn += g.path + place + g.shown + '\n';
  }
  return t;
}

bool Monkey::Watch(const Targets& t) {
  auto& run = TheRun();
  for (const auto& screen : t.screens) {
    run.MetScreen(screen);
    auto& games = run.games();
    // An end window stays up over many looks, and gameEnd_ makes it count once. A lost game later
    // skipped to a win stays in lost and adds one to skipped, not to won.
    if (screen.ends_with("-end-lose") && gameEnd_ == GameEnd::None) ++games.lost, gameEnd_ = GameEnd::Lost;
    if (screen.ends_with("-end-win") && gameEnd_ != GameEnd::Won) {
      // A lost game's window turns to a win after a bought skip.
      ++(gameEnd_ == GameEnd::Lost ? games.skipped : games.won);
      gameEnd_ = GameEnd::Won;
    }
  }
  const double now = run.Seconds();
  // Either a target or any change since the last look restarts the clock, so being stuck needs
  // both to be missing throughout. Until the limit is passed Decide goes on acting, with taps and
  // Escape among its choices.
  if (t.Pressable() || t.drawn != stillDrawn_) {
    stillSince_ = now;
    stillDrawn_ = t.drawn;
    return false;
  }
  if (now - stillSince_ <= kStuckSeconds) return false;
  std::string screen;
  for (const auto& s : t.screens) screen += (screen.empty() ? "" : " over ") + s;
  char spell[64];
  std::snprintf(spell, sizeof spell, "%.0f s", now - stillSince_);
  // Found before the restart is noted as an action, so the last actions listed are those that led
  // here.
  run.Find("stuck in " + scene_ + (screen.empty() ? "" : " on " + screen) +
           ": nothing to press and nothing moving for " + spell + "; the last actions: " + run.LastActions());
  // A person would close the game and start it again.
  run.Act("restart", "closed the game, stuck, to start it again");
  run.AskRestart();
  return true;
}

// The path must hold at least one point. Only that first point is sent here, hence step_ = 1;
// Update sends the others.
void Monkey::Start(autoplay::Move move, const std::string& kind) {
  auto& run = TheRun();
  const Vector2 from = move.path.front();
  // A random tap has no name and reads "tapped at (10, 20)".
  std::string description = move.verb + " " + (move.what.empty() ? "" : move.what + " ");
  if (move.path.size() > 1 && move.verb == "swiped")
    description += "from " + Where(from) + " to " + Where(move.path.back());
  else
    description += "at " + Where(from);
  run.Act(kind, description);
  move_ = std::move(move);
  step_ = 1;
  engine::Input::PointerDown(kFinger, from);
}

void Monkey::Decide(const Targets& t) {
  auto& run = TheRun();
  if (run.Seconds() >= restartAt_) {
    run.Act("restart", "closed the game to start it again");
    run.AskRestart();
    return;
  }
  const Weights& w = IsGameScene(scene_) ? kGameWeights : kScreenWeights;
  struct Option {
    int weight;
    std::function<void()> take;
  };
  // Lengths below are meant for a screen 1080 pixels high. At 540 the unit is 0.5, and a swipe of
  // 60 to 500 becomes 30 to 250.
  const float unit = static_cast<float>(t.height) / 1080.f;
  auto anywhere = [&] {
    return Vector2{static_cast<float>(run.Fraction() * t.width), static_cast<float>(run.Fraction() * t.height)};
  };
  // Update turns this into frames at 60 a second, so at most 48. Icon gestures don't pass through
  // here and keep the pause they came with.
  auto pause = [&](autoplay::Move& move) { move.pauseAfter = run.Fraction() * 0.8; };
  // What was pressed least in this scene is pressed most likely.
  auto pick = [&](const std::vector<std::pair<std::string, Vector2>>& among, const char* kind) {
    std::vector<double> weights;
    double total = 0;
    for (const auto& [name, at] : among) {
      // Targets pressed 0, 1 and 3 times weigh 1, 1/4 and 1/16, so the first is chosen about 76%
      // of the time. The 1 added keeps the divisor from being zero.
      const double n = 1 + run.Pressed(scene_ + "/" + name);
      total += weights.emplace_back(1.0 / (n * n));
    }
    // With those weights a fraction of 0.8 gives 1.05; taking off 1 leaves 0.05, below 1/4, so the
    // second target is pressed. The list must not be empty, which the checks before each call
    // ensure.
    double chosen = run.Fraction() * total;
    std::size_t i = 0;
    while (i + 1 < among.size() && chosen >= weights[i]) chosen -= weights[i++];
    const auto& [name, at] = among[i];
    run.NotePressed(scene_ + "/" + name);
    autoplay::Move move = autoplay::Move::Tap(at, name);
    pause(move);
    Start(std::move(move), kind);
  };
  // The actions hold references to this call's locals, so they must run before Decide returns.
  std::vector<Option> options;
  if (!t.buttons.empty()) options.push_back({w.press, [&] { pick(t.buttons, "press"); }});
  if (!t.areas.empty()) options.push_back({w.area, [&] { pick(t.areas, "touch"); }});
  if (t.icon)
    options.push_back({w.icon, [&] {
                         // Mostly the icon's own gesture; now and then another one.
                         static constexpr TickleAction kGestures[] = {TickleAction::Tap, TickleAction::Swipe,
                                                                      TickleAction::Rub};
                         std::optional<autoplay::Move> move = t.icon;
                         if (run.Fraction() < 0.2) move = autoplay::IconInZone(view_, kGestures[run.Below(3)]);
                         // Asking for another gesture may yield no move; the icon's own is then
                         // used, so the dereference below holds.
                         if (!move) move = t.icon;
                         Start(std::move(*move), "icon");
                       }});
  options.push_back({w.tap, [&] {
                       autoplay::Move move = autoplay::Move::Tap(anywhere(), "");
                       move.verb = "tapped";
                       pause(move);
                       Start(std::move(move), "tap");
                     }});
  options.push_back({w.swipe, [&] {
                       const Vector2 from = anywhere();
                       const double angle = run.Fraction() * 2 * 3.14159265358979;
                       const float length = static_cast<float>(60 + run.Fraction() * 440) * unit;
                       const Vector2 step{static_cast<float>(std::cos(angle)) * length,
                                          static_cast<float>(std::sin(angle)) * length};
                       autoplay::Move move;
                       // Three to eight points. At least two are needed, or the division by points
                       // - 1 would be by zero.
                       const int points = 3 + static_cast<int>(run.Below(6));
                       // A finger stays on the screen.
                       for (int i = 0; i < points; ++i) {
                         const Vector2 p = from + step * (static_cast<float>(i) / static_cast<float>(points - 1));
                         move.path.push_back({std::clamp(p.x, 0.f, static_cast<float>(t.width)),
                                              std::clamp(p.y, 0.f, static_cast<float>(t.height))});
                       }
                       move.verb = "swiped";
                       pause(move);
                       Start(std::move(move), "swipe");
                     }});
  options.push_back({w.rub, [&] {
                       autoplay::Move move = autoplay::GestureAt(
                           TickleAction::Rub, anywhere(), unit * static_cast<float>(0.5 + run.Fraction()));
                       pause(move);
                       Start(std::move(move), "rub");
                     }});
  options.push_back({w.escape, [&] {
                       run.Act("escape", "pressed Escape");
                       engine::Input::KeyPressed(engine::Key::Escape);
                       waitFrames_ = static_cast<int>(run.Below(30));
                     }});
  options.push_back({w.wait, [&] {
                       // Mostly short waits; now and then a few seconds.
                       const double r = run.Fraction();
                       // Half the waits last 1 to 10 frames, 35% last 1 to 60 and 15% last 1 to
                       // 240.
                       waitFrames_ = 1 + static_cast<int>(r < 0.5    ? run.Below(10)
                                                          : r < 0.85 ? run.Below(60)
                                                                     : run.Below(240));
                       run.Act("wait", "waited " + std::to_string(waitFrames_) + " frames");
                     }});
  int total = 0;
  for (const auto& o : options) total += o.weight;
  // The total is above zero because the last five options are always there. With buttons but no
  // areas or icon on a hub screen it is 66: a draw of 38 passes press (30), leaves 8, and falls in
  // tap (10).
  auto chosen = static_cast<int>(run.Below(static_cast<std::uint64_t>(total)));
  for (const auto& o : options) {
    if (chosen < o.weight) return o.take();
    chosen -= o.weight;
  }
}

void Monkey::Update() {
  auto& run = TheRun();
  // Comes before every early return, so that the frame named in a crash is current during gestures
  // and waits too.
  run.NoteFrame();
  if (run.RestartDue()) return;
  const std::string& active = engine::Scenes().GetActiveScene().name();
  if (active != scene_) {
    // The touch began in the old scene, so it is cancelled rather than lifted in the new one. A
    // wait under way is not reset and runs on.
    if (move_) engine::Input::PointerCancel(kFinger);
    move_.reset();
    scene_ = active;
    view_ = {};
    run.MetScene(scene_);
    if (IsGameScene(scene_)) ++run.games().started[scene_];
    gameEnd_ = GameEnd::None;
    stillSince_ = run.Seconds();
    stillDrawn_.clear();
  }
  // Advances during gestures and waits too, so the view's clock doesn't stand still between looks.
  view_.time += engine::UnscaledDeltaTime();
  if (move_) {
    // One point a frame: a three-point swipe takes four frames, with the down, two moves and the
    // up. The up repeats the last point.
    if (step_ < move_->path.size()) {
      engine::Input::PointerMove(kFinger, move_->path[step_++]);
    } else {
      engine::Input::PointerUp(kFinger, move_->path.back());
      waitFrames_ = static_cast<int>(std::lround(move_->pauseAfter * 60));
      move_.reset();
    }
    return;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  const Targets targets = Look();
  // When stuck, a restart has already been asked for, so no further action is taken.
  if (Watch(targets)) return;
  Decide(targets);
}

}  // namespace tickle::monkey
