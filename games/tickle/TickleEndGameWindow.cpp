/*
 * Shows the result of a finished level: points, stars, coins or energy, with animated win and lose
 * panels and buttons for rewarded ads, skip, replay and quit. Control enters at
 * OnEndGameEventHandler, which stores the config, fires change events and plays a tween sequence;
 * the sequence's end callback then reveals further buttons or starts the bonus count. The
 * controller carries model events to the view and view clicks back to the model. The two
 * installers supply the scene objects and the sequences. Those sequences are bound empty and
 * filled some frames later, so the model and the installer share the same objects throughout.
 */
#include "games/tickle/TickleEndGameWindow.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/text/Format.h"
#include "games/common/GameServices.h"
#include "online/ads/AdsManager.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneStarters.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"TickleEndGameWindowModel"};
constexpr Log kInstallerLog{"TickleEndGameWindowInstaller"};
constexpr Log kAnimationsLog{"TickleEndGameWindowAnimationsInstaller"};
using D = TickleGameDefinitions;
using A = TickleGameDefinitions::AnimationsNames;
}  // namespace

// ---- view ----

TickleEndGameWindowView::TickleEndGameWindowView(engine::GameObject* moreCoinsButtonObj,
                                                 engine::GameObject* moreEnergyButtonObj,
                                                 engine::GameObject* skipLevelButtonObj,
                                                 engine::Image* ribbonImage, engine::Text* multiplier,
                                                 const Buttons& buttons)
    : moreCoinsButtonObj(moreCoinsButtonObj),
      moreEnergyButtonObj(moreEnergyButtonObj),
      skipLevelButtonObj(skipLevelButtonObj),
      ribbonImage(ribbonImage),
      multiplier(multiplier) {
  // Each button is paired with the address of the event it raises, so the view must not move once
  // built; the installer keeps it behind a unique_ptr. Inject assigns playSoundSignal after this
  // constructor has run.
  ConnectClicks(*this, playSoundSignal,
                {{buttons.skipButton, &OnSkipClicked},
                 {buttons.moreEnergyButton, &OnMoreEnergyClicked},
                 {buttons.moreCoinsButton, &OnMoreCoinsClicked},
                 {buttons.replayButton, &OnReplayLevelClicked},
                 {buttons.quitButton, &OnQuitLevelClicked}});
}

// Runs after construction, because the installer creates the view itself and queues it for
// injection. The lose text is the one optional lookup here: the installer binds it only when the
// scene object carries a LocalizedText, and LoseTextChangeHandler skips it when absent.
void TickleEndGameWindowView::Inject(const engine::Resolver& r) {
  pointsCountText = r.Resolve<engine::Text>(D::PointsCountText);
  energyCountText = r.Resolve<LocalizedText>(D::EnergyCountText);
  r.Optional(youLoseText_, D::YouLoseText);
  firstStarImage = r.Resolve<engine::Image>(D::FirstStarImage);
  secondStarImage = r.Resolve<engine::Image>(D::SecondStarImage);
  thirdStarImage = r.Resolve<engine::Image>(D::ThirdStarImage);
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
}

void TickleEndGameWindowView::PointsCountChangeHandler(const std::string& points) {
  pointsCountText->SetText(points);
}

// Switches stars on but not off, and the first one is lit whatever the count. With stars = 2,
// index 0 passes by the first test, index 1 passes as 2 >= 2, and index 2 fails as 2 >= 3 is
// false.
void TickleEndGameWindowView::StarsCountChangeHandler(int stars) {
  engine::Image* images[] = {firstStarImage, secondStarImage, thirdStarImage};
  for (int i = 0; i < 3; ++i)
    if (i == 0 || stars >= i + 1) images[i]->SetEnabled(true);
}

void TickleEndGameWindowView::EnergyCountChangeHandler(int energyCount) {
  // The key has to be applied again on each change: the last SetText replaced the template with a
  // finished sentence, which has no placeholder left to format. If formatting yields nothing, the
  // bare number is shown.
  energyCountText->UpdateText(std::string(EnergyLeftKey));
  auto text = engine::Format(energyCountText->text(), energyCount);
  energyCountText->SetText(text ? *text : std::to_string(energyCount));
}

void TickleEndGameWindowView::LoseTextChangeHandler(const std::string& key) {
  if (youLoseText_) youLoseText_->UpdateText(key + "|Bold");
}

// The ribbon and the multiplier are updated independently, and a null sprite leaves the current
// ribbon in place. A Multiplier of 2 is shown as "x2".
void TickleEndGameWindowView::ViewDataChangeHandler(const TickleEndGameViewData& data) {
  if (ribbonImage && data.RibbonSprite) ribbonImage->SetSprite(data.RibbonSprite);
  if (multiplier) multiplier->SetText("x" + std::to_string(data.Multiplier));
}

// ---- model ----

