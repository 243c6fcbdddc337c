/*
 * Carries a shop click from the view through the controller to the model and back. A click plays
 * its sound and fires an event, the controller turns the event into a model call, and the model
 * either drops the request or changes its state and fires an event carrying a completion. The view
 * plays the matching sequence and runs that completion at its end, which moves the model to its
 * next step. `isBusy_` spans the whole chain, so each path that sets it must clear it. Injection
 * has to come before either `Initialize`, since both dereference injected pointers.
 */
#include "shop/window/ShopRoot.h"

#include <memory>

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopDefinitions.h"
#include "shop/window/ModalCanvasStack.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"ShopRootModel"};
constexpr Log kControllerLog{"ShopRootController"};

// Tab numbers have a gap: 0 is None and 2 belongs to no tab, so a plain range check from 1 to 4
// would let 2 through.
bool IsTabType(int value) { return value == 1 || value == 3 || value == 4; }
}  // namespace

void PlayShopSequence(AnimationTweenSequence* sequence, std::function<void()> onEnd) {
  if (!sequence || sequence->GroupCount() == 0) {
    if (onEnd) onEnd();
    return;
  }
  sequence->OnAnimationEnd = [sequence, onEnd = std::move(onEnd)] {
    sequence->OnAnimationEnd = nullptr;
    if (onEnd) onEnd();
  };
  sequence->Play(false);
}

// ---- ShopRootModel ----

void ShopRootModel::Inject(const engine::Resolver& r) {
  using Ids = ShopDefinitions;
  for (auto [type, id] : {std::pair{ShopControllerType::BestOffersTab, Ids::BestOffersTabController},
                          std::pair{ShopControllerType::CoinsBundlesTab, Ids::CoinsTabController},
                          std::pair{ShopControllerType::CrystalsBundlesTab, Ids::CrystalsTabController}})
    tabs_[type] = r.Resolve<ShopTabSubController>(id);
  // The shop's installers bind the tabs and the discount signal; the scene may bind the rest.
  r.Optional(eventLogger_, dataLoader_);
  // These may stay null, so their uses in the model test them first.
  r.Optional(shopWindowGraphicRaycaster_, Ids::ShopWindowGraphicRaycaster);
  r.Optional(eventSystem_, "EventSystem");
  r.Optional(shopButtonDiscountImage_, Ids::ShopButtonDiscountImage);
  shopButtonDiscountExist_ = r.Resolve<CustomSignal>(Ids::ShopButtonDiscountExistSignal);
}

void ShopRootModel::Initialize() {
  discountSubscription_ =
      shopButtonDiscountExist_->Subscribe(CustomDelegate::Of(this, &ShopRootModel::ShowShopButtonDiscount));
}

// The new type is stored before the event fires, so a listener that reads the model sees the same
// type it was handed. Setting the same type again fires nothing.
void ShopRootModel::SetCurrentControllerType(ShopControllerType type) {
  if (type == currentControllerType_) return;
  currentControllerType_ = type;
  OnShopControllerSelected.Fire(static_cast<int>(type));
}

// Going from tab 1 to tab 3 fires unselected(1) here, then selected(3). On the first opening both
// types are None, so this fires nothing.
void ShopRootModel::SetLastControllerType(ShopControllerType type) {
  if (type == lastControllerType_) return;
  lastControllerType_ = type;
  OnShopControllerUnselected.Fire(static_cast<int>(type));
}

// With the window closed the current type is None, so a request for None ends at the first check
// without an error.
void ShopRootModel::OpenShopWindow(ShopControllerType t) {
  if (isBusy_ || isWindowOpened_ || t == currentControllerType_) return;
  if (!IsTabType(static_cast<int>(t)) || !tabs_.count(t)) {
    // Checked before the window takes its busy flag, so that the window stays usable.
    kModelLog.Error("OpenShopWindow failed, cuz there is no tab of type {0}!", static_cast<int>(t));
    return;
  }
  // A failed offer read is tried again each time the window opens.
  if (dataLoader_) dataLoader_->ReloadIfFailed();
  // Both flags are set before the event because an empty show sequence runs the completion inside
  // `Fire`; set afterwards, they would overwrite the state it leaves.
  isWindowOpened_ = true;
  isBusy_ = true;
  OnOpenWindow.Fire(Bind(this, [t](ShopRootModel* self) {
    // Cleared first because `ChangeController` returns at once while busy; that call then takes
    // the flag again for the tab's own sequence.
    self->isBusy_ = false;
    if (self->eventLogger_) {
      if (t == ShopControllerType::BestOffersTab) self->eventLogger_->ShopButtonClicked();
      if (t == ShopControllerType::CoinsBundlesTab) self->eventLogger_->SoftCurrencyPanelClicked();
      if (t == ShopControllerType::CrystalsBundlesTab) self->eventLogger_->HardCurrencyPanelClicked();
    }
    if (self->shopWindowGraphicRaycaster_) self->shopWindowGraphicRaycaster_->SetEnabled(true);
    if (self->eventSystem_) {
      // Keeps the state found at opening, so that closing can put it back instead of always
      // switching the event system off.
      self->isEventSystemActivated_ = self->eventSystem_->enabled();
      self->eventSystem_->SetEnabled(true);
    }
    self->ChangeController(t);
  }));
}

