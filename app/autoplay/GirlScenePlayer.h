#pragma once
// The scripted player of "GirlScene", on the road of the whole episode. Before the tickle
// tutorial is done it taps the first item it owns on the armpits' circle (the tutorial, which
// returns to the circle). Then, area after area in their order, it plays the easy tickle game of
// every owned item without an easy star and buys the next item with coins, until every item of
// the area is owned and starred; after the first area it plays free play from the circle once.
// A refused start for energy is answered by the energy popup's refill, a shortage of coins by a
// coin bundle in the shop the game opens; when that is refused for too few crystals too, and again
// after the road has won nothing more, the road cannot go on (RoadCannotGoOn). At 100 % the win video plays and the finish window
// opens: its collection button takes the road on to the menu. Items are told apart as the circle
// shows them: bright owned, half bright next.

#include <memory>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeGirlScenePlayer();

// What the road has done in the girl scene this run (kept across scene loads).
struct GirlRoadDone {
  bool freeplayPlayed = false;
  // After the tutorial the road goes back to the menu once: its next Play offers the download.
  bool leftForMenu = false;
  int coinBundlesBought = 0;
  // What the road had won (items owned and easy stars) when a coin bundle was last refused for
  // too few crystals; -1 before any refusal. A second refusal with nothing won in between means
  // the road cannot go on.
  int wonAtCrystalsRefusal = -1;
  bool finishWindowSeen = false;
  bool toCollectionPressed = false;
};
const GirlRoadDone& GirlRoadRunDone();
// A new run in the same process (tests) starts the road afresh.
void ResetGirlRoad();

}  // namespace tickle::autoplay