void TickleEndGameWindowModel::Inject(const engine::Resolver& r) {
  // The scene service is used without a null check by ReplayLevel and QuitGame, hence required.
  // The services in the optional list are tested at each place of use, so the window still works
  // with ads, backend or popups absent.
  r.Required(gameSceneManagmentService);
  r.Optional(adsManager, tickleGameSkipManager, episodeLevelsInfoLoader, playfabManager, popupManager_,
             circleWaitController_, gameAttempts_);
  r.Optional(currenciesBalanceRecieved_, CommonDefinitions::CustomSignalIDs::CurrenciesBalanceRecieved);
  // These five ids are bound by the animations installer. The pointers can be taken before the
  // sequences are filled, since filling changes the same objects in place. OnEndGameEventHandler
  // checks all five before using them.
  showWinEndGameWindowTweener = r.Resolve<AnimationTweenSequence>(A::ShowWinEndGameWindowTweener);
  showWinEndGameWindowBonusTweener = r.Resolve<AnimationTweenSequence>(A::ShowWinEndGameWindowBonusTweener);
  showLoseEndGameWindowTweener = r.Resolve<AnimationTweenSequence>(A::ShowLoseEndGameWindowTweener);
  increaseCoinsTweenModel = r.Resolve<IncreaseNumbersTweenModel>(A::IncreaseCoinsTweenModel);
  increaseCoinsBonusTweenModel = r.Resolve<IncreaseNumbersTweenModel>(A::IncreaseCoinsBonusTweenModel);
  // The scene binds "PlaySound"; the window's installer the rest (the balance signal unless the
  // scene does).
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
  energyBalanceRecievedSignal =
      r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EnergyBalanceRecieved);
  // The installer binds the address of its own shared_ptr, so the dereference copies that pointer
  // and the model shares ownership of the sprite.
  winRibbon = *r.Resolve<std::shared_ptr<engine::Sprite>>(D::WinRibbon);
}

// Without an ads manager this is false, which keeps both reward buttons hidden. The answer is a
// snapshot taken when the button is about to be shown; it is not refreshed afterwards.
bool TickleEndGameWindowModel::AdReady() const { return adsManager && adsManager->GetIsSomeAdReady(); }

void TickleEndGameWindowModel::PlaySound(const char* key) { playSoundSignal->Invoke({std::string(key)}); }

// The pointsSet_ flag lets the first value through even if it equals the initial string, so the
// view is filled at least once. After that, an equal value fires nothing.
void TickleEndGameWindowModel::SetPointsCount(const std::string& value) {
  if (pointsSet_ && value == pointsCount) return;
  pointsSet_ = true;
  pointsCount = value;
  OnPointsCountChanged.Fire(pointsCount);
}
// Here and in SetEnergyCount the value is stored before the event fires, so a listener that reads
// the model sees the new number. Setting the current value again fires nothing.
void TickleEndGameWindowModel::SetStarsCount(int value) {
  if (value == starsCount) return;
  starsCount = value;
  OnStarsCountChanged.Fire(starsCount);
}
void TickleEndGameWindowModel::SetEnergyCount(int value) {
  if (value == energyCount) return;
  energyCount = value;
  OnEnergyCountChanged.Fire(energyCount);
}

void TickleEndGameWindowModel::OnEndGameEventHandler(const TickleEndGameWindowConfig& config) {
  // Stored before any check or event, because the end callbacks and click handlers later read
  // coins, completion and exploration flags from this copy and not from the argument.
  endGameWindowConfig = config;
  // One missing animation object stops both outcomes: the result event is not fired and no panel
  // is played. This also lets the later callbacks dereference the sequences and counters without
  // checks.
  if (!showWinEndGameWindowTweener || !showLoseEndGameWindowTweener || !showWinEndGameWindowBonusTweener ||
      !increaseCoinsTweenModel || !increaseCoinsBonusTweenModel) {
    kModelLog.Error("OnEndGameEventHandler failed, cuz the window's animations are not bound!");
    return;
  }
  // Tells the view which result is coming before its animation starts. A result other than Win or
  // Lose is stored, but has no event and no case in the switch.
  if (config.EndGameResult == EndGameResult::Win || config.EndGameResult == EndGameResult::Lose)
    OnResultShown.Fire(config.EndGameResult);
  switch (config.EndGameResult) {
    case EndGameResult::Lose:
      // The callback is attached before Play, so even a sequence that finishes at once reaches
      // LoseEnded. The win case keeps the same order.
      showLoseEndGameWindowTweener->OnAnimationEnd = Bind(this, &TickleEndGameWindowModel::LoseEnded);
      showLoseEndGameWindowTweener->Play(false);
      SetEnergyCount(config.EnergyCount);
      // The text depends on whether another attempt can be had. With no attempts service the
      // condition is false and the out-of-tries key is used.
      OnLoseTextChanged.Fire(std::string(gameAttempts_ && gameAttempts_->CanGetMoreAttempts()
                                             ? TickleEndGameWindowView::TooFewHitsKey
                                             : TickleEndGameWindowView::OutOfTriesKey));
      break;
    case EndGameResult::Win:
      if (episodeLevelsInfoLoader) episodeLevelsInfoLoader->UpdateEpisodeData();
      LeaderboardController::ReportScore(config.PointsCount);
      SetPointsCount(std::to_string(config.PointsCount));
      // The win is told in two stages: first half the coins with multiplier 1, then, in WinEnded,
      // the full amount with multiplier 2.
      viewData = {winRibbon, 1};
      // Integer division rounds the first stage down: 25 coins count up to 12 here, and the bonus
      // stage covers 12 to 25. The end value has to be set before the sequence plays, since the
      // counter is part of it.
      increaseCoinsTweenModel->ChangeEndValue(config.CoinsCount / 2);
      OnViewDataChanged.Fire(viewData);
      SetStarsCount(config.StarsCount);
      showWinEndGameWindowTweener->OnAnimationEnd = Bind(this, &TickleEndGameWindowModel::WinEnded);
      showWinEndGameWindowTweener->Play(false);
      MoreCoinsVisibleStateChanged.Fire(AdReady());
      break;
  }
}

