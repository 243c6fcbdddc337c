#pragma once
// The scripted player of the menu: on the home screen it opens the first locked episode once per
// run and tries to buy it (confirming the price; a shortage of crystals is cancelled), goes back
// to see its tile open when the purchase went through, and otherwise plays the centred open
// episode. On the girl screen it answers the first-play download offer with Download all and
// waits while the download bar runs; every info popup is acknowledged.

#include <memory>
#include <optional>
#include <string>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeMenuScenePlayer();

// What the menu player has done with the episode it tries to buy, kept for the whole run.
enum class MenuPurchase { NotTried, Confirmed, Refused, Bought, SeenOpen };
MenuPurchase MenuPlayerPurchase();
// Forgets the run's purchase and what was read of the road's record (tests that run the road
// again in one process, as a new process would).
void ResetMenuPlayer();

}  // namespace tickle::autoplay
