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
// The run plays the whole road of episode 1 (its rules file says so): no episode is bought, and the
// collection's visit plays the hard games and ends the road.
bool WholeRoadOfEpisodeOne();

// A press where the shown button `name` is drawn, with `pause` unscaled seconds after it; nothing
// when it is not drawn where it can be pressed.
std::optional<Move> PressButton(View& view, const std::string& name, double pause = 0.5);

// The scene's loading screen is up: what lies under it is not seen yet.
bool LoadingScreenUp();

// The whole road's own record of the steps the screen cannot show later (the coin bundle's
// purchase, the free-crystals ad, the item video watched), kept in the data folder so that a run
// started again after a kill goes on from there instead of doing them twice. Only the whole road of
// episode 1 keeps it; elsewhere nothing is recorded.
bool RoadRecorded(const std::string& step);
void RecordRoadStep(const std::string& step);

// Forgets the run's purchase and what was read of the road's record (tests that run the road
// again in one process, as a new process would).
void ResetMenuPlayer();

}  // namespace tickle::autoplay
