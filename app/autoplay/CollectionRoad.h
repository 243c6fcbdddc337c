#pragma once
// The scripted player's visit to the girl screen's collection and gallery, played by the menu's
// player while an open episode's girl screen shows a won level: it buys the episode's collection (once per
// run), opens it, watches the first level video a won game has opened and closes the window; then it buys the
// gallery's first piece and opens it full screen. Each visit of the girl screen tries once; what
// was done stays done for the whole run.

#include <optional>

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
    bool videoWatched = false;
    bool mediaOpened = false;
  };
  static const Done& RunDone();
  static void Reset();

 private:
  enum class Stage { Idle, Collection, Watching, Media, Viewing, Finished };
  std::optional<Move> Press(View& view, const char* name);
  Stage stage_ = Stage::Idle;
  bool watchedThisVisit_ = false;
  double waitSince_ = -1;
  double lastTilePress_ = -100;
  bool boughtInStage_ = false;
};

}  // namespace tickle::autoplay
