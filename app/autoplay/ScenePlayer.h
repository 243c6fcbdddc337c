#pragma once
// What a scene's scripted player is made of. The autoplayer asks the active scene's player for its
// next move whenever no move is playing; a player looks at what the screen shows (the renderer's
// record) and answers with a touch at the places drawn there, or with nothing to wait.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/DrawRecord.h"

namespace tickle::autoplay {

// What the player sees of the scene now.
class View {
 public:
  // The renderer's record of the screen as it stands (drawn once per look).
  const engine::DrawRecord& Seen();
  // A button of this name is active, fully shown and takes presses (its windows included).
  static bool Showing(std::string_view button);
  // The centre of where a shown button is drawn, when it is drawn where it can be pressed and
  // nothing covers it. A shown button that is not drawn so is said once in the log.
  std::optional<engine::Vector2> Where(std::string_view button);
  // Whether the loading screen, drawn over the area `visible` (above the draw `order` of the
  // thing at `path`), still covers all of it, however faintly while it fades. A player does not
  // touch what it cannot see well.
  bool Covered(const engine::Rect& visible, int order, std::string_view path);
  // Forgets the last look: the next Seen() looks again (the autoplayer calls it every frame).
  void Forget() { seen_.reset(); }
  // Whether Seen() has drawn the screen since the last Forget() (a look that costs nothing more).
  bool Looked() const { return seen_.has_value(); }
  // Seconds of unscaled time since this scene's player started.
  double time = 0;

 private:
  std::optional<engine::DrawRecord> seen_;
};

// One touch, played out over frames: down at the first point, one move per frame through the
// rest, up one frame after the last.
struct Move {
  std::vector<engine::Vector2> path;
  // For the report: what is touched, and how ("pressed", "swiped", "rubbed").
  std::string what;
  std::string verb = "pressed";
  // Unscaled seconds to wait after the release before the next look.
  double pauseAfter = 0.5;

  static Move Tap(engine::Vector2 at, std::string what) { return Move{{at}, std::move(what)}; }
};

class ScenePlayer {
 public:
  virtual ~ScenePlayer() = default;
  // The next move, or nothing to look again next frame.
  virtual std::optional<Move> Next(View& view) = 0;
};

// Presses whichever of its buttons is shown, the first of the list first: the road through
// screens that need no more than a press.
class ButtonRoad : public ScenePlayer {
 public:
  explicit ButtonRoad(std::vector<std::string> buttons) : buttons_(std::move(buttons)) {}
  std::optional<Move> Next(View& view) override;

 private:
  std::vector<std::string> buttons_;
};

using ScenePlayerFactory = std::function<std::unique_ptr<ScenePlayer>()>;

// How long a road waits for a screen it expects before it gives up and goes on, in seconds.
constexpr double kRoadPatience = 20;

// The road's own lines in the log ("Autoplay: ..."); a warning for one that goes on without what
// it waited for, or finds its record unusable.
void Say(const std::string& line);
void SayWarning(const std::string& line);

// A press where the shown button `name` is drawn, with `pause` unscaled seconds after it; nothing
// when it is not drawn where it can be pressed.
std::optional<Move> PressButton(View& view, std::string_view name, double pause = 0.5);
// Something whose path holds `pathPart` is drawn, at least half opaque (the download bar's
// progress, a window).
bool AnyDrawn(const engine::DrawRecord& seen, std::string_view pathPart);
// The scene's loading screen is up: what lies under it is not seen yet.
bool LoadingScreenUp();

// How long something has been shown without a break, so that a player takes it in before acting.
class ShownFor {
 public:
  // True once `shown` has held for `seconds` of the view's time; while it does not hold, the count
  // starts afresh.
  bool Stood(const View& view, bool shown, double seconds) {
    if (!shown) {
      since_ = -1;
      return false;
    }
    if (since_ < 0) since_ = view.time;
    return view.time - since_ >= seconds;
  }
  void Forget() { since_ = -1; }

 private:
  double since_ = -1;
};

// What a road keeps for the whole run, across scene loads: one of each kind. Tests start a new run
// in one process by assigning it `{}`.
template <class T>
T& KeptForTheRun() {
  static T kept;
  return kept;
}

// The road's end: the autoplayer makes no more moves, says "tickle: autoplay road ended: <summary>"
// and the run stops as asked (status 0). Said once; a later call changes nothing.
void EndRoad(const std::string& summary);
// The road cannot go on (what it needs the game will not give, whatever it presses): the
// autoplayer makes no more moves, says "tickle: autoplay road cannot go on: <reason>" and the run
// stops with status 1, the reason one line on stderr. Said once, like EndRoad.
void RoadCannotGoOn(const std::string& reason);
// Whether the road has ended in this run (either way), whether it ended stuck, and how it was
// summed up (the reason, when stuck).
bool RoadEnded();
bool RoadStuck();
const std::string& RoadSummary();
// A new run's road (the autoplayer calls it when it starts).
void ResetRoad();
// Whether the road of this run has been in the scene `name` (its player was made).
bool RoadHasMet(const std::string& sceneName);
void MetScene(const std::string& sceneName);

// The player of a scene, by the scene's name; scenes without their own get the button road of
// the login and menu screens.
std::unique_ptr<ScenePlayer> MakeScenePlayer(const std::string& sceneName);

}  // namespace tickle::autoplay
