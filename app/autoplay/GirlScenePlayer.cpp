#include "app/autoplay/GirlScenePlayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/ExploreScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/finish/FinishEpisodeWindow.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "girl_scene/screens/TickleModesScreen.h"
#include "girl_scene/start/TutorialStarter.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/dailyreward/DailyReward.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "ui/popups/PopupManager.h"

namespace tickle::autoplay {

namespace {

using Type = GirlSceneRootController::ControllerType;
constexpr GirlAreaName kAreas[] = {GirlAreaName::ArmpitsArea, GirlAreaName::BellyArea, GirlAreaName::HipsArea,
                                   GirlAreaName::FootsArea};
// Long enough for a reaction clip or a loading screen to take over.
constexpr double kAnswerSeconds = 6;
// How long a screen the road is to be seen on (the shop, the finish window) stands before a press.
constexpr double kDwell = 1.5;

GirlRoadDone& RunState() { return KeptForTheRun<GirlRoadDone>(); }

template <class T>
T* InScene() {
  return engine::Scenes().GetActiveScene().Container().TryResolve<T>();
}

// The drawn graphic of the object `name` (topmost), as the screen shows it.
const engine::DrawnGraphic* Drawn(View& view, const std::string& name) {
  const engine::DrawnGraphic* found = nullptr;
  for (const auto& g : view.Seen().graphics)
    if (g.drawn && g.path.ends_with("/" + name) && (!found || g.order > found->order)) found = &g;
  return found;
}

// What the levels info says of one item: owned, and its easy stars.
struct ItemState {
  TickleItem item = TickleItem::None;
  bool owned = false;
  int easyStars = 0;
};

class GirlScenePlayer : public ScenePlayer {
 public:
  ~GirlScenePlayer() override {
    // The free-play button led away from the scene: free play has been played.
    if (freeplayPressed_) RunState().freeplayPlayed = true;
  }

  std::optional<Move> Next(View& view) override {
    if (shop_.Owns(view, true)) return shop_.Next(view);
    if (auto move = InCoinShop(view)) return move;
    if (View::Showing("CloseShopButton")) return std::nullopt;
    auto* root = engine::FindObjectOfType<GirlSceneRootController>();
    if (!root || root->IsBusy() || !InterfaceShown()) return settle(), std::nullopt;
    // Topmost first: the popups, the rate-the-app prompt (put off), the daily calendar.
    if (auto move = AnswerPopup(view)) return move;
    if (auto at = WhereArea(view, "RateUsLaterButton")) {
      settle();
      Move move = Move::Tap(*at, "RateUsLaterButton");
      move.pauseAfter = 3;  // the prompt's touch areas stay until it has faded out
      return move;
    }
    if (auto move = ClaimDailyReward(view)) return move;
    // Pressed only once the start flow's loading screens are gone, as a player sees it.
    if (auto move = OnFinishWindow(view)) return move;
    if (++settled_ < 20) return std::nullopt;  // the screen has finished moving
    if (root->CurrentControllerType() == Type::GirlAreas) return OnAreas(view);
    if (root->CurrentControllerType() != Type::Inventory) return std::nullopt;
    return OnCircle(view, root->CurrentGirlArea());
  }

 private:
  void settle() { settled_ = 0; }
  // The start flow shows the interface once its loading screens are gone.
  static bool InterfaceShown() {
    auto* ui = engine::Scenes().GetActiveScene().Find("Canvas/Workspace/GirlSceneInterface");
    return ui && engine::CanvasGroup::EffectiveAlpha(*ui) > 0.99f;
  }

  // `pause`: the seconds the scene is given to answer (a purchase's reaction clip, the loading
  // screen of the scene a tap leaves for) before the next look.
  std::optional<Move> Tap(View& view, const std::string& name, double pause = 0.5) {
    const engine::DrawnGraphic* g = Drawn(view, name);
    if (!g) return std::nullopt;
    settle();
    Move move = Move::Tap(g->visible.center(), name);
    move.pauseAfter = pause;
    return move;
  }

  // A purchase offer (an item, or the shop a shortage of coins offers) is accepted; a notice is
  // read and closed; the once-only offer to leave for the collection is declined (the road goes on
  // here); any other question (energy, once its refill is done) is answered yes.
  std::optional<Move> AnswerPopup(View& view) {
    auto* popups = InScene<PopupManager>();
    if (!popups || !popups->IsShown()) return std::nullopt;
    if (freeplayPressed_) freeplayPressed_ = false;  // refused: free play is asked again
    if (popups->ShownKind() == PopupKind::Dialog) {
      const bool toCollection =
          popups->popupDialogMessageText && popups->popupDialogMessageText->text() ==
                                                popups->LocalizeMessage(LocalizedMessage(
                                                    std::string(GirlSceneInformer::GoToCollectionDialogKey)));
      return PressButton(view, toCollection ? "NoButton" : "YesButton");
    }
    for (const char* button : {"BuyButton", "OkButton"})
      if (View::Showing(button))
        return PressButton(view, button, std::string_view(button) == "BuyButton" ? kAnswerSeconds : 0.5);
    return std::nullopt;
  }

