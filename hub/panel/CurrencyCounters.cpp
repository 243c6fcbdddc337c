/*
 * Feeds the coin and crystal counters of the user panel and runs the free-crystals offer as a
 * small state machine. A balance signal goes through UpdateData and SetVisible in the model, which
 * plays the tween sequences and calls the view through hooks that the controller fills in. The
 * offer goes from waiting for an ad to shown, to the ad itself, to the backend's answer, then to a
 * lock that leads back to waiting. A granted reward is not written to the counters directly: it is
 * raised on the balance signal and comes back by the same path as other balances.
 */
#include "hub/panel/CurrencyCounters.h"

#include <algorithm>
#include <cmath>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "hub/panel/UserPanelDefinitions.h"
#include "online/ads/AdsManager.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/PurchaseScheme.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"CurrencyModel"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Anim = UserPanelIds::Animations;

void WriteNumber(const engine::Ref<engine::Text>& text, int value) {
  if (auto* t = text.Get()) t->SetText(std::to_string(value));
}
void WriteDifference(const engine::Ref<engine::Text>& text, int value) {
  if (auto* t = text.Get()) t->SetText(value >= 0 ? "+" + std::to_string(value) : std::to_string(value));
}
}  // namespace

// ---- number fit ----

void CounterTextFit::Awake() {
  // The laid-out size is the upper limit for Fit, so it is read here, before Fit can shrink the
  // text. Without a text it stays 0 and Fit does nothing.
  if (auto* text = GetComponent<engine::Text>()) baseFontSize_ = text->fontSize();
}

void CounterTextFit::LateUpdate() { Fit(); }

// Starts again from the laid-out size, so a number that got shorter grows back, then scales by the
// ratio of room to width. With size 40, a box of 104 and a text 125 wide, room is 100 and the
// first guess is 40 * 100 / 125 = 32.
void CounterTextFit::Fit() {
  auto* text = GetComponent<engine::Text>();
  auto* rect = text ? text->rectTransform() : nullptr;
  if (!rect || baseFontSize_ <= 0) return;
  const float box = rect->rect().width;
  // LateUpdate comes here each frame, so the text is measured again only when it or the box width
  // has changed.
  if (text->text() == fitted_ && box == fittedWidth_) return;
  fitted_ = text->text();
  fittedWidth_ = box;
  // Glyph ink reaches a little past the advances: a small margin keeps it inside.
  const float room = box - 4;
  int size = baseFontSize_;
  text->SetFontSize(size);
  const float width = text->preferredWidth();
  // A box with no room keeps the laid-out size. Once it gets a real width, that differs from
  // fittedWidth_ and the text is fitted anew.
  if (room <= 0 || width <= room) return;
  // Text width need not shrink exactly in step with the font size, so this is only a first guess,
  // rounded down; the loop below takes off single points until the text fits or the size is 1.
  size = std::max(1, static_cast<int>(std::floor(static_cast<float>(size) * room / width)));
  text->SetFontSize(size);
  while (size > 1 && text->preferredWidth() > room) text->SetFontSize(--size);
}

// ---- view ----

void CurrencyView::Inject(const engine::Resolver& r) {
  playSoundSignal = r.TryResolve<CustomSignal>("PlaySound");
}

void CurrencyView::Setup(engine::Text* soft, engine::Text* hardText, engine::Text* softFloating,
                         engine::Text* hardFloating) {
  softCurrencyText = soft;
  hardCurrencyText = hardText;
  softCurrencyFloatingNumbersText = softFloating;
  hardCurrencyFloatingNumbersText = hardFloating;
}

void CurrencyView::SetSoftCurrencyValue(int value) { WriteNumber(softCurrencyText, value); }
void CurrencyView::SetHardCurrencyValue(int value) { WriteNumber(hardCurrencyText, value); }
void CurrencyView::SetSoftCurrencyFloatingNumbersValue(int value) {
  WriteDifference(softCurrencyFloatingNumbersText, value);
}
void CurrencyView::SetHardCurrencyFloatingNumbersValue(int value) {
  WriteDifference(hardCurrencyFloatingNumbersText, value);
}

void CurrencyView::GetFreeClickHandler() {
  // The sound belongs to the press itself: it plays also when the model then ignores the press
  // because of the offer's state.
  if (playSoundSignal) playSoundSignal->Invoke({std::string("DefaultClickSound")});
  if (OnGetFreeClicked) OnGetFreeClicked();
}

// ---- model ----

