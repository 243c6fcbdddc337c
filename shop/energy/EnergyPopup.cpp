/*
 * Shows the energy panel and sells its two offers through one shared path. The view turns clicks
 * into actions that the controller points at the model, and the model sends visibility back
 * through an event. A purchase runs from Confirm through the offer's send to that offer's handler
 * or to Failed, and a completed one ends in Done, which publishes the new energy. The controller's
 * Initialize has to run before clicks do more than play a sound.
 */
#include "shop/energy/EnergyPopup.h"

#include <functional>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/Currencies.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/window/ModalCanvasStack.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"EnergyPopupModel"};
using Ids = CommonDefinitions::CustomSignalIDs;
}  // namespace

// ---- view ----

// Every scene with the popup binds "PlaySound".
void EnergyPopupView::Inject(const engine::Resolver& r) {
  playSoundSignal_ = r.Resolve<CustomSignal>("PlaySound");
  r.Optional(modalCanvasStack_);
}

void EnergyPopupView::Click(const std::function<void()>& action) {
  playSoundSignal_->Invoke({std::string("DefaultClickSound")});
  // The action is empty until the controller has set it; calling an empty std::function would
  // throw.
  if (action) action();
}
void EnergyPopupView::OpenPopupClicked() { Click(OnOpenPopupClicked); }
void EnergyPopupView::ClosePopupClicked() { Click(OnClosePopupClicked); }
void EnergyPopupView::RefillEnergyClicked() { Click(OnRefillEnergyClicked); }
void EnergyPopupView::ExtendEnergyClicked() { Click(OnExtendEnergyClicked); }

void EnergyPopupView::PopupVisibleChangeHandler(bool newState) {
  if (!energyPopupCanvasGroup) return;
  // Raised before it becomes visible, and only when shown; hiding leaves the order of the windows
  // alone.
  if (newState && modalCanvasStack_) modalCanvasStack_->BringToFront(gameObject());
  // The three settings change together: with alpha alone, a hidden panel would still catch the
  // clicks meant for what lies beneath it.
  energyPopupCanvasGroup->SetAlpha(newState ? 1.f : 0.f);
  energyPopupCanvasGroup->SetBlocksRaycasts(newState);
  energyPopupCanvasGroup->SetInteractable(newState);
}

// ---- model ----

void EnergyPopupModel::Inject(const engine::Resolver& r) {
  r.Required(playfabManager_, circleWaitController_, currencies_, popup_);
  r.Optional(shopRootModel_, eventLogger_, facebookLogger_, appsFlyerLogger_);
  energyBalanceRecieved_ = r.Resolve<CustomSignal>(Ids::EnergyBalanceRecieved);
  currenciesBalanceNeedsUpdate_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  playSound_ = r.Resolve<CustomSignal>("PlaySound");
}

void EnergyPopupModel::SetEnergyPopupVisible(bool visible) {
  // Opening an open popup fires no event, so the view is not brought to the front a second time.
  if (visible == energyPopupVisible_) return;
  // Stored before the event fires, so a listener that asks EnergyPopupVisible gets the new state.
  energyPopupVisible_ = visible;
  OnPopupVisibleChanged.Fire(visible);
}

void EnergyPopupModel::PopupOpenClickHandler() {
  // Logged before the visibility is compared, so a click while the popup is already open counts as
  // well.
  if (eventLogger_) eventLogger_->EnergyPanelClicked();
  SetEnergyPopupVisible(true);
}

void EnergyPopupModel::PopupCloseClickHandler() { SetEnergyPopupVisible(false); }

void EnergyPopupModel::ShowInfoPopup(const std::string& messageKey) {
  ShowInfoPopupWithKey(popup_, messageKey);
}

void EnergyPopupModel::OpenCrystalsTab() {
  // Submit action of both shortage dialogs; without a bound shop it does nothing.
  if (shopRootModel_) shopRootModel_->OpenShopWindow(ShopControllerType::CrystalsBundlesTab);
}

// What the two offers differ in: the price, the item, the log lines, the tags and the request.
struct EnergyPopupModel::Offer {
  int price;
  const char* item;
  // Selects the row of the error table that Failed reads its message from.
  PurchaseKind kind;
  const char* step;     // "RefillEnergyClickHandler" or "ExtendEnergyClickHandler"
  const char* request;  // the error tag's last part
  // Takes the model as an argument because the offers are static and shared; a captured model
  // would tie them to the first one that used them.
  std::function<void(EnergyPopupModel*)> send;
};