  // The calendar opens over the scene on a new day: its one pressable day is claimed.
  std::optional<Move> ClaimDailyReward(View& view) {
    auto* reward = InScene<DailyRewardController>();
    if (!reward || !reward->IsPanelShown()) return std::nullopt;
    for (const auto& button : view.Seen().buttons)
      if (button.pressable && button.path.ends_with("/RewardDayActionButton_Button")) {
        Move move = Move::Tap(button.visible.center(), "the daily reward");
        move.pauseAfter = 3;  // the claim asks the backend; the calendar closes after its answer
        return move;
      }
    return std::nullopt;
  }

  // The shop a shortage of coins opened: the first coin bundle is bought, then the shop closed.
  std::optional<Move> InCoinShop(View& view) {
    if (!View::Showing("CloseShopButton") && !coinShop_.in) return std::nullopt;
    if (!View::Showing("CloseShopButton") && !View::Showing("BuyButton") && !View::Showing("OkButton")) {
      // Closed (or not yet opened after the offer): the circle's road goes on.
      if (coinShop_.closing || view.time - coinShop_.since > kRoadPatience) coinShop_ = {};
      return std::nullopt;
    }
    if (!coinShop_.in) {
      coinShop_.in = true;
      coinShop_.since = view.time;
      Say("the shop opens through a shortage of coins");
    }
    if (View::Showing("BuyButton")) {
      if (coinShop_.bundleConfirmed) {
        // Asked again: too few crystals for the bundle as well. The road leaves the shop and asks
        // for the item again; a second time with nothing won since, nothing it presses will help.
        const int won = Won();
        if (RunState().wonAtCrystalsRefusal == won) {
          RoadCannotGoOn("too few coins for the " + std::string(EnumName(buying_)) +
                         " item and too few crystals for a coin bundle in the girl scene");
          return std::nullopt;
        }
        RunState().wonAtCrystalsRefusal = won;
        coinShop_.closing = true;
        return PressButton(view, "CancelButton");
      }
      coinShop_.bundleConfirmed = true;
      return PressButton(view, "BuyButton", 2);
    }
    if (View::Showing("OkButton")) {
      if (coinShop_.bundleConfirmed && !coinShop_.closing) {
        ++RunState().coinBundlesBought;
        Say("a coin bundle is bought for a shortage of coins");
      }
      coinShop_.closing = true;
      return PressButton(view, "OkButton");
    }
    if (coinShop_.closing) return PressButton(view, "CloseShopButton", 1);
    if (!shown_.Stood(view, View::Showing("CoinsBundle(1)"), kDwell)) return std::nullopt;
    shown_.Forget();
    return PressButton(view, "CoinsBundle(1)");
  }

  // The finish window at 100 %: seen for a moment, then its collection button.
  std::optional<Move> OnFinishWindow(View& view) {
    if (!View::Showing("ToCollectionButton")) return std::nullopt;
    settle();
    if (!RunState().finishWindowSeen) {
      RunState().finishWindowSeen = true;
      Say("the finish-episode window is shown");
    }
    // Behind the restorer's loading screen the window is seen, not yet pressed.
    auto* loading = InScene<LoadingScreenController>();
    if (!shown_.Stood(view, !loading || loading->GlobalLock() == 0, kDwell)) return std::nullopt;
    // The press leads away behind the loading screen; one that did not is made again.
    if (collectionPressedAt_ >= 0 && view.time - collectionPressedAt_ < kCollectionAgainSeconds)
      return std::nullopt;
    auto move = PressButton(view, "ToCollectionButton", 2);
    if (move) {
      collectionPressedAt_ = view.time;
      if (!RunState().toCollectionPressed) {
        std::printf("tickle: autoplay girl scene: the episode is finished; on to its collection\n");
        std::fflush(stdout);
      }
      RunState().toCollectionPressed = true;
    }
    return move;
  }

  // The area's items in buying order, as the levels info has them.
  static std::vector<ItemState> Items(GirlAreaName area) {
    std::vector<ItemState> out;
    auto* config = InScene<GirlAreasConfig>();
    auto* inventory = InScene<InventoryModel>();
    auto* modes = InScene<TickleModesModel>();
    if (!config || !inventory || !modes || !inventory->LockTable()) return out;
    const auto& table = *inventory->LockTable();
    const auto locks = table.find(area);
    const auto items = config->GetTickleItemsByGirlArea(area);
    for (std::size_t i = 0; i < items.size(); ++i) {
      ItemState s;
      s.item = items[i];
      s.owned = locks != table.end() && i < locks->second.size() && locks->second[i];
      if (auto stars = modes->StarsOf(area, items[i])) s.easyStars = stars->first;
      out.push_back(s);
    }
    return out;
  }
  static bool Complete(GirlAreaName area) {
    const auto items = Items(area);
    if (items.empty()) return false;
    for (const auto& s : items)
      if (!s.owned || s.easyStars < 1) return false;
    return true;
  }
  // The items owned and easy stars won over every area.
  static int Won() {
    int won = 0;
    for (GirlAreaName area : kAreas)
      for (const auto& s : Items(area)) won += (s.owned ? 1 : 0) + s.easyStars;
    return won;
  }
  // The first area, in order, whose items are not all owned and won; None when all are.
  static GirlAreaName NextArea() {
    for (GirlAreaName area : kAreas)
      if (!Complete(area)) return area;
    return GirlAreaName::None;
  }