// The callback is cleared first so that replaying the sequence does not run this again. The energy
// button depends on an ad being ready at this moment; skipping is offered only for a level not yet
// completed.
void TickleEndGameWindowModel::LoseEnded() {
  showLoseEndGameWindowTweener->OnAnimationEnd = nullptr;
  isAnimationEnded = true;
  MoreEnergyVisibleStateChanged.Fire(AdReady());
  SkipLevelVisibleStateChanged.Fire(!endGameWindowConfig.IsLevelCompleted);
}

void TickleEndGameWindowModel::WinEnded() {
  showWinEndGameWindowTweener->OnAnimationEnd = nullptr;
  // The start must be the same half that ended the first count, or the number would jump between
  // the two stages. Both values are set before the bonus sequence plays the counter.
  increaseCoinsBonusTweenModel->ChangeStartValue(endGameWindowConfig.CoinsCount / 2);
  increaseCoinsBonusTweenModel->ChangeEndValue(endGameWindowConfig.CoinsCount);
  // Only the multiplier changes; the ribbon set at the start of the win stays in viewData and is
  // sent again with it.
  viewData.Multiplier = 2;
  OnViewDataChanged.Fire(viewData);
  showWinEndGameWindowBonusTweener->Play(false);
  // Set as soon as the bonus sequence has been started, without waiting for its end.
  isAnimationEnded = true;
}

void TickleEndGameWindowModel::MoreCoinsClickHandler() {
  if (!Answers() || !adsManager) return;
  adsManager->ShowAdWithCoinsBoost(Bind(this, &TickleEndGameWindowModel::CoinsRewarded));
}

void TickleEndGameWindowModel::CoinsRewarded() {
  // Hidden before the backend is asked, so the button is gone while the request runs. It stays
  // hidden if the grant is refused.
  MoreCoinsVisibleStateChanged.Fire(false);
  if (!playfabManager) {
    kModelLog.Error("CoinsRewarded failed, cuz 'playfabManager' is null!");
    return;
  }
  // Waiting starts only after the backend check, so the early return leaves no wait indicator
  // running. From here on, each of the two callbacks has to stop it.
  if (circleWaitController_) circleWaitController_->StartWaiting("TickleEndGameWindowModel::CoinsRewarded");
  playfabManager->GetAdReward(std::string(RewardedAdController::coinsBoost),
                              Bind(this, &TickleEndGameWindowModel::CoinsGranted),
                              Bind(this, &TickleEndGameWindowModel::CoinsRefused));
}

// Publishes the new balances, then reuses the first-stage counter for the extra coins. With 40
// coins won and 15 granted, the text runs from 40 to 55.
void TickleEndGameWindowModel::CoinsGranted(const AdRewardResult& result) {
  if (circleWaitController_)
    circleWaitController_->StopWaiting("TickleEndGameWindowModel::CoinsRewarded::Handler");
  if (currenciesBalanceRecieved_)
    currenciesBalanceRecieved_->Invoke({result.softCurrencyCount, result.hardCurrencyCount});
  PlaySound("CoinsCounterSound");
  const int coins = endGameWindowConfig.CoinsCount;
  increaseCoinsTweenModel->ChangeStartValue(coins);
  increaseCoinsTweenModel->ChangeEndValue(coins + result.grantedSoftCurrencyCount);
  // Puts the counter at its new start value before playing; it last ended at half the coins. It is
  // played through its own tweener, so the rest of the win sequence does not run again.
  increaseCoinsTweenModel->SetStartState();
  increaseCoinsTweenModel->GetTweener().Play();
}