void CurrencyModel::Inject(const engine::Resolver& r) {
  r.Required(playfabManager, circleWaitController);
  r.Optional(adsManager, eventLogger, popupManager);
  currenciesBalanceRecieved = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceRecieved);
  sceneModulesLoaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
  // The sequences are optional. Without them the numbers change in one step and the offer goes
  // through the same states without animation.
  showGetFreeAnimationSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::ShowGetFreeAnimationTweenSequence);
  hideGetFreeAnimationSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::HideGetFreeAnimationTweenSequence);
  soft.increaseSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::SoftCurrencyIncreaseNumbersTweenSequence);
  soft.floatSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::SoftCurrencyFloatNumbersAnimationTweenSequence);
  hard.increaseSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::HardCurrencyIncreaseNumbersTweenSequence);
  hard.floatSequence =
      r.TryResolve<AnimationTweenSequence>(Anim::HardCurrencyFloatNumbersAnimationTweenSequence);
  if (auto* models = r.TryResolve<UserPanelCountingModels>()) {
    soft.increaseModel = models->soft;
    hard.increaseModel = models->hard;
  }
}

void CurrencyModel::Initialize() {
  balance_ = currenciesBalanceRecieved->Subscribe(CustomDelegate([this](const SignalArgs& args) {
    const int* softCount = args.Get<int>(0);
    const int* hardCount = args.Get<int>(1);
    // Both numbers must be present as int, else neither counter is touched and the old balance
    // stays on show.
    if (!softCount || !hardCount) {
      kLog.Error("UpdateData failed, cuz the balance payload is not two numbers!");
      return;
    }
    UpdateData(*softCount, *hardCount);
  }));
  loaded_ = sceneModulesLoaded->Subscribe(CustomDelegate([this](const SignalArgs&) {
    kLog.Message("Waiting for some Ads!");
    StartAdWait();
  }));
}

void CurrencyModel::UpdateData(int softCurrencyCount, int hardCurrencyCount) {
  kLog.Message("UpdateData was successfuly!");
  SetVisible(soft, softCurrencyCount, OnSoftCurrencyCountChanged, OnSoftCurrencyFloatingNumbersChanged);
  SetVisible(hard, hardCurrencyCount, OnHardCurrencyCountChanged, OnHardCurrencyFloatingNumbersChanged);
}

void CurrencyModel::SetVisible(Counter& counter, int value, const std::function<void(int)>& onCount,
                               const std::function<void(int)>& onFloating) {
  // A new counter holds -1, so a first balance of 0 still counts as a change and is written. A
  // repeated balance ends here, with no floating number and no animation.
  if (value == counter.visible) return;
  if (onFloating) onFloating(value - counter.visible);
  // Going from 100 to 250 floats "+150" and counts from 100 to 250. The first value skips this
  // block and is only written, as there is no earlier number to count from.
  if (counter.initialized) {
    if (counter.increaseModel) {
      // The start is the previous target, not the digits on screen: if 300 arrives while 100 to
      // 250 is still counting, the new count starts at 250. This is why `visible` is overwritten
      // only further down.
      counter.increaseModel->ChangeStartValue(counter.visible);
      counter.increaseModel->ChangeEndValue(value);
    }
    if (counter.increaseSequence) counter.increaseSequence->Play(false);
    if (counter.floatSequence) counter.floatSequence->Play(false);
  }
  counter.visible = value;
  // The view writes the target at once; a running count-up overwrites it until it reaches it.
  if (onCount && !(counter.initialized && counter.increaseSequence && counter.increaseSequence->IsPlaying()))
    onCount(value);
  counter.initialized = true;
}

// ---- free crystals ----

void CurrencyModel::StartAdWait() {
  offerState = OfferState::WaitingForAd;
  offerRoutine = StartRoutine(WaitForAd(this));
}

// Asks once per frame. With no ads manager bound the loop never ends and the button never shows.
// The state turns to Shown as the pop-in starts, so a press during the animation already counts.
engine::Routine CurrencyModel::WaitForAd(CurrencyModel* self) {
  while (!self->adsManager || !self->adsManager->GetIsSomeAdReady()) co_await engine::NextFrame();
  if (self->showGetFreeAnimationSequence) self->showGetFreeAnimationSequence->Play(false);
  self->offerState = OfferState::Shown;
  kLog.Message("Ads is ready to SHOW!");
}

void CurrencyModel::GetFreeHardCurrencyHandler() {
  // Only a shown offer takes a press; the later states make a second press during the ad, the
  // request or the lock do nothing. If the ad has gone in the meantime, the state stays Shown and
  // the player can press again.
  if (offerState != OfferState::Shown) return;
  if (!adsManager || !adsManager->GetIsSomeAdReady()) {
    kLog.Error("GetFreeHardCurrencyHandler failed, cuz adsManager is not ready!");
    return;
  }
  if (eventLogger) eventLogger->GetFreeCoinsClicked();
  // State and wait hold are set before the show starts, so AdShowEnded finds them in place however
  // soon it is called.
  offerState = OfferState::ShowingAd;
  circleWaitController->StartWaiting("CurrencyModel::GetFreeHardCurrencyHandler");
  // The reward is the backend's: the show's end decides whether to ask for it.
  adsManager->ShowAdWithCrystalsReward({}, Bind(this, &CurrencyModel::AdShowEnded));
}

