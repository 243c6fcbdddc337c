/*
 * Builds the girl scene's user panel, daily reward and rate prompt, and hands the built objects to
 * the installers that bind them. The panel's buttons find the shop and energy views through
 * OpenFirst at the moment of the press. The reward panel has to exist before its installer can be
 * filled with cards, panel and sprites. Calls to IDailyRewardViews then pass through a small
 * adapter to the controller which that installer binds.
 */
#include "girl_scene/widgets/GirlSceneWidgets.h"

#include "engine/scene/SceneManager.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "hub/rate/RateUs.h"
#include "online/ads/AdsControllersInstaller.h"
#include "shop/energy/EnergyPopup.h"
#include "shop/window/ShopControllerType.h"
#include "shop/window/ShopRoot.h"

namespace tickle {

namespace {

// Forwards to the container's own controller, which it does not own; Inject must run before
// UpdateViews, since the pointer is used unchecked.
class DailyRewardViews : public IDailyRewardViews, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(controller); }
  void UpdateViews() override { controller->UpdateViews(); }

 private:
  DailyRewardController* controller = nullptr;
};

// The scene's own window or popup, looked up when pressed: the girl scene may have none.
template <class T, class F>
std::function<void()> OpenFirst(F open) {
  // The closure outlives this call, so it holds its own copy of open; with several matches the
  // front one is used.
  return [open] {
    auto found = engine::FindObjectsOfType<T>();
    if (!found.empty()) open(*found.front());
  };
}

}  // namespace

void GirlSceneDailyRewardViewsInstaller::InstallBindings(engine::Container& c) {
  c.Bind<IDailyRewardViews>().To<DailyRewardViews>().AsSingle();
}

GirlSceneWidgets AddGirlSceneWidgets(engine::Scene& scene, SceneCanvasObjects& canvas,
                                     engine::GameObject& interface, engine::GameObject& installers) {
  GirlSceneWidgets out;
  installers.AddComponent<AdsControllersInstaller>();
  out.panel = BuildUserPanel(
      interface, installers,
      {.coins = OpenFirst<ShopRootView>(
           [](ShopRootView& v) { v.OpenShopClicked(static_cast<int>(ShopControllerType::CoinsBundlesTab)); }),
       .crystals = OpenFirst<ShopRootView>([](ShopRootView& v) {
         v.OpenShopClicked(static_cast<int>(ShopControllerType::CrystalsBundlesTab));
       }),
       .energy = OpenFirst<EnergyPopupView>([](EnergyPopupView& v) { v.OpenPopupClicked(); }),
       .shop = OpenFirst<ShopRootView>([](ShopRootView& v) { v.ShopButtonClicked(); })});

  SceneCanvasObjects rewardCanvas = AddWorkspaceCanvas(scene, canvas, "DailyRewardCanvas", 40);
  out.reward = BuildDailyRewardPanel(rewardCanvas.workspace->gameObject());
  auto& reward = installers.AddComponent<DailyRewardCBInstaller>();
  // Card order is day order, because the controller draws day i on card i; the installer accepts
  // exactly 7 cards.
  reward.DailyRewardContainers.assign(out.reward.cards.begin(), out.reward.cards.end());
  reward.DailyRewardPanel = out.reward.panel;
  reward.RewardDayActiveButtonSprite = out.reward.activeSprite;
  reward.RewardDayNotActiveButtonSprite = out.reward.notActiveSprite;
  installers.AddComponent<GirlSceneDailyRewardViewsInstaller>();

  SceneCanvasObjects rateCanvas = AddWorkspaceCanvas(scene, canvas, "RateUsCanvas", 45);
  BuildRateUsWindow(rateCanvas.workspace->gameObject(), installers);
  return out;
}

}  // namespace tickle
