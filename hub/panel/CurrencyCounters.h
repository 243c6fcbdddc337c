#pragma once
// The coin and crystal counters of the user panel and its free-crystals offer. Each counter
// shows the balance the backend last reported on "CurrenciesBalanceRecieved" [coins, crystals]:
// the first value of a scene at once, every later change counted from the old number to the new
// one with a floating "+N" / "-N" beside it.
//
// Free crystals: the button shows (its pop-in sequence) once a rewarded ad is ready after the
// scene's modules are loaded. A press shows the ad; a rewarded show asks the backend for the
// crystals ("getAdReward" with "rewardCrystals3", which grants them at most a few times a day,
// once per show), and the counter counts up to the backend's answer. A refusal shows its message
// and adds nothing. However the show ends, the wait circle's hold is released. After a rewarded
// show the button hides and comes back no earlier than 10 s later, once an ad is ready again.

#include <functional>
#include <memory>
#include <string>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "online/ads/AdShowResult.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class AdsManager;
class AnalyticsEventLogger;
class AnimationTweenSequence;
class CircleWaitController;
class IncreaseNumbersTweenModel;
class PlayfabManager;
class PopupManager;

// Keeps a counter's number inside its box: drawn at the laid-out size when it fits, else at the
// largest size that does (a balance of many digits, also while a count-up writes the text).
class CounterTextFit : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override;
  void Fit();

 private:
  int baseFontSize_ = 0;
  std::string fitted_;  // the text the size was chosen for
  float fittedWidth_ = -1;
};

class CurrencyView : public engine::Component, public engine::IInjectable {
 public:
  // "PlaySound".
  void Inject(const engine::Resolver& resolver) override;
  void Setup(engine::Text* softCurrencyText, engine::Text* hardCurrencyText,
             engine::Text* softCurrencyFloatingNumbersText, engine::Text* hardCurrencyFloatingNumbersText);

  // The number in plain decimal, when the text is set.
  void SetSoftCurrencyValue(int value);
  void SetHardCurrencyValue(int value);
  // "+120", "+0", "-550".
  void SetSoftCurrencyFloatingNumbersValue(int value);
  void SetHardCurrencyFloatingNumbersValue(int value);
  // The free-crystals button: "DefaultClickSound", then OnGetFreeClicked.
  void GetFreeClickHandler();

  std::function<void()> OnGetFreeClicked;

 private:
  engine::Ref<engine::Text> softCurrencyText, hardCurrencyText;
  engine::Ref<engine::Text> softCurrencyFloatingNumbersText, hardCurrencyFloatingNumbersText;
  CustomSignal* playSoundSignal = nullptr;
};

class CurrencyModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr const char* kCrystalsAdReward = "rewardCrystals3";
  static constexpr double kOfferLockSeconds = 10;

  // Where the free-crystals offer stands.
  enum class OfferState { Hidden, WaitingForAd, Shown, ShowingAd, AskingBackend, Locked };

  // PlayfabManager, CircleWaitController, "CurrenciesBalanceRecieved", "SceneModulesLoaded" and
  // the sequences and counting models of the user panel animations; AdsManager, the event logger
  // and PopupManager when bound.
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;

  // Logs, then sets the shown coins and the shown crystals.
  void UpdateData(int softCurrencyCount, int hardCurrencyCount);
  // The free-crystals button's press.
  void GetFreeHardCurrencyHandler();

  int SoftCurrencyVisibleCount() const { return soft.visible; }
  int HardCurrencyVisibleCount() const { return hard.visible; }
  OfferState GetOfferState() const { return offerState; }

  std::function<void(int)> OnSoftCurrencyCountChanged, OnHardCurrencyCountChanged;
  std::function<void(int)> OnSoftCurrencyFloatingNumbersChanged, OnHardCurrencyFloatingNumbersChanged;

 private:
  struct Counter {
    int visible = -1;
    bool initialized = false;
    AnimationTweenSequence* increaseSequence = nullptr;
    std::shared_ptr<IncreaseNumbersTweenModel> increaseModel;
    AnimationTweenSequence* floatSequence = nullptr;
  };
  void SetVisible(Counter& counter, int value, const std::function<void(int)>& onCount,
                  const std::function<void(int)>& onFloating);
  void StartAdWait();
  static engine::Routine WaitForAd(CurrencyModel* self);
  static engine::Routine Lock(CurrencyModel* self);
  void AdShowEnded(AdShowResult result);
  void AdRewardReceived(const AdRewardResult& result);
  void AdRewardRefused(const PlayfabCommunicationError& error);

  Counter soft, hard;
  OfferState offerState = OfferState::Hidden;
  engine::RoutineHandle offerRoutine;

  PlayfabManager* playfabManager = nullptr;
  AdsManager* adsManager = nullptr;
  AnalyticsEventLogger* eventLogger = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  PopupManager* popupManager = nullptr;
  CustomSignal* currenciesBalanceRecieved = nullptr;
  CustomSignal* sceneModulesLoaded = nullptr;
  AnimationTweenSequence* showGetFreeAnimationSequence = nullptr;
  AnimationTweenSequence* hideGetFreeAnimationSequence = nullptr;
  engine::Subscription balance_, loaded_;
};

class CurrencyController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // The model's changes to the view, the view's free-crystals press to the model.
  void Initialize() override;

 private:
  CurrencyView* view = nullptr;
  CurrencyModel* model = nullptr;
};

}  // namespace tickle
