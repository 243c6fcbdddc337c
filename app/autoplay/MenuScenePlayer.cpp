#include "app/autoplay/MenuScenePlayer.h"

#include <cmath>
#include <string>

#include "app/autoplay/CollectionRoad.h"
#include "app/autoplay/PanelSteps.h"
#include "app/autoplay/RoadRecord.h"
#include "app/autoplay/RoadRules.h"
#include "app/autoplay/ShopSteps.h"

namespace tickle::autoplay {

namespace {

constexpr int kEpisodes = 4;
// How long a bought episode's tile may take to show itself open (a new episodes record).
constexpr double kTileOpenWait = 15;

struct RunState {
  MenuPurchase purchase = MenuPurchase::NotTried;
  int episode = 0;  // the one it tries to buy
};
RunState& Run() { return KeptForTheRun<RunState>(); }

std::string CardName(int episode) { return "EpisodeTileCard" + std::to_string(episode); }

// A tile is locked when its lock's text is drawn over it.
bool Locked(const engine::DrawRecord& seen, int episode) {
  return AnyDrawn(seen, CardName(episode) + "/Lock/LockText");
}

// The tile drawn nearest the middle of the screen; 0 when none is drawn.
int Centred(const engine::DrawRecord& seen) {
  int best = 0;
  float distance = 0;
  for (int n = 1; n <= kEpisodes; ++n) {
    const engine::DrawnButton* card = seen.FindButton(CardName(n));
    if (!card || card->visible.width <= 0) continue;
    const float d = std::abs(card->visible.center().x - static_cast<float>(seen.width) / 2);
    if (!best || d < distance) best = n, distance = d;
  }
  return best;
}

class MenuScenePlayer : public ScenePlayer {
 public:
  std::optional<Move> Next(View& view) override {
    RunState& run = Run();
    if (LoadingScreenUp()) return std::nullopt;
    // The collection and gallery visit plays its own moves while it has the screen.
    if (collection_.Owns(view)) return collection_.Next(view);
    if (shop_.Owns(view)) return shop_.Next(view);
    // Popups first: they sit over everything.
    if (View::Showing("OkButton")) return PressButton(view, "OkButton");
    if (View::Showing("YesButton")) return PressButton(view, "YesButton");
    if (View::Showing("BuyButton")) {
      // A second buy popup after the confirmation is the shortage of crystals.
      if (run.purchase == MenuPurchase::Confirmed) {
        run.purchase = MenuPurchase::Refused;
        if (auto move = shop_.TakesShortage(view)) return move;
        return PressButton(view, "CancelButton");
      }
      run.purchase = MenuPurchase::Confirmed;
      return PressButton(view, "BuyButton");
    }
    // The hub widgets' steps (daily reward, free crystals, language) on the home screen.
    if (!View::Showing("BackButton")) {
      bool waiting = false;
      if (auto move = panel_.Next(view, waiting)) return move;
      if (waiting) return std::nullopt;
      if (shop_.StartsShop(view)) return shop_.Next(view);
    }
    if (View::Showing("BackButton")) return GirlScreen(view, run);
    if (View::Showing("HomePlayButton")) return HomeScreen(view, run);
    return std::nullopt;
  }

 private:
  std::optional<Move> GirlScreen(View& view, RunState& run) {
    // The download bar is up: the files are coming.
    if (AnyDrawn(view.Seen(), "LoadingBar/DownloadProgress")) return std::nullopt;
    if (View::Showing("PlayEpisodeButton")) {
      if (run.purchase == MenuPurchase::Confirmed) {
        // Bought: back home to see the tile open.
        run.purchase = MenuPurchase::Bought;
        boughtAt_ = -1;
        return PressButton(view, "BackButton");
      }
      return PressButton(view, "PlayEpisodeButton");
    }
    if (View::Showing("BuyEpisodeButton"))
      return run.purchase == MenuPurchase::NotTried ? PressButton(view, "BuyEpisodeButton")
                                                    : PressButton(view, "BackButton");
    return std::nullopt;
  }

  std::optional<Move> HomeScreen(View& view, RunState& run) {
    const engine::DrawRecord& seen = view.Seen();
    const int centred = Centred(seen);
    if (!centred) return std::nullopt;
    if (run.purchase == MenuPurchase::NotTried && WholeRoadOfEpisodeOne()) {
      Say("the whole road stays with episode 1 and buys no episode");
      run.purchase = MenuPurchase::Refused;
    }
    if (run.purchase == MenuPurchase::NotTried) {
      if (!run.episode)
        for (int n = 1; n <= kEpisodes && !run.episode; ++n)
          if (Locked(seen, n)) run.episode = n;
      if (run.episode)
        return centred == run.episode ? PressButton(view, "HomePlayButton")
                                      : PressButton(view, CardName(run.episode));
      run.purchase = MenuPurchase::Refused;  // nothing to buy
    }
    if (run.purchase == MenuPurchase::Bought) {
      if (boughtAt_ < 0) boughtAt_ = view.time;
      if (Locked(seen, run.episode) && view.time - boughtAt_ < kTileOpenWait) return std::nullopt;
      run.purchase = Locked(seen, run.episode) ? MenuPurchase::Refused : MenuPurchase::SeenOpen;
      Say("episode " + std::to_string(run.episode) + "'s tile is " +
          (run.purchase == MenuPurchase::SeenOpen ? "open" : "still locked"));
    }
    // Play the centred episode when it is open, else bring the first one to the centre.
    if (Locked(seen, centred)) return PressButton(view, CardName(1));
    return PressButton(view, "HomePlayButton");
  }

  double boughtAt_ = -1;
  PanelSteps panel_;
  CollectionRoad collection_;
  ShopSteps shop_;
};

}  // namespace

std::unique_ptr<ScenePlayer> MakeMenuScenePlayer() { return std::make_unique<MenuScenePlayer>(); }
MenuPurchase MenuPlayerPurchase() { return Run().purchase; }
void ResetMenuPlayer() {
  Run() = {};
  ForgetRoadRecord();
  ResetPanelSteps();
  CollectionRoad::Reset();
  ShopSteps::Reset();
}

}  // namespace tickle::autoplay
