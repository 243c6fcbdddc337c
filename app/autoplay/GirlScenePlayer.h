#pragma once
// The scripted player of "GirlScene", on the road of one area: it opens the armpits' item circle;
// before the tickle tutorial is done it taps the first item it owns (the tutorial, which returns
// to the circle); then it buys the next item with coins, taps it (its easy tickle game) and, back
// on the circle from that game, reports the item's easy stars as the levels info gives them and
// plays no further. Items are told apart as the circle shows them: bright owned, half bright next.

#include <memory>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeGirlScenePlayer();

}  // namespace tickle::autoplay