// Nothing is counted up on refusal. The error is logged in any case and shown to the player when a
// popup manager exists, with "UnknownError" standing in for an empty message key.
void TickleEndGameWindowModel::CoinsRefused(const PlayfabCommunicationError& error) {
  if (circleWaitController_)
    circleWaitController_->StopWaiting("TickleEndGameWindowModel::CoinsRewarded::Error");
  kModelLog.Warning("CoinsRewarded the backend granted no coins: {0} {1}", EnumName(error.errorCode),
                    error.errorMessageKey);
  if (!popupManager_) return;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs =
      LocalizedMessage{error.errorMessageKey.empty() ? std::string("UnknownError") : error.errorMessageKey};
  popupManager_->ShowPopupInfo(std::move(info));
}

void TickleEndGameWindowModel::MoreEnergyClickHandler() {
  if (!Answers() || !adsManager) return;
  adsManager->ShowAdWithEnergyReward(Bind(this, &TickleEndGameWindowModel::EnergyRewarded));
}

void TickleEndGameWindowModel::EnergyRewarded() {
  // The shown count is the backend's answer: a refused or failed grant leaves it as it was.
  if (playfabManager)
    playfabManager->AddEnergyAsVideoRewardClient(
        Bind(this,
             [](TickleEndGameWindowModel* self, const ClaimRewardResult& result) {
               // An answer without an energy count changes neither the balance nor the text.
               // Otherwise the balance signal goes out first, then the window's own count is
               // updated, which fires only if the number differs.
               if (!result.energyCurrencyCount) return;
               self->energyBalanceRecievedSignal->Invoke({*result.energyCurrencyCount});
               self->SetEnergyCount(result.energyCurrencyCount->currentEnergyCount);
             }),
        [](const PlayfabCommunicationError& error) {
          // Captures nothing from the window, so unlike the success handler it needs no binding to
          // the model's lifetime.
          kModelLog.Warning("AddEnergyAsVideoRewardClient failed: {0}", error.detailedErrorMessage);
        });
  // Runs without waiting for the backend's answer, and also when there is no backend, so the
  // button disappears once the ad has been rewarded.
  MoreEnergyVisibleStateChanged.Fire(false);
}

void TickleEndGameWindowModel::SkipGameClickHandler() {
  if (!Answers()) return;
  // Checked before the config is touched: without a skip manager the stored loss stays as it was.
  if (kModelLog.Missing("SkipGameClickHandler", {{"tickleGameSkipManager", tickleGameSkipManager}})) return;
  // The backend awards a skip no points and no coins: the win view shows only its 3 stars.
  endGameWindowConfig.EndGameResult = EndGameResult::Win;
  // The stored config itself is rewritten and then handed to the skip manager, so handlers that
  // read it later see the win. Fields not assigned here, such as IsLevelExplored, keep the
  // finished game's values. The callback resets the lose sequence's tween models, which had been
  // played to their end.
  endGameWindowConfig.StarsCount = 3;
  endGameWindowConfig.PointsCount = 0;
  endGameWindowConfig.CoinsCount = 0;
  tickleGameSkipManager->SkipGame(endGameWindowConfig, Bind(this, [](TickleEndGameWindowModel* self) {
                                    self->showLoseEndGameWindowTweener->ResetTweenModels();
                                  }));
}

void TickleEndGameWindowModel::ReplayLevel() {
  if (!Answers()) return;
  // Set before the call, so a callback that runs immediately still leaves the flag cleared.
  // Setting it afterwards could leave the model busy for good.
  isBusy = true;
  gameSceneManagmentService->ReplayLevel(
      endGameWindowConfig.IsLevelExplored, {},
      Bind(this, [](TickleEndGameWindowModel* self) { self->isBusy = false; }));
}

void TickleEndGameWindowModel::QuitGame() {
  if (!Answers()) return;
  // Quitting passes no callback, so the flag stays set from here on.
  isBusy = true;
  gameSceneManagmentService->QuitGame();
}

// ---- controller ----

void TickleEndGameWindowController::Inject(const engine::Resolver& r) { r.Required(view, model); }