// None is accepted here: it releases the current tab and engages no other.
void ShopRootModel::ChangeController(ShopControllerType t) {
  if (isBusy_ || t == currentControllerType_) return;
  if (t != ShopControllerType::None && !tabs_.count(t)) {
    kModelLog.Error("EngageCurrentController cannot be executed on an None 'controllerType'!");
    return;
  }
  isBusy_ = true;
  // The last type has to take the current one before the next line overwrites it.
  SetLastControllerType(currentControllerType_);
  SetCurrentControllerType(t);
  if (currentController_) {
    // The old tab hides completely before the new one shows. The busy flag stays set across both
    // sequences and is released by the new tab's completion, so a further tab click in between is
    // dropped.
    currentController_->DisengageController(Bind(this, [t](ShopRootModel* self) {
      if (t != ShopControllerType::None) {
        self->EngageCurrentController(t);
        return;
      }
      self->currentController_ = nullptr;
      self->isBusy_ = false;
    }));
    return;
  }
  if (t == ShopControllerType::None) {
    isBusy_ = false;
    return;
  }
  EngageCurrentController(t);
}

void ShopRootModel::EngageCurrentController(ShopControllerType t) {
  auto tab = tabs_.find(t);
  if (tab == tabs_.end() || !tab->second) {
    kModelLog.Error("EngageCurrentController cannot be executed on an None 'controllerType'!");
    // The caller has already taken the busy flag; returning without clearing it would block every
    // later request.
    isBusy_ = false;
    return;
  }
  if (eventLogger_) {
    if (t == ShopControllerType::BestOffersTab) eventLogger_->ShopBestOfferClicked();
    if (t == ShopControllerType::CoinsBundlesTab) eventLogger_->ShopCoinsClicked();
    if (t == ShopControllerType::CrystalsBundlesTab) eventLogger_->ShopCrystalsClicked();
  }
  currentController_ = tab->second;
  currentController_->EngageController(Bind(this, [](ShopRootModel* self) { self->isBusy_ = false; }));
}

void ShopRootModel::CloseShopWindow() {
  if (isBusy_ || !isWindowOpened_) return;
  // Input is cut before the hide sequence starts, not after it.
  if (eventSystem_) eventSystem_->SetEnabled(isEventSystemActivated_);
  if (shopWindowGraphicRaycaster_) shopWindowGraphicRaycaster_->SetEnabled(false);
  // Closed once both the window's hide and the tab's release have ended, in whichever order.
  isBusy_ = true;
  // Both copies of `done` share this counter. If an empty hide sequence ends inside `Fire`, the
  // count goes from 2 to 1 and the window stays busy; the tab's release then brings it to 0 and
  // closes it.
  auto pending = std::make_shared<int>(2);
  auto done = Bind(this, [pending](ShopRootModel* self) {
    if (--*pending > 0) return;
    self->isWindowOpened_ = false;
    self->isBusy_ = false;
  });
  OnCloseWindow.Fire(done);
  SetLastControllerType(currentControllerType_);
  SetCurrentControllerType(ShopControllerType::None);
  if (!currentController_) {
    // With no tab to release, this call stands in for the tab's half of the count.
    done();
    return;
  }
  currentController_->DisengageController(Bind(this, [done](ShopRootModel* self) {
    // Cleared before `done`, so the model never counts as closed while still pointing at the
    // released tab.
    self->currentController_ = nullptr;
    done();
  }));
}

// Toggles on the current tab type, not on `isWindowOpened_`. During the opening sequence the type
// is still None, so a click goes to `OpenShopWindow`, which drops it as busy.
void ShopRootModel::OnShopButtonClicked() {
  if (currentControllerType_ != ShopControllerType::None) {
    CloseShopWindow();
    return;
  }
  if (eventLogger_) eventLogger_->ShopButtonClicked();
  OpenShopWindow(ShopControllerType::BestOffersTab);
}

void ShopRootModel::ShowShopButtonDiscount(const SignalArgs&) {
  if (shopButtonDiscountImage_) shopButtonDiscountImage_->SetEnabled(true);
}

// A missing tab, a null tab and a tab of another root all give the same error and false.
bool ShopRootModel::GetBestOffersTabInitializeState(ShopRootController* parentRootController) const {
  auto tab = tabs_.find(ShopControllerType::BestOffersTab);
  if (tab != tabs_.end() && tab->second && tab->second->RootController() == parentRootController) return true;
  kModelLog.Error("GetBestOffersTabInitializeState 'bestOffersTabController' has wrong root!");
  return false;
}

// ---- ShopRootView ----

