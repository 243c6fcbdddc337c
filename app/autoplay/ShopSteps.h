#pragma once
// The scripted player's road through the shop and the energy popup, played only where the backend's
// rules leave room for it (a start with crystals for a coin bundle and a refill, and energy below its
// maximum), so that the other roads stay as they are. On the home screen it opens the shop through
// the crystals counter (the shop opens on its crystals tab), switches to the best offers and the
// coins, buys the first coin bundle and closes the shop; a later shortage of crystals opens it once
// more through its offer. In the girl scene it answers the shortage
// of energy of a refused game start with the energy popup and refills there, then closes it.

#include <optional>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

class ShopSteps {
 public:
  // True while the road has the screen: the shop visit is under way, or the energy popup or (with
  // `energyDialogs`) the shortage dialog that leads to it is up and the refill is still to do. The
  // scene's player then plays Next instead of its own moves.
  bool Owns(View& view, bool energyDialogs = false);
  // Starts the shop visit when the home screen stands idle and the visit is still to do.
  bool StartsShop(View& view);
  std::optional<Move> Next(View& view);
  // A purchase refused for too few crystals offers the shop: the road takes the offer once (the
  // shop opens on the crystals tab) and closes the shop again; nothing when it leaves the offer.
  std::optional<Move> TakesShortage(View& view);

  // Whether the backend's rules (the "backend.rules" setting, else the packaged ones) make the road
  // possible.
  static bool Possible();

  struct Done {
    bool shopOpened = false;
    bool coinsBought = false;
    bool shopClosed = false;
    bool shopOpenedByShortage = false;
    bool energyRefilled = false;
  };
  static const Done& RunDone();
  static void Reset();

 private:
  enum class Stage { Idle, Crystals, BestOffers, Coins, Buying, Closing, Shortage, Energy, Finished };
  // The stage's screen has shown itself for a moment (long enough to be seen).
  bool Settled(View& view, bool shown);
  void Enter(View& view, Stage next);
  bool GaveUp(View& view);
  // Once the stage's screen (`shown`) has settled: on to `next`, with a press of `button` when
  // there is one; until then it waits (or gives up).
  std::optional<Move> Then(View& view, bool shown, Stage next, const char* button);
  std::optional<Move> Buying(View& view);
  std::optional<Move> EnergyPopup(View& view);

  Stage stage_ = Stage::Idle;
  Stage afterEnergy_ = Stage::Idle;
  double stageSince_ = 0;
  ShownFor shown_;
  bool confirmed_ = false;
  double refillPressedAt_ = -1;
};

}  // namespace tickle::autoplay