// Nine model events go to the view and five view events go to the model, so neither class knows
// the other. The lambdas hold raw pointers: view and model must stay alive as long as the
// subscriptions kept in subscriptions_.
void TickleEndGameWindowController::Initialize() {
  TickleEndGameWindowView* v = view;
  TickleEndGameWindowModel* m = model;
  auto& s = subscriptions_;
  s.push_back(
      m->OnPointsCountChanged.Subscribe([v](const std::string& p) { v->PointsCountChangeHandler(p); }));
  s.push_back(m->OnStarsCountChanged.Subscribe([v](int n) { v->StarsCountChangeHandler(n); }));
  s.push_back(m->OnEnergyCountChanged.Subscribe([v](int n) { v->EnergyCountChangeHandler(n); }));
  s.push_back(
      m->MoreCoinsVisibleStateChanged.Subscribe([v](bool b) { v->MoreCoinsVisibleStateChangeHandler(b); }));
  s.push_back(
      m->MoreEnergyVisibleStateChanged.Subscribe([v](bool b) { v->MoreEnergyVisibleStateChangeHandler(b); }));
  s.push_back(
      m->SkipLevelVisibleStateChanged.Subscribe([v](bool b) { v->SkipLevelVisibleStateChangeHandler(b); }));
  s.push_back(
      m->OnViewDataChanged.Subscribe([v](const TickleEndGameViewData& d) { v->ViewDataChangeHandler(d); }));
  s.push_back(m->OnResultShown.Subscribe([v](EndGameResult e) { v->ResultShownHandler(e); }));
  s.push_back(m->OnLoseTextChanged.Subscribe([v](const std::string& key) { v->LoseTextChangeHandler(key); }));
  s.push_back(v->OnSkipClicked.Subscribe([m] { m->SkipGameClickHandler(); }));
  s.push_back(v->OnMoreEnergyClicked.Subscribe([m] { m->MoreEnergyClickHandler(); }));
  s.push_back(v->OnMoreCoinsClicked.Subscribe([m] { m->MoreCoinsClickHandler(); }));
  s.push_back(v->OnReplayLevelClicked.Subscribe([m] { m->ReplayLevel(); }));
  s.push_back(v->OnQuitLevelClicked.Subscribe([m] { m->QuitGame(); }));
}

// ---- installer ----

bool TickleEndGameWindowInstaller::CheckDependencies() {
  const auto& o = objects;
  // FirstMissing is true when an entry is absent, so the result is negated. The lose text and the
  // canvas groups are not part of this list; the animations installer's check covers them.
  return !kInstallerLog.FirstMissing("CheckDependencies",
                                     {{"moreCoinsButtonObject", o.moreCoinsButtonObject},
                                      {"moreEnergyButtonObject", o.moreEnergyButtonObject},
                                      {"skipLevelButtonObject", o.skipLevelButtonObject},
                                      {"skipButton", o.buttons.skipButton},
                                      {"moreEnergyButton", o.buttons.moreEnergyButton},
                                      {"moreCoinsButton", o.buttons.moreCoinsButton},
                                      {"replayButton", o.buttons.replayButton},
                                      {"quitButton", o.buttons.quitButton},
                                      {"coinsCountText", o.coinsCountText},
                                      {"pointsCountText", o.pointsCountText},
                                      {"energyCountText", o.energyCountText},
                                      {"firstStarImage", o.firstStarImage},
                                      {"secondStarImage", o.secondStarImage},
                                      {"thirdStarImage", o.thirdStarImage},
                                      {"ribbonImage", o.ribbonImage},
                                      {"multiplier", o.multiplier},
                                      {"winRibbon", o.winRibbon != nullptr}});
}

void TickleEndGameWindowInstaller::InstallBindings(engine::Container& c) {
  const auto& o = objects;
  // A balance signal nobody hears when the scene binds none ("PlaySound" it always binds, and
  // the animations installer looks that up as it stands when it runs).
  c.Bind<CustomSignal>()
      .WithId(std::string(CommonDefinitions::CustomSignalIDs::EnergyBalanceRecieved))
      .AsCached()
      .IfNotBound();
  c.Bind<engine::Text>().WithId(D::CoinsCountText).FromInstance(o.coinsCountText);
  c.Bind<engine::Text>().WithId(D::PointsCountText).FromInstance(o.pointsCountText);
  c.Bind<LocalizedText>().WithId(D::EnergyCountText).FromInstance(o.energyCountText);
  // The lose text is bound only if the rect exists and has a LocalizedText. Leaving the id unbound
  // matches the optional lookup in the view's Inject.
  if (auto* youLose = o.youLoseTextRect ? o.youLoseTextRect->gameObject().GetComponent<LocalizedText>() : nullptr)
    c.Bind<LocalizedText>().WithId(D::YouLoseText).FromInstance(youLose);
  c.Bind<engine::Image>().WithId(D::FirstStarImage).FromInstance(o.firstStarImage);
  c.Bind<engine::Image>().WithId(D::SecondStarImage).FromInstance(o.secondStarImage);
  c.Bind<engine::Image>().WithId(D::ThirdStarImage).FromInstance(o.thirdStarImage);
  // Binds the address of the member in `objects`, not of a temporary, so this installer must still
  // exist when the model's Inject reads it.
  c.Bind<std::shared_ptr<engine::Sprite>>().WithId(D::WinRibbon).FromInstance(&objects.winRibbon);
  // Built by hand because its arguments are scene objects, not bindings. The container therefore
  // receives a ready instance, and without the QueueForInject call below its texts, stars and
  // sound signal would stay unset.
  view_ = std::make_unique<TickleEndGameWindowView>(o.moreCoinsButtonObject, o.moreEnergyButtonObject,
                                                    o.skipLevelButtonObject, o.ribbonImage, o.multiplier,
                                                    o.buttons);
  view_->SetTouchGroups(o.winPresetCanvasGroup, o.losePresetCanvasGroup, o.undersideCanvasGroup);
  c.Bind<TickleEndGameWindowView>().FromInstance(view_.get());
  c.QueueForInject(*view_);
  c.Bind<TickleEndGameWindowModel>().AsSingle();
  // Nothing in the window asks for the controller, so NonLazy is what gets it created. Without it
  // the view and the model would exist but not be connected.
  c.Bind<TickleEndGameWindowController, ITickleEndGameWindow>()
      .To<TickleEndGameWindowController>()
      .AsSingle()
      .NonLazy();
}