  // The tutorial is played and nothing is won yet: the moment to go back to the menu once.
  static bool ForTheMenu() {
    // Only a road that came through the menu goes back there (a girl scene started alone stays).
    if (RunState().leftForMenu || !RoadHasMet("MenuScene") || !engine::PlayerPrefs::HasKey("TickleTutorial"))
      return false;
    const auto items = Items(kAreas[0]);
    if (items.empty()) return false;
    for (const auto& s : items)
      if (s.easyStars > 0) return false;
    return true;
  }

  std::optional<Move> OnAreas(View& view) {
    if (ForTheMenu()) {
      auto move = Tap(view, "BackToMenuButton", kAnswerSeconds);
      if (move) RunState().leftForMenu = true;
      return move;
    }
    const GirlAreaName area = NextArea();
    if (area == GirlAreaName::None) return std::nullopt;  // the finish window comes with the next load
    return Tap(view, std::string(EnumName(area)) + "Button");
  }

  std::optional<Move> OnCircle(View& view, GirlAreaName area) {
    auto* config = InScene<GirlAreasConfig>();
    if (!config) return std::nullopt;
    // What the circle shows of each item, in buying order.
    std::vector<std::string> owned, next;
    for (TickleItem item : config->GetTickleItemsByGirlArea(area)) {
      const std::string name = std::string(EnumName(item)) + "Item_Image";
      const engine::DrawnGraphic* g = Drawn(view, name);
      if (!g) continue;
      if (g->alpha > 0.9f)
        owned.push_back(name);
      else if (g->alpha > 0.4f)
        next.push_back(name);
    }
    if (owned.empty()) return std::nullopt;
    if (!engine::PlayerPrefs::HasKey("TickleTutorial")) return Tap(view, owned.front(), kAnswerSeconds);
    if (ForTheMenu()) return Tap(view, "BackToGirlAreasButton");
    const auto items = Items(area);
    if (items.empty()) return std::nullopt;
    // In buying order: a won item is passed, an owned one is played, the next one is bought.
    for (const auto& s : items) {
      if (s.owned && s.easyStars > 0) continue;
      const std::string name = std::string(EnumName(s.item)) + "Item_Image";
      if (s.owned) return Tap(view, name, kAnswerSeconds);
      if (!next.empty() && next.front() == name) {
        buying_ = s.item;
        return Tap(view, name);
      }
      return std::nullopt;  // the circle has not caught up with the levels info yet
    }
    // The area is done. After the first one, a minute of free play from its circle.
    if (!RunState().freeplayPlayed) return StartFreeplay(view);
    if (NextArea() != GirlAreaName::None) return Tap(view, "BackToGirlAreasButton");
    return std::nullopt;
  }

  // A press that led away leaves the root busy for good; one still here after a while was refused
  // (its popup answered) and is pressed again.
  std::optional<Move> StartFreeplay(View& view) {
    if (freeplayPressed_ && view.time - freeplayPressedAt_ < kFreeplayAgainSeconds) return std::nullopt;
    auto move = Tap(view, "StartFreeplayButton", kAnswerSeconds);
    if (move) {
      settle();
      freeplayPressed_ = true;
      freeplayPressedAt_ = view.time;
    }
    return move;
  }

  int settled_ = 0;
  TickleItem buying_ = TickleItem::None;  // the item the road last asked to buy
  ShownFor shown_;  // the screen the road is to be seen on (the shop, the finish window)
  bool freeplayPressed_ = false;
  double freeplayPressedAt_ = 0;
  static constexpr double kFreeplayAgainSeconds = 15;
  // The visit to the shop a shortage of coins opened.
  struct CoinShop {
    bool in = false;
    bool closing = false;
    bool bundleConfirmed = false;
    double since = 0;
  } coinShop_;
  double collectionPressedAt_ = -1;
  static constexpr double kCollectionAgainSeconds = 10;
  ShopSteps shop_;
};

}  // namespace

std::unique_ptr<ScenePlayer> MakeGirlScenePlayer() {
  ForgetFreeplayStartedAlone();
  return std::make_unique<GirlScenePlayer>();
}
const GirlRoadDone& GirlRoadRunDone() { return RunState(); }
void ResetGirlRoad() { RunState() = {}; }

}  // namespace tickle::autoplay