void EnergyPopupModel::Confirm(const Offer& offer) {
  if (kLog.Missing(offer.step, {{"popup", popup_},
                                {"playfabManager", playfabManager_},
                                {"circleWaitController", circleWaitController_}}))
    return;
  PopupBuyConfig buy;
  buy.Price = std::to_string(offer.price);
  // Shown for information only; whether the crystals suffice is learned from the backend's answer.
  buy.CurrencyCurrentCount = currencies_->HardCurrencyCount();
  buy.CurrencyNameKey = std::string(CurrencyCodes::Hard);
  buy.ItemNameLocalizedKey = offer.item;
  // The offer is captured by copy, and the request leaves only after the player submits.
  buy.OnSubmit = Bind(this, [offer](EnergyPopupModel* self) {
    kLog.Message("{0} purchase submited in popup", offer.step);
    // For the refill the tag reads "EnergyPopupModel::RefillEnergyClickHandler::ShowPopupFastBuy".
    // Waiting starts before the request, so an answer finds the circle already running.
    self->circleWaitController_->StartWaiting(std::string("EnergyPopupModel::") + offer.step +
                                              "::ShowPopupFastBuy");
    offer.send(self);
  });
  popup_->ShowPopupBuy(std::move(buy));
}

void EnergyPopupModel::Failed(const Offer& offer, const PlayfabCommunicationError& error) {
  playSound_->Invoke({std::string("PurchasingFailedSound")});
  // The error path bypasses the offer's handler, so it has to end the waiting itself.
  circleWaitController_->StopWaiting(std::string("EnergyPopupModel::") + offer.step + "::" + offer.request);
  // WrongEnergyLevel is logged as a warning, PlayfabError is not logged here, and other codes are
  // errors. The popup below appears in all three cases.
  if (error.errorCode == PlayfabCommunicationErrorCode::WrongEnergyLevel)
    kLog.Warning("{0}: {1}", offer.step, error.detailedErrorMessage);
  else if (error.errorCode != PlayfabCommunicationErrorCode::PlayfabError)
    kLog.Error("{0} error: {1}", offer.step, error.detailedErrorMessage);
  // The kind matters: code 106 gives "EnergyAlreadyAtMaximumLevel" for the extension, but
  // "UnknownError" for the refill, whose row has only 301.
  ShowInfoPopup(PurchaseErrorKey(offer.kind, error));
}

const EnergyPopupModel::Offer& EnergyPopupModel::RefillOffer() {
  // Built on the first call and shared afterwards, so the returned reference stays valid until the
  // program ends.
  static const Offer offer{
      RefillPrice,
      RefillEnergyItemKey,
      PurchaseKind::EnergyRefill,
      "RefillEnergyClickHandler",
      "RefillEnergy",
      [](EnergyPopupModel* self) {
        self->playfabManager_->RefillEnergy(
            self->Bind(self, &EnergyPopupModel::RefillEnergyHandler),
            self->Bind(self, [](EnergyPopupModel* s, const PlayfabCommunicationError& e) {
              // Asking for the offer again is sound here because the error callback runs after the
              // static is complete; calling RefillOffer while it is still being built would be
              // undefined behaviour.
              s->Failed(RefillOffer(), e);
            }));
      }};
  return offer;
}

const EnergyPopupModel::Offer& EnergyPopupModel::ExtendOffer() {
  static const Offer offer{
      ExtendPrice,
      ExtendEnergyItemKey,
      PurchaseKind::EnergyExtension,
      "ExtendEnergyClickHandler",
      "ExtendEnergyLevel",
      [](EnergyPopupModel* self) {
        // Differs from the refill in the request and its result type; the confirmation and the
        // error path are the same code.
        self->playfabManager_->ExtendEnergyLevel(
            self->Bind(self, &EnergyPopupModel::ExtendEnergyHandler),
            self->Bind(self, [](EnergyPopupModel* s, const PlayfabCommunicationError& e) {
              s->Failed(ExtendOffer(), e);
            }));
      }};
  return offer;
}

void EnergyPopupModel::RefillEnergyClickHandler() { Confirm(RefillOffer()); }
void EnergyPopupModel::ExtendEnergyClickHandler() { Confirm(ExtendOffer()); }