void ShopRootView::Inject(const engine::Resolver& r) {
  // The sequences may still be empty at injection, as their installer fills them some frames
  // later. A window opened before then appears without animation, and its completion runs at once.
  showStoreWindowAnimationSequence_ =
      r.Resolve<AnimationTweenSequence>(ShopDefinitions::ShowShopWindowAnimationTweenSequence);
  hideStoreWindowAnimationSequence_ =
      r.Resolve<AnimationTweenSequence>(ShopDefinitions::HideShopWindowAnimationTweenSequence);
  // Every scene with the shop binds it.
  playSoundSignal_ = r.Resolve<CustomSignal>("PlaySound");
  r.Optional(modalCanvasStack_);
}

// The sound plays before the event, so a click the model drops is still heard.
void ShopRootView::Click() { playSoundSignal_->Invoke({std::string("DefaultClickSound")}); }

void ShopRootView::ShopButtonClicked() {
  Click();
  OnShopButtonClicked.Fire();
}
void ShopRootView::OpenShopClicked(int shopTabNumber) {
  Click();
  OnOpenShopClicked.Fire(shopTabNumber);
}
void ShopRootView::CloseShopClicked() {
  Click();
  OnCloseShopClicked.Fire();
}
void ShopRootView::TabChangeClicked(int shopTabNumber) {
  Click();
  OnTabChangeClick.Fire(shopTabNumber);
}

void ShopRootView::ShowWindow(std::function<void()> OnAnimationEnd) {
  // Raised before the sequence starts, so the whole animation plays above the other windows.
  if (modalCanvasStack_) modalCanvasStack_->BringToFront(gameObject());
  PlayShopSequence(showStoreWindowAnimationSequence_, std::move(OnAnimationEnd));
}
void ShopRootView::HideWindow(std::function<void()> OnAnimationEnd) {
  PlayShopSequence(hideStoreWindowAnimationSequence_, std::move(OnAnimationEnd));
}

// Type 4 colours element 3. The bounds check also absorbs the 0 sent when the current or last type
// becomes None, as on closing.
void ShopRootView::ColourLabel(int tabNumber, engine::Color color) {
  if (tabNumber <= 0 || tabNumber > static_cast<int>(shopTabsTexts.size())) return;
  if (auto* text = shopTabsTexts[static_cast<std::size_t>(tabNumber - 1)].Get()) text->SetColor(color);
}
void ShopRootView::SelectCurrentShopController(int tabNumber) { ColourLabel(tabNumber, selectedColor); }
void ShopRootView::UnselectCurrentShopController(int tabNumber) { ColourLabel(tabNumber, unselectedColor); }

// ---- ShopRootController ----

void ShopRootController::Inject(const engine::Resolver& r) { r.Required(view_, model_); }

void ShopRootController::Initialize() {
  if (!model_->GetBestOffersTabInitializeState(this)) return;
  wiring_.push_back(view_->OnTabChangeClick.Subscribe([this](int t) { ChangeShopWindowTab(t); }));
  wiring_.push_back(view_->OnOpenShopClicked.Subscribe([this](int t) { OpenShopWindowTab(t); }));
  wiring_.push_back(view_->OnCloseShopClicked.Subscribe([m = model_] { m->CloseShopWindow(); }));
  wiring_.push_back(view_->OnShopButtonClicked.Subscribe([m = model_] { m->OnShopButtonClicked(); }));
  // The model's events reach the view through a `Ref` tested on each call, so a view that is gone
  // is skipped.
  engine::Ref<ShopRootView> view(view_);
  wiring_.push_back(model_->OnOpenWindow.Subscribe([view](std::function<void()> end) {
    if (view) view->ShowWindow(std::move(end));
  }));
  wiring_.push_back(model_->OnCloseWindow.Subscribe([view](std::function<void()> end) {
    if (view) view->HideWindow(std::move(end));
  }));
  wiring_.push_back(model_->OnShopControllerSelected.Subscribe([view](int t) {
    if (view) view->SelectCurrentShopController(t);
  }));
  wiring_.push_back(model_->OnShopControllerUnselected.Subscribe([view](int t) {
    if (view) view->UnselectCurrentShopController(t);
  }));
}

// Only 0 is refused here; another number without a tab, such as 2, goes on to the model, which
// logs its own error.
void ShopRootController::OpenShopWindowTab(int tabNumber) {
  if (tabNumber == 0) {
    kControllerLog.Error("OpenShopWindowTab failed, cuz 'tabController' cannot be ControllerType.None");
    return;
  }
  model_->OpenShopWindow(static_cast<ShopControllerType>(tabNumber));
}

// The model would take None as a request to release the tab, so this check keeps a button from
// leaving the open window without one.
void ShopRootController::ChangeShopWindowTab(int tabNumber) {
  if (tabNumber == 0) {
    kControllerLog.Error("ChangeShopWindowTab failed, cuz 'tabController' cannot be ControllerType.None");
    return;
  }
  model_->ChangeController(static_cast<ShopControllerType>(tabNumber));
}

ShopControllerType ShopRootController::CurrentControllerType() const {
  return model_->CurrentControllerType();
}
ShopControllerType ShopRootController::LastControllerType() const { return model_->LastControllerType(); }

}  // namespace tickle