// ---- animations installer ----

bool TickleEndGameWindowAnimationsInstaller::CheckDependencies() {
  const auto& o = objects;
  // These objects are dereferenced when the sequences are filled, frames after installation, so a
  // gap is caught here by name instead of failing inside a routine.
  if (kAnimationsLog.FirstMissing("CheckDependencies",
                                  {{"winEndGameWindowRect", o.winEndGameWindowRect},
                                   {"loseEndGameWindowRect", o.loseEndGameWindowRect},
                                   {"endGameWindowUndersideRect", o.endGameWindowUndersideRect},
                                   {"winEndGameWindowShadowRect", o.winEndGameWindowShadowRect},
                                   {"loseEndGameWindowShadowRect", o.loseEndGameWindowShadowRect},
                                   {"continueButtonFillRect", o.continueButtonFillRect},
                                   {"congradulationsTextRect", o.congratulationsTextRect},
                                   {"youLoseTextRect", o.youLoseTextRect},
                                   {"leftRibbonLineRect", o.leftRibbonLineRect},
                                   {"rightRibbonLineRect", o.rightRibbonLineRect},
                                   {"heartRect", o.heartRect},
                                   {"extraCoinsTextUnderlineRect", o.extraCoinsTextUnderlineRect},
                                   {"getEnergyTextUnderlineRect", o.getEnergyTextUnderlineRect},
                                   {"skipTextUnderlineRect", o.skipTextUnderlineRect},
                                   {"winPresetCanvasGroup", o.winPresetCanvasGroup},
                                   {"losePresetCanvasGroup", o.losePresetCanvasGroup},
                                   {"backgroundCanvasGroup", o.backgroundCanvasGroup},
                                   {"undersideCanvasGroup", o.undersideCanvasGroup},
                                   {"featherImage", o.featherImage},
                                   {"leftRibbonImage", o.leftRibbonImage},
                                   {"rightRibbonImage", o.rightRibbonImage},
                                   {"lightingImage", o.lightingImage},
                                   {"rightRibbonShadowImage", o.rightRibbonShadowImage},
                                   {"leftRibbonShadowImage", o.leftRibbonShadowImage}}))
    return false;
  // A list has no single pointer to test, so emptiness is checked separately. The win list is not
  // tested; if it is empty, the fade loop in FillWin adds nothing.
  if (o.losePresetAlphaGraphics.empty()) {
    kAnimationsLog.Error("CheckDependencies 'losePresetAlphaGraphics' is empty!");
    return false;
  }
  // The bonus stage's needs: coinsCountText is dereferenced during installation, coinsImage in
  // FillWin and badgeRect in FillBonus.
  return !kAnimationsLog.FirstMissing(
      "CheckDependencies",
      {{"coinsImage", o.coinsImage}, {"coinsCountText", o.coinsCountText}, {"badgeRect", o.badgeRect}});
}

