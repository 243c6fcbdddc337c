#pragma once
// The shop window's root: a modal window with three tabs, opened on a tab a caller asks for.
//
// `ShopRootModel` holds the state and every decision; `ShopRootView` (a scene component) plays
// the window's show and hide sequences, colours the tab labels and takes the button clicks;
// `ShopRootController` wires the two after injection.
//
// States (isWindowOpened / isBusy / current tab):
//   Closed    false / false / None     -> OpenShopWindow
//   Opening   true  / true  / None     -> end of the show sequence, then Engaging
//   Engaging  true  / true  / target   -> end of the tab's show sequence: Open
//   Open      true  / false / the tab  -> ChangeController (Switching), CloseShopWindow (Closing)
//   Switching true  / true  / new tab  -> end of the new tab's show sequence: Open
//   Closing   true  / true  / None     -> end of the window's hide sequence: Closed
// Every request that arrives while busy is dropped, not queued. Completions come from the
// sequences on later frames. A request for a type with no tab changes nothing.

#include <functional>
#include <map>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "shop/window/ShopControllerType.h"

namespace engine {
class EventSystem;
class GraphicRaycaster;
class Image;
}  // namespace engine

namespace tickle {

class AnimationTweenSequence;
class AnalyticsEventLogger;
class ModalCanvasStack;
class ShopBundlesDataLoader;

class ShopRootController;

// A tab as the root sees it.
class ShopTabSubController {
 public:
  explicit ShopTabSubController(ShopRootController* rootController) : rootController_(rootController) {}
  virtual ~ShopTabSubController() = default;
  ShopRootController* RootController() const { return rootController_; }
  // Shows the tab; `OnEngagingEnd` runs when its show sequence has ended. Returns the tab.
  virtual ShopTabSubController* EngageController(std::function<void()> OnEngagingEnd) = 0;
  // Hides the tab; `OnEngagingEnd` runs when its hide sequence has ended.
  virtual void DisengageController(std::function<void()> OnEngagingEnd) = 0;

 private:
  ShopRootController* rootController_;
};

// Plays `sequence` once and runs `onEnd` when it ends (also when the sequence is empty or missing:
// then within the call). The end action is set before the sequence starts, so that a sequence
// ending at once still reaches it.
void PlayShopSequence(AnimationTweenSequence* sequence, std::function<void()> onEnd);

class ShopRootModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  // The three tabs by id ("BestOffersTabController", "CoinsTabController", "CrystalsTabController"),
  // AnalyticsEventLogger, "ShopButtonDiscountExistSignal"; optional: the raycaster
  // "ShopWindowGraphicRaycaster", the event system "EventSystem", the shop button's discount
  // image "ShopButtonDiscountImage" and the shop data loader (read again when it failed).
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  // For scenes and tests that wire the tabs by hand.
  void SetTab(ShopControllerType type, ShopTabSubController* tab) { tabs_[type] = tab; }

  void OpenShopWindow(ShopControllerType targetControllerType);
  void ChangeController(ShopControllerType targetControllerType);
  void CloseShopWindow();
  void OnShopButtonClicked();
  void ShowShopButtonDiscount(const SignalArgs& args);
  bool GetBestOffersTabInitializeState(ShopRootController* parentRootController) const;

  ShopControllerType CurrentControllerType() const { return currentControllerType_; }
  ShopControllerType LastControllerType() const { return lastControllerType_; }
  void SetCurrentControllerType(ShopControllerType type);
  void SetLastControllerType(ShopControllerType type);
  bool IsBusy() const { return isBusy_; }
  bool IsWindowOpened() const { return isWindowOpened_; }
  ShopTabSubController* CurrentController() const { return currentController_; }

  // Each receives the completion to run when the window's sequence has ended.
  engine::Event<std::function<void()>> OnOpenWindow, OnCloseWindow;
  engine::Event<int> OnShopControllerSelected, OnShopControllerUnselected;

 private:
  void EngageCurrentController(ShopControllerType type);

  std::map<ShopControllerType, ShopTabSubController*> tabs_;
  ShopTabSubController* currentController_ = nullptr;
  engine::GraphicRaycaster* shopWindowGraphicRaycaster_ = nullptr;
  engine::EventSystem* eventSystem_ = nullptr;
  engine::Image* shopButtonDiscountImage_ = nullptr;
  AnalyticsEventLogger* eventLogger_ = nullptr;
  ShopBundlesDataLoader* dataLoader_ = nullptr;
  CustomSignal* shopButtonDiscountExist_ = nullptr;
  engine::Subscription discountSubscription_;
  ShopControllerType currentControllerType_ = ShopControllerType::None;
  ShopControllerType lastControllerType_ = ShopControllerType::None;
  bool isEventSystemActivated_ = false;
  bool isWindowOpened_ = false;
  bool isBusy_ = false;
};

class ShopRootView : public engine::Component, public engine::IInjectable {
 public:
  engine::Color unselectedColor{0, 0, 0, 1};
  engine::Color selectedColor{0.4109114f, 0.4472096f, 0.509434f, 1};
  // The tab labels: tab type t is element t - 1 (element 1 belongs to no tab).
  std::vector<engine::Ref<engine::Text>> shopTabsTexts;

  // The two window sequences by id and "PlaySound"; optional: the scene's ModalCanvasStack, over
  // whose other windows the shop opens.
  void Inject(const engine::Resolver& resolver) override;

  void ShopButtonClicked();
  void OpenShopClicked(int shopTabNumber);
  void CloseShopClicked();
  void TabChangeClicked(int shopTabNumber);
  void ShowWindow(std::function<void()> OnAnimationEnd);
  void HideWindow(std::function<void()> OnAnimationEnd);
  void SelectCurrentShopController(int tabNumber);
  void UnselectCurrentShopController(int tabNumber);

  engine::Event<int> OnTabChangeClick, OnOpenShopClicked;
  engine::Event<> OnShopButtonClicked, OnCloseShopClicked;

 private:
  void Click();
  void ColourLabel(int tabNumber, engine::Color color);

  AnimationTweenSequence* showStoreWindowAnimationSequence_ = nullptr;
  AnimationTweenSequence* hideStoreWindowAnimationSequence_ = nullptr;
  CustomSignal* playSoundSignal_ = nullptr;
  ModalCanvasStack* modalCanvasStack_ = nullptr;
};

class ShopRootController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // Wires the view to the model unless the best-offers tab belongs to another root.
  void Initialize() override;
  void OpenShopWindowTab(int tabNumber);
  void ChangeShopWindowTab(int tabNumber);
  ShopControllerType CurrentControllerType() const;
  ShopControllerType LastControllerType() const;

 private:
  ShopRootView* view_ = nullptr;
  ShopRootModel* model_ = nullptr;
  std::vector<engine::Subscription> wiring_;
};

}  // namespace tickle
