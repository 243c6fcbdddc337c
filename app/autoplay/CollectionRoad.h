#pragma once
// The scripted player's visit to the girl screen's collection and gallery, played by the menu's
// player while an open episode's girl screen shows a won level, or while the collection window is
// open on the whole road: it buys the episode's collection (once per run) and opens it. On the whole
// road of episode 1 it then starts one hard game per area from the collection's rows (each game
// comes back to the window on its area), refilling energy when a start is refused for it. It
// watches the first level video a won game has opened and closes the window; then it buys the
// gallery's first piece and opens it full screen, and on the whole road also opens the video piece
// when that one is owned, and ends the road. What was done stays done for the whole run.

#include <optional>
#include <set>
#include <string>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

class CollectionRoad {
 public:
  // True while the road has the screen: a window, viewer or popup of its own is up, or the girl
  // screen shows something it has still to do. The menu's player then plays Next instead of its
  // own moves (popups included).
  bool Owns(View& view);
  // The next move; nothing to wait a frame.
  std::optional<Move> Next(View& view);

  // What the run has done so far.
  struct Done {
    bool collectionBought = false;
    std::set<std::string> hardGames;    // areas ("BellyArea") whose hard game was started
    std::set<std::string> hardSkipped;  // areas that showed no hard game to start
    int energyRefills = 0;
    bool videoWatched = false;
    bool tileBought = false;
    bool mediaOpened = false;
    bool videoTileOpened = false;
  };
  static const Done& RunDone();
  static void Reset();

 private:
  enum class Stage { Idle, Collection, HardGames, Energy, Watching, Media, Viewing, VideoTile, Finished };
  // A stage's moves.
  std::optional<Move> AnswerPopup(View& view);
  std::optional<Move> InCollection(View& view);
  std::optional<Move> HardGames(View& view);
  std::optional<Move> Energy(View& view);
  std::optional<Move> Watching(View& view);
  std::optional<Move> Media(View& view);
  std::optional<Move> Viewing(View& view);
  std::optional<Move> VideoTile(View& view);
  void Enter(View& view, Stage next);
  // After waiting in vain for the stage's screen: on to `next`.
  bool GiveUp(View& view, Stage next);
  Stage stage_ = Stage::Idle;
  bool watchedThisVisit_ = false;
  double waitSince_ = -1;
  double lastTilePress_ = -100;
  bool boughtInStage_ = false;
  // The hard game just asked for: its area, until the scene is left or the start is refused.
  std::string pendingHard_;
  ShownFor selected_;  // the hard games' area has been seen chosen
  ShownFor open_;      // the window has been seen open
  bool refillPressed_ = false;
  double viewerSince_ = -1;
  bool videoTilePressed_ = false;
  // What the girl screen's progress last said of episode 1 (the whole road ends only after it).
  bool episodeFinished_ = false;
};

}  // namespace tickle::autoplay