void TickleEndGameWindowAnimationsInstaller::InstallBindings(engine::Container& c) {
  // The scene's signals may be installed after this window: both bind the one cached signal,
  // or the window's sounds went to nobody.
  c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
  sounds_.SetSignal(c.TryResolve<CustomSignal>("PlaySound"));
  win_ = std::make_unique<AnimationTweenSequence>();
  lose_ = std::make_unique<AnimationTweenSequence>();
  bonus_ = std::make_unique<AnimationTweenSequence>();
  // Both counters write to the same text, so they are meant to run one after the other. Their
  // numbers here are replaced before play: the model sets the first one's end value at the win and
  // both values of the second in WinEnded. They are shared pointers because the sequences hold
  // them as well.
  coins_ = std::make_shared<IncreaseNumbersTweenModel>(*objects.coinsCountText, 1, 0, 1.6f);
  coinsBonus_ = std::make_shared<IncreaseNumbersTweenModel>(*objects.coinsCountText, 0, 0, 1.6f);
  // The container receives raw pointers to objects this installer owns. They may be filled later,
  // but must not be recreated, or the model would play the old ones.
  c.Bind<AnimationTweenSequence>().WithId(A::ShowWinEndGameWindowTweener).FromInstance(win_.get());
  c.Bind<IncreaseNumbersTweenModel>().WithId(A::IncreaseCoinsTweenModel).FromInstance(coins_.get());
  c.Bind<AnimationTweenSequence>().WithId(A::ShowLoseEndGameWindowTweener).FromInstance(lose_.get());
  c.Bind<AnimationTweenSequence>().WithId(A::ShowWinEndGameWindowBonusTweener).FromInstance(bonus_.get());
  c.Bind<IncreaseNumbersTweenModel>().WithId(A::IncreaseCoinsBonusTweenModel).FromInstance(coinsBonus_.get());
  // The panels are read once the layout has settled.
  StartRoutine(Build(this, 3, &FillWin));
  StartRoutine(Build(this, 3, &FillLose));
  // One frame is enough here, as FillBonus measures no rectangle. The other two need settled sizes
  // and offsets, and until they have run their sequences are empty.
  StartRoutine(Build(this, 1, &FillBonus));
}

// The fill function is passed as a pointer so that one coroutine serves all three sequences. With
// frames = 3 it resumes after three NextFrame waits and then fills once. `self` is used after the
// waits, so the installer has to outlive them.
engine::Routine TickleEndGameWindowAnimationsInstaller::Build(
    TickleEndGameWindowAnimationsInstaller* self, int frames,
    void (*fill)(TickleEndGameWindowAnimationsInstaller&)) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  fill(*self);
}

namespace {
// Append opens a new group that follows the previous one; Join adds a tween to the group opened
// last. The order of the calls below therefore is the timeline, and moving a Join past an Append
// shifts it to another group.
constexpr auto kAppend = AnimationAddingType::Append;
constexpr auto kJoin = AnimationAddingType::Join;
constexpr engine::Vector3 kZero{0, 0, 0};
using engine::Ease;
using engine::Vector2;

std::shared_ptr<ITweenModel> Scale(engine::RectTransform& r, float s) {
  return end_window_tweens::ScaleIn(r, s);
}
using end_window_tweens::Fill;
using end_window_tweens::RollMin;
// The entrance both views share: the backdrop and the view fade in while the panel drops 1000
// units into place (one group), then the underside and the panel's shadow roll down under it
// while the underside fades in at once (the second group ends with that fade).
void AddEntrance(AnimationTweenSequence& s, const TickleEndGameWindowObjects& o, engine::CanvasGroup& preset,
                 engine::RectTransform& panel, engine::RectTransform& shadow, float undersideSeconds) {
  // The underside's height is used for the panel's shadow too, so both roll the same distance. It
  // is read once, now, so the layout must be final when this runs.
  const float undersideHeight = o.endGameWindowUndersideRect->rect().height;
  s.AddTweenModel(end_window_tweens::FadeIn(*o.backgroundCanvasGroup, 0.5f), kAppend);
  s.AddTweenModel(end_window_tweens::FadeIn(preset, 0.5f), kJoin);
  s.AddTweenModel(end_window_tweens::DropIn(panel), kJoin);
  s.AddTweenModel(RollMin(*o.endGameWindowUndersideRect, undersideHeight, undersideSeconds), kAppend);
  s.AddTweenModel(RollMin(shadow, undersideHeight, 0.5f), kJoin);
  s.AddTweenModel(end_window_tweens::FadeIn(*o.undersideCanvasGroup, 0.01f), kJoin);
}
}  // namespace