void EnergyPopupModel::RefillEnergyHandler(const EnergyRefillResult& result) {
  // Stopped ahead of the checks, since each outcome below leaves the method by its own way.
  circleWaitController_->StopWaiting("EnergyPopupModel::RefillEnergyHandler");
  if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
    kLog.Warning("RefillEnergyClickHandler not enough Hard Currency");
    popup_->ShowPopupBuy(
        ShortagePopupConfig(CurrencyCodes::Hard, Bind(this, &EnergyPopupModel::OpenCrystalsTab)));
    return;
  }
  // Full energy is also an answer on the success path; returning here keeps the sale out of the
  // analytics and plays no purchase sound.
  if (result.errorCode == PlayfabCommunicationErrorCode::EnergyTooMuchToRefill) {
    kLog.Warning("RefillEnergyClickHandler energy is already full");
    ShowInfoPopup("EnergyFull");
    return;
  }
  // The price is the local constant, while both energy counts are the backend's.
  Done(RefillPrice, RefillEnergyItemKey, result.currentEnergyCount, result.maxEnergyCount);
}

void EnergyPopupModel::ExtendEnergyHandler(const EnergyExpandResult& result) {
  circleWaitController_->StopWaiting("EnergyPopupModel::ExtendEnergyHandler");
  // Tested before Done for the same reason as in the refill. There is no check for full energy
  // here.
  if (result.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
    kLog.Warning("ExtendEnergyClickHandler not enough Hard Currency");
    PopupNotEnoughCurrencyConfig dialog;
    // What the player lacks is the currency itself, so its code takes the place of an item name.
    dialog.ItemNameKey = std::string(CurrencyCodes::Hard);
    dialog.OnSubmit = Bind(this, &EnergyPopupModel::OpenCrystalsTab);
    popup_->ShowNotEnoughCurrencyPopup(std::move(dialog));
    return;
  }
  Done(ExtendPrice, ExtendEnergyItemKey, result.currentEnergyCount, result.maxEnergyCount);
}

// Shared end of both offers, reached only after the handlers have sorted out the refusals they
// know.
void EnergyPopupModel::Done(int price, const char* key, int current, int maximum) {
  if (facebookLogger_) facebookLogger_->LogSpendCrystals(static_cast<float>(price), key);
  if (appsFlyerLogger_) appsFlyerLogger_->LogSpendCrystals(static_cast<float>(price), key);
  playSound_->Invoke({std::string("PurchasingSound")});
  PlayfabManager::EnergyResult energy;
  energy.currentEnergyCount = current;
  energy.maximumEnergyCount = maximum;
  // The handlers pass on only the current and maximum counts, so the time is published as 0: an
  // answer of 5 of 5 goes out as 5, 5 and 0.
  energy.timeUntilNextRecharge = 0;
  // The energy is published with its values because the answer brought them; for the crystals only
  // a request for fresh balances goes out.
  energyBalanceRecieved_->Invoke({energy});
  currenciesBalanceNeedsUpdate_->Invoke();
  if (eventLogger_) eventLogger_->ItemPurchased(key, std::string(CurrencyCodes::Hard));
}

// ---- controller ----

void EnergyPopupController::Inject(const engine::Resolver& r) { r.Required(view_, model_); }

void EnergyPopupController::Initialize() {
  // The view's actions hold the model as a plain pointer, so the model must live as long as the
  // view can be clicked.
  EnergyPopupModel* m = model_;
  // The view is a scene component and may go before the model does; the Ref lets the event handler
  // test for that before each call.
  engine::Ref<EnergyPopupView> view(view_);
  view_->OnOpenPopupClicked = [m] { m->PopupOpenClickHandler(); };
  view_->OnClosePopupClicked = [m] { m->PopupCloseClickHandler(); };
  view_->OnRefillEnergyClicked = [m] { m->RefillEnergyClickHandler(); };
  view_->OnExtendEnergyClicked = [m] { m->ExtendEnergyClickHandler(); };
  visibility_ = model_->OnPopupVisibleChanged.Subscribe([view](bool shown) {
    if (view) view->PopupVisibleChangeHandler(shown);
  });
}

void InstallEnergyPopup(engine::Container& c, EnergyPopupView* energyPopupView) {
  constexpr Log kInstallerLog{"EnergyPopupInstaller"};
  // The order counts: || stops at a missing view, so its canvas group is read only when there is a
  // view.
  if (kInstallerLog.MissingLine(energyPopupView, "CheckDependencies 'energyPopupView' is null!") ||
      kInstallerLog.MissingLine(energyPopupView->energyPopupCanvasGroup,
                                "CheckDependencies 'energyPopupCanvasGroup' is null!"))
    return;
  c.Bind<EnergyPopupView>().FromInstance(energyPopupView).AsSingle();
  c.Bind<EnergyPopupModel>().AsSingle();
  // Nothing bound here asks for the controller, so NonLazy has it created anyway; without it the
  // view's actions would stay empty.
  c.Bind<EnergyPopupController>().AsSingle().NonLazy();
}

}  // namespace tickle
