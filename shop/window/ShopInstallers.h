#pragma once
// The shop in a scene's container, as the scene's editor would have set it up:
//   ShopInstaller          the window, its tabs, one card triplet per card found in the tabs'
//                          layouts, the shop signals and the card appearance;
//   ShopServicesInstaller  the coin-bundle purchase and the shop data loader;
//   ShopAnimationInstaller the eight sequences, bound empty at once and filled three frames
//                          later from the laid-out rectangles.
// `BuildShopWindow` makes the window's objects under a canvas and the three installers.

#include <memory>
#include <string>
#include <vector>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "shop/window/ShopBundle.h"
#include "shop/window/ShopRoot.h"
#include "shop/window/ShopTabs.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

// One tab's objects.
struct ShopTabObjects {
  engine::Ref<ShopTabView> view;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // Best offers: the card row itself; coins and crystals: the column of rows.
  engine::Ref<engine::RectTransform> cardsRect;
};

class ShopInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<ShopRootView> shopRootView;
  engine::Ref<engine::GraphicRaycaster> shopWindowGraphicRaycaster;
  ShopTabObjects bestOffers, coins, crystals;
  ShopBundleConfig shopBundlesConfig;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;

  // The parts of card `n` (0-based) of a tab whose pictures are named after `prefix`; false,
  // after an error naming the first missing part, when the card lacks one.
  static bool FindBundleParts(engine::GameObject& card, const std::string& prefix, int n,
                              ShopBundleParts& out);
  // The cards of a tab in layout order: the row's children, or every row's children in turn.
  static std::vector<engine::GameObject*> Cards(const ShopTabObjects& tab, ShopTabKind kind);

 private:
  std::unique_ptr<ShopRootController> rootController_;
};

class ShopServicesInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& container) override;
};

class ShopAnimationInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> shopWindowRectTransform, shopShadowRectTransform, tabsMaskRectTransform;
  engine::Ref<engine::CanvasGroup> storeWindowCanvasGroup, backButtonCanvasGroup;
  engine::Ref<engine::Text> shopTitleText;
  engine::Ref<engine::CanvasGroup> bestOffersTabCanvasGroup, coinsBundlesTabCanvasGroup,
      crystalsBundlesTabCanvasGroup;
  engine::Ref<engine::RectTransform> bestBundlesGroupRectTransform, coinsBundlesVerticalGroupRectTransform,
      crystalsBundlesVerticalGroupRectTransform;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
  // The window's, the best offers' and each card tab's sequences, filled from the rectangles as
  // they are now.
  void FillSequences();

 private:
  static engine::Routine FillLater(ShopAnimationInstaller* self);
  AnimationTweenSequence* Sequence(const char* id);
  std::vector<std::pair<std::string, std::unique_ptr<AnimationTweenSequence>>> sequences_;
};

struct ShopWindowObjects {
  SceneCanvasObjects canvas;
  ShopRootView* rootView = nullptr;
  ShopInstaller* installer = nullptr;
  ShopAnimationInstaller* animations = nullptr;
  engine::Button* backButton = nullptr;
  std::vector<engine::Button*> tabButtons;  // best offers, coins, crystals
};

// The shop canvas at `sortingOrder` over the scene canvas, with the window laid out as
// shop/layout/ShopWindowLayout.h says, closed, and its three installers on `installersObject`.
ShopWindowObjects BuildShopWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                  engine::GameObject& installersObject, int sortingOrder = 50);

}  // namespace tickle