// Builds seven groups: two from the entrance, then title with ribbons and first star, second star,
// third star with feather and fades, the button fill with the lines, and last the coin count. The
// tweens for the stars are added whatever the score; StarsCountChangeHandler decides which images
// are enabled.
void TickleEndGameWindowAnimationsInstaller::FillWin(TickleEndGameWindowAnimationsInstaller& self) {
  auto& o = self.objects;
  AnimationTweenSequence& s = *self.win_;
  auto add = [&s](std::shared_ptr<ITweenModel> m, AnimationAddingType t) {
    s.AddTweenModel(std::move(m), t);
  };
  AddEntrance(s, o, *o.winPresetCanvasGroup, *o.winEndGameWindowRect, *o.winEndGameWindowShadowRect, 0.5f);

  add(self.sounds_.Sounding(Scale(*o.congratulationsTextRect, 1.f), "GameWinSound"), kAppend);
  for (engine::Image* ribbon :
       {o.leftRibbonImage, o.rightRibbonImage, o.leftRibbonShadowImage, o.rightRibbonShadowImage})
    add(Fill(*ribbon, 0.5f, 0.3f), kJoin);
  add(Scale(*o.firstStarRect, 0.5f), kJoin);

  add(Scale(*o.secondStarRect, 0.5f), kAppend);

  add(Scale(*o.thirdStarRect, 0.5f), kAppend);
  add(self.sounds_.Sounding(Fill(*o.featherImage, 1.f, 0.3f), "TicklePointsCounterSound"), kJoin);
  for (engine::Graphic* g : o.winPresetAlphaGraphics) add(end_window_tweens::FadeIn(*g), kJoin);

  // The tween's two values are the laid-out corner and the same corner lowered by the full height,
  // where the rect has no height left. With height 80 and offsetMax.y = -6 they are -6 and -86; x
  // stays the same. FillLose measures this same rect after an equal wait.
  const Vector2 fill = o.continueButtonFillRect->offsetMax();
  add(std::make_shared<OffsetMaxTweenModel>(*o.continueButtonFillRect, fill,
                                            Vector2{fill.x, fill.y - o.continueButtonFillRect->rect().height},
                                            0.5f),
      kAppend);
  // The flag says which edge moves: the left ribbon line uses its left edge (offsetMin), the other
  // two their right edge (offsetMax). The tween pairs the measured x with 0, where the edge lies
  // on its anchor; y is kept. A corner at (-120, 4) is paired with (0, 4).
  for (auto [rect, isMin] :
       {std::pair{o.extraCoinsTextUnderlineRect, false}, std::pair{o.leftRibbonLineRect, true},
        std::pair{o.rightRibbonLineRect, false}}) {
    if (isMin) {
      const Vector2 m = rect->offsetMin();
      add(std::make_shared<OffsetMinTweenModel>(*rect, Vector2{0, m.y}, m, 0.5f), kJoin);
    } else {
      const Vector2 m = rect->offsetMax();
      add(std::make_shared<OffsetMaxTweenModel>(*rect, Vector2{0, m.y}, m, 0.5f), kJoin);
    }
  }

  // This is the object the model reaches through its binding, so the end value it sets before Play
  // applies here although the sequence was filled long before. The image fill joined below uses
  // the same 1.6 as the counter's constructor; change both to keep them in step.
  add(self.sounds_.Sounding(self.coins_, "CoinsCounterSound"), kAppend);
  add(Fill(*o.coinsImage, 1.f, 1.6f), kJoin);
}

void TickleEndGameWindowAnimationsInstaller::FillLose(TickleEndGameWindowAnimationsInstaller& self) {
  auto& o = self.objects;
  AnimationTweenSequence& s = *self.lose_;
  auto add = [&s](std::shared_ptr<ITweenModel> m, AnimationAddingType t) {
    s.AddTweenModel(std::move(m), t);
  };
  AddEntrance(s, o, *o.losePresetCanvasGroup, *o.loseEndGameWindowRect, *o.loseEndGameWindowShadowRect, 0.3f);
  // Joined, not appended: the title and the heart scale in together with the underside. In the win
  // view the title opens a group of its own.
  add(self.sounds_.Sounding(Scale(*o.youLoseTextRect, 0.5f), "GameLoseSound"), kJoin);
  add(Scale(*o.heartRect, 0.5f), kJoin);

  const Vector2 fill = o.continueButtonFillRect->offsetMax();
  add(std::make_shared<OffsetMaxTweenModel>(*o.continueButtonFillRect, fill,
                                            Vector2{fill.x, fill.y - o.continueButtonFillRect->rect().height},
                                            0.5f),
      kAppend);
  for (engine::Graphic* g : o.losePresetAlphaGraphics) add(end_window_tweens::FadeIn(*g), kJoin);
  for (engine::RectTransform* underline : {o.getEnergyTextUnderlineRect, o.skipTextUnderlineRect}) {
    // Like the button fill, but sideways: the right edge is paired with a position one full width
    // to the left, where the line has no length. With offsetMax.x = -10 and width 200 the two
    // values are -10 and -210.
    const Vector2 m = underline->offsetMax();
    add(std::make_shared<OffsetMaxTweenModel>(*underline, m, Vector2{m.x - underline->rect().width, m.y},
                                              0.5f),
        kJoin);
  }
  add(Fill(*o.lightingImage, 1.f, 0.5f), kJoin);
}

// The badge and the second coin count form one group. WinEnded plays it after setting the
// counter's range, which works because coinsBonus_ is the same object the model holds.
void TickleEndGameWindowAnimationsInstaller::FillBonus(TickleEndGameWindowAnimationsInstaller& self) {
  auto& o = self.objects;
  self.bonus_->AddTweenModel(
      std::make_shared<ScaleTweenModel>(*o.badgeRect, engine::Vector3{1, 1, 1}, kZero, 0.7f, Ease::OutBack),
      kAppend);
  self.bonus_->AddTweenModel(self.coinsBonus_, kJoin);
}

}  // namespace tickle
