#pragma once
// The panel where the player spends crystals on energy: the refill (10 crystals) asks the backend
// to refill the energy, the extension (50 crystals) to raise the energy level and its maximum.
// Both follow the purchase scheme; the backend applies them and answers with the new current and
// maximum energy, which the popup publishes on "EnergyBalanceRecieved". The prices are what the
// confirmation shows and the analytics report; what is charged is the backend's decision.
//
// The popup opens from its button and from every game start the backend answers with 101 (the
// callers call `EnergyPopupView::OpenPopupClicked`); it stays open after a purchase.

#include <functional>

#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class PlayfabManager;
class CircleWaitController;
class CurrenciesContainerService;
class PopupManager;
class ModalCanvasStack;
class ShopRootModel;
class AnalyticsEventLogger;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;

class EnergyPopupView : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::CanvasGroup> energyPopupCanvasGroup;

  // "PlaySound"; optional: the scene's ModalCanvasStack, over whose other windows it opens.
  void Inject(const engine::Resolver& resolver) override;
  // Each: the click sound, then its action.
  void OpenPopupClicked();
  void ClosePopupClicked();
  void RefillEnergyClicked();
  void ExtendEnergyClicked();
  // Shown: alpha 1, blocking and interactable; hidden: alpha 0, neither.
  void PopupVisibleChangeHandler(bool newState);

  std::function<void()> OnOpenPopupClicked, OnClosePopupClicked, OnRefillEnergyClicked, OnExtendEnergyClicked;

 private:
  void Click(const std::function<void()>& action);
  CustomSignal* playSoundSignal_ = nullptr;
  ModalCanvasStack* modalCanvasStack_ = nullptr;
};

class EnergyPopupModel : public engine::Object, public engine::IInjectable {
 public:
  static constexpr int RefillPrice = 10;
  static constexpr int ExtendPrice = 50;
  static constexpr const char* RefillEnergyItemKey = "refillEnergy";
  static constexpr const char* ExtendEnergyItemKey = "extendEnergy";

  // PlayfabManager, CircleWaitController, CurrenciesContainerService, PopupManager, the signals
  // "EnergyBalanceRecieved", "CurrenciesBalanceNeedsUpdate", "PlaySound"; the shop and the
  // analytics loggers when bound.
  void Inject(const engine::Resolver& resolver) override;

  void PopupOpenClickHandler();
  void PopupCloseClickHandler();
  void RefillEnergyClickHandler();
  void ExtendEnergyClickHandler();
  void RefillEnergyHandler(const EnergyRefillResult& result);
  void ExtendEnergyHandler(const EnergyExpandResult& result);
  void ShowInfoPopup(const std::string& messageKey);

  bool EnergyPopupVisible() const { return energyPopupVisible_; }
  void SetEnergyPopupVisible(bool visible);
  engine::Event<bool> OnPopupVisibleChanged;

 private:
  struct Offer;
  static const Offer& RefillOffer();
  static const Offer& ExtendOffer();
  void Confirm(const Offer& offer);
  void Failed(const Offer& offer, const PlayfabCommunicationError& error);
  void Done(int price, const char* key, int current, int maximum);
  void OpenCrystalsTab();

  PlayfabManager* playfabManager_ = nullptr;
  CircleWaitController* circleWaitController_ = nullptr;
  CurrenciesContainerService* currencies_ = nullptr;
  PopupManager* popup_ = nullptr;
  ShopRootModel* shopRootModel_ = nullptr;
  AnalyticsEventLogger* eventLogger_ = nullptr;
  FacebookAnalyticsEventLogger* facebookLogger_ = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerLogger_ = nullptr;
  CustomSignal* energyBalanceRecieved_ = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate_ = nullptr;
  CustomSignal* playSound_ = nullptr;
  bool energyPopupVisible_ = false;
};

class EnergyPopupController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // Sets the view's actions to the model's handlers and the model's visibility to the view.
  void Initialize() override;

 private:
  EnergyPopupView* view_ = nullptr;
  EnergyPopupModel* model_ = nullptr;
  engine::Subscription visibility_;
};

// Binds the view (a scene component, injected with the scene), its model and its controller.
// Logs and binds nothing when the view or its canvas group is missing.
void InstallEnergyPopup(engine::Container& container, EnergyPopupView* energyPopupView);

}  // namespace tickle
