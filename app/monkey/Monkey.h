#pragma once
// --monkey SEED: a random player that presses what the screen shows, as a person pressing at will
// would, through the real input (the scripted player's touches, app/autoplay). Each step it looks
// at what the renderer drew and acts on it at random, with weights: presses a drawn button or a
// drawn touch area, taps, swipes and rubs anywhere and on the tickle game's icons as they cross
// their zone, presses Escape, waits a random number of frames, and now and then closes the game
// and starts it again on the same data folder (GameApp runs it again). Every choice comes from
// the seed, so a fixed-step headless run from a fresh data folder repeats.
//
// It checks all along and says each finding at once (app/monkey/MonkeyRun.h): an error line
// that is not on the short list of expected ones; a screen that stays with nothing to press and
// without a scene change or anything drawn moving for more than 60 s of game time (named with the
// frame and the last ten actions; the game is then started again, as a person would); a crash or
// a sanitizer's report (the frame is said before the process dies). At the end GameApp checks
// the books (app/RoadBooks.h) and prints the summary.

#include <cstdint>
#include <optional>
#include <string>

#include "app/autoplay/ScenePlayer.h"
#include "engine/scene/Component.h"

namespace tickle::monkey {

// A screen with nothing to press and nothing moving for longer than this is a stuck player.
constexpr double kStuckSeconds = 60;

class Monkey : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  // What the screen shows to act on, looked at once per step.
  struct Targets;
  Targets Look();
  // Notes the screens shown and whether the player is stuck; true when it is.
  bool Watch(const Targets& targets);
  void Decide(const Targets& targets);
  void Start(autoplay::Move move, const std::string& kind);

  std::string scene_;
  autoplay::View view_;
  std::optional<autoplay::Move> move_;
  std::size_t step_ = 0;
  int waitFrames_ = 0;
  // Game seconds of the whole run at which the game is next closed and started again.
  double restartAt_ = 0;
  // Since when (game seconds of the whole run) the screen has shown nothing to press and nothing
  // has moved; what it drew then.
  double stillSince_ = 0;
  std::string stillDrawn_;
  // How the game of the scene now has ended so far.
  enum class GameEnd { None, Lost, Won };
  GameEnd gameEnd_ = GameEnd::None;
};

}  // namespace tickle::monkey
