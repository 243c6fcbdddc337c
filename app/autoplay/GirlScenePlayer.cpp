#include "app/autoplay/GirlScenePlayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/ShopSteps.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/config/GirlAreasConfig.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/screens/TickleModesScreen.h"
#include "menu_scene/dailyreward/DailyReward.h"
#include "ui/popups/PopupManager.h"

namespace tickle::autoplay {

namespace {

using Type = GirlSceneRootController::ControllerType;
constexpr GirlAreaName kArea = GirlAreaName::ArmpitsArea;
// Long enough for a reaction clip or a loading screen to take over.
constexpr double kAnswerSeconds = 6;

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

class GirlScenePlayer : public ScenePlayer {
 public:
  std::optional<Move> Next(View& view) override {
    if (shop_.Owns(view, true)) return shop_.Next(view);
    auto* root = engine::FindObjectOfType<GirlSceneRootController>();
    if (!root || root->IsBusy() || !InterfaceShown()) return settle(), std::nullopt;
    if (auto move = AnswerPopup(view)) return move;
    if (auto move = ClaimDailyReward(view)) return move;
    if (++settled_ < 20) return std::nullopt;  // the screen has finished moving
    if (root->CurrentControllerType() == Type::GirlAreas) return Tap(view, "ArmpitsAreaButton");
    if (root->CurrentControllerType() != Type::Inventory || done_) return std::nullopt;
    return OnCircle(view);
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

  // A purchase offer is accepted; a notice is read and closed.
  std::optional<Move> AnswerPopup(View& view) {
    auto* popups = InScene<PopupManager>();
    if (!popups || !popups->IsShown()) return std::nullopt;
    for (const char* button : {"BuyButton", "OkButton"})
      if (auto at = view.Where(button)) {
        Move move = Move::Tap(*at, button);
        if (std::string_view(button) == "BuyButton") move.pauseAfter = kAnswerSeconds;
        return move;
      }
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

  std::optional<Move> OnCircle(View& view) {
    auto* config = InScene<GirlAreasConfig>();
    if (!config) return std::nullopt;
    // What the circle shows of each item, in buying order.
    std::vector<std::string> owned, next;
    for (TickleItem item : config->GetTickleItemsByGirlArea(kArea)) {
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
    if (owned.size() == 1 && !next.empty()) return Tap(view, next.front());
    const TickleItem last = config->GetTickleItemsByGirlArea(kArea)[owned.size() - 1];
    auto* model = InScene<TickleModesModel>();
    const auto stars = model ? model->StarsOf(kArea, last) : std::nullopt;
    if (stars && stars->first > 0) {
      std::printf("tickle: autoplay girl scene: %s has %d easy stars\n", std::string(EnumName(last)).c_str(),
                  stars->first);
      std::fflush(stdout);
      done_ = true;
      return std::nullopt;
    }
    return Tap(view, owned.back(), kAnswerSeconds);
  }

  int settled_ = 0;
  bool done_ = false;
  ShopSteps shop_;
};

}  // namespace

std::unique_ptr<ScenePlayer> MakeGirlScenePlayer() { return std::make_unique<GirlScenePlayer>(); }

}  // namespace tickle::autoplay