void CurrencyModel::AdShowEnded(AdShowResult result) {
  circleWaitController->StopWaiting("CurrencyModel::GetFreeHardCurrencyHandler::ShowAdWithCrystalsReward::" +
                                    std::string(ToString(result)));
  if (result != AdShowResult::Rewarded) {
    // Closed early or not shown: the offer stays as it was.
    kLog.Warning("GetFreeHardCurrencyHandler the ad ended without a reward: {0}", ToString(result));
    offerState = OfferState::Shown;
    return;
  }
  // The ad's hold is already released; the request takes one of its own, which both of its answers
  // release.
  offerState = OfferState::AskingBackend;
  circleWaitController->StartWaiting("CurrencyModel::AdShowEnded::GetAdReward");
  playfabManager->GetAdReward(kCrystalsAdReward, Bind(this, &CurrencyModel::AdRewardReceived),
                              Bind(this, &CurrencyModel::AdRewardRefused));
}

void CurrencyModel::AdRewardReceived(const AdRewardResult& result) {
  circleWaitController->StopWaiting("CurrencyModel::AdShowEnded::GetAdReward::Handler");
  // The numbers are copied out because `publish` may run only when the hide animation ends, when
  // `result` may be gone.
  const int softCount = result.softCurrencyCount, hardCount = result.hardCurrencyCount;
  auto publish = [this, softCount, hardCount] {
    // Every listener (the balances cache, these counters) takes the backend's numbers.
    currenciesBalanceRecieved->Invoke({softCount, hardCount});
    offerRoutine = StartRoutine(Lock(this));
  };
  // Locked is set before the button starts to hide, so a press on the vanishing button is ignored.
  offerState = OfferState::Locked;
  if (!hideGetFreeAnimationSequence) {
    publish();
    return;
  }
  hideGetFreeAnimationSequence->OnAnimationEnd = [this, publish] {
    hideGetFreeAnimationSequence->OnAnimationEnd = nullptr;
    publish();
  };
  hideGetFreeAnimationSequence->Play(false);
}

void CurrencyModel::AdRewardRefused(const PlayfabCommunicationError& error) {
  circleWaitController->StopWaiting("CurrencyModel::AdShowEnded::GetAdReward::Error");
  kLog.Warning("GetFreeHardCurrencyHandler the backend refused the reward: {0}", error.ErrorMessageKey());
  ShowInfoPopupWithKey(popupManager, error.ErrorMessageKey());
  // The lock runs from now, alongside the hide animation, whereas after a granted reward it starts
  // once the balance is published. No balance signal is raised here, so the counters keep their
  // numbers.
  offerState = OfferState::Locked;
  if (hideGetFreeAnimationSequence) hideGetFreeAnimationSequence->Play(false);
  offerRoutine = StartRoutine(Lock(this));
}

// Ten waits of one second for a lock of 10; a fraction in the constant would be cut off.
// Afterwards the offer waits for an ad as it did at the start of the scene.
engine::Routine CurrencyModel::Lock(CurrencyModel* self) {
  // Whole seconds, as a countdown without display would tick them.
  for (int left = static_cast<int>(kOfferLockSeconds); left > 0; --left) co_await engine::WaitForSeconds(1);
  self->StartAdWait();
}

// ---- controller ----

void CurrencyController::Inject(const engine::Resolver& r) { r.Required(view, model); }

// The hooks must be in place before the first balance arrives: SetVisible stores a value even when
// nobody listens, and the same balance sent again would then be dropped as unchanged.
void CurrencyController::Initialize() {
  if (!view || !model) return;
  // The model's hooks hold the view by Ref and do nothing once it is gone. The press hook holds a
  // plain pointer, so the model has to live as long as the view can be pressed.
  engine::Ref<CurrencyView> v(view);
  model->OnSoftCurrencyCountChanged = [v](int n) {
    if (v) v->SetSoftCurrencyValue(n);
  };
  model->OnHardCurrencyCountChanged = [v](int n) {
    if (v) v->SetHardCurrencyValue(n);
  };
  model->OnSoftCurrencyFloatingNumbersChanged = [v](int n) {
    if (v) v->SetSoftCurrencyFloatingNumbersValue(n);
  };
  model->OnHardCurrencyFloatingNumbersChanged = [v](int n) {
    if (v) v->SetHardCurrencyFloatingNumbersValue(n);
  };
  CurrencyModel* m = model;
  view->OnGetFreeClicked = [m] { m->GetFreeHardCurrencyHandler(); };
}

}  // namespace tickle
