/*
 * Runs the window that closes an explore game, with one entrance for a win and another for a loss.
 * The model takes the game's result, fires events and plays the matching tween sequence; the
 * controller carries those events to the view and the view's clicks back to the model. One
 * installer creates the view and binds all three, the other binds the two sequences. The sequences
 * are bound empty and filled some frames later, so the model can hold them before the panels have
 * been measured.
 */
#include "games/explore/ExploreEndGameWindow.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "games/explore/ExploreSkipAndSecondChance.h"
#include "online/ads/AdsManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"ExploreEndGameWindowModel"};
constexpr Log kInstallerLog{"ExploreEndGameWindowInstaller"};
constexpr Log kAnimationsLog{"ExploreEndGameWindowAnimationsInstaller"};
using A = ExploreGameDefinitions::AnimationsNames;

// Logs the first reference missing as "CheckDependencies '<name>' is null!".
bool FirstMissing(const Log& log, std::initializer_list<Log::Dependency> dependencies) {
  // The search stops at the first gap, so a scene with several missing references reports one at a
  // time. True means that something is missing, the opposite of what CheckDependencies returns.
  for (const auto& d : dependencies)
    if (!d.present) {
      log.Error("CheckDependencies '{0}' is null!", d.name);
      return true;
    }
  return false;
}
}  // namespace

// ---- view ----

ExploreEndGameWindowView::ExploreEndGameWindowView(
    engine::GameObject* easyButtonObject, engine::GameObject* orTextObject,
    engine::GameObject* hardButtonObject, engine::GameObject* adButtonObj,
    engine::GameObject* skipExploreButtonObj, engine::GameObject* replayButtonObj,
    engine::RectTransform* continueButtonTextRect, engine::Image* exploredItemImage, const Buttons& buttons)
    : easyButtonObject(easyButtonObject),
      orTextObject(orTextObject),
      hardButtonObject(hardButtonObject),
      adButtonObj(adButtonObj),
      skipExploreButtonObj(skipExploreButtonObj),
      replayButtonObj(replayButtonObj),
      continueButtonTextRect(continueButtonTextRect),
      exploredItemImage(exploredItemImage) {
  // Each button is tied to an event of the view. The controller joins those events to the model,
  // so the view needs no knowledge of it.
  ConnectClicks(*this, playSoundSignal,
                {{buttons.skipButton, &OnSkipClicked},
                 {buttons.secondChanceButton, &OnSecondChanceClicked},
                 {buttons.startEasyButton, &OnStartEasyClicked},
                 {buttons.startHardButton, &OnStartHardClicked},
                 {buttons.replayButton, &OnReplayLevelClicked},
                 {buttons.quitButton, &OnQuitGameClicked}});
}

void ExploreEndGameWindowView::Inject(const engine::Resolver& r) {
  // Every scene with the window binds it.
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
}

void ExploreEndGameWindowView::ItemSpriteChangeHandler(const std::shared_ptr<engine::Sprite>& sprite) {
  if (exploredItemImage) exploredItemImage->SetSprite(sprite);
}

// The easy mode is offered in either case. The "or" text shares the hard button's flag, so it
// never stands there with only one choice beside it.
void ExploreEndGameWindowView::TickleModesAvailable(bool hardModeAvailable) {
  EndWindowSetActive(easyButtonObject, true);
  EndWindowSetActive(orTextObject, hardModeAvailable);
  EndWindowSetActive(hardButtonObject, hardModeAvailable);
}

void ExploreEndGameWindowView::ReplayButtonStateChangeHandler(bool state) {
  EndWindowSetActive(replayButtonObj, state);
  // Without the replay button the continue caption may start at the left edge of its parent, so
  // its left offset becomes 0. The bottom offset is kept.
  if (!state && continueButtonTextRect)
    continueButtonTextRect->SetOffsetMin({0, continueButtonTextRect->offsetMin().y});
}

// ---- model ----

void ExploreEndGameWindowModel::Inject(const engine::Resolver& r) {
  // Only the scene service is required. The optional ones may be null, and each place that uses
  // them tests for that first.
  r.Required(gameSceneManagmentService);
  r.Optional(adsManager, exploreGameSkipManager, exploreGameSecondChanceManager, itemsConfig);
  // The ids must match those under which the animations installer binds its sequences. Whether
  // both were found is tested when a game ends.
  showWinEndGameWindowTweener = r.Resolve<AnimationTweenSequence>(A::ShowWinEndGameWindowTweener);
  showLoseEndGameWindowTweener = r.Resolve<AnimationTweenSequence>(A::ShowLoseEndGameWindowTweener);
}

void ExploreEndGameWindowModel::SetExploredItemSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  // An unchanged sprite fires no event; that includes a null sprite while none has been set.
  if (sprite == exploredItemSprite) return;
  exploredItemSprite = sprite;
  OnItemSpriteChanged.Fire(exploredItemSprite);
}

void ExploreEndGameWindowModel::OnEndGameEventHandler(const ExploreEndGameWindowConfig& config) {
  // The config is kept because the buttons are pressed later: the start, replay and skip handlers
  // read IsLevelExplored and SkipPrice from it.
  endGameWindowConfig = config;
  // Both sequences are needed, whatever the result. The return comes before the first event, so
  // the view is not left half switched to a result it cannot show.
  if (!showWinEndGameWindowTweener || !showLoseEndGameWindowTweener) {
    kModelLog.Error("OnEndGameEventHandler failed, cuz the window's animations are not bound!");
    return;
  }
  // This reaches the view's touch groups before the entrance starts, and tells them which of the
  // two presets is in use.
  OnResultShown.Fire(config.IsLevelExplored);
  if (config.IsLevelExplored) {
    OnReplayButtonStateChanged.Fire(false);
    // The hard mode needs at least one star from the easy one: with 0 stars only easy is offered,
    // with 1 or more both are.
    OnTickleModesAvailable.Fire(config.EasyStarsCount > 0);
    if (itemsConfig)
      SetExploredItemSprite(
          itemsConfig->GetItemSprite(static_cast<TickleItem>(SceneSignature::TickleItemIndex())));
    AnimationTweenSequence* win = showWinEndGameWindowTweener;
    // The handler is set before Play, so an end that comes at once is not missed. It captures the
    // sequence so that AnimationEnded knows which one to clear.
    win->OnAnimationEnd =
        Bind(this, [win](ExploreEndGameWindowModel* self) { self->AnimationEnded(win, false); });
    win->Play(false);
  } else {
    AnimationTweenSequence* lose = showLoseEndGameWindowTweener;
    // The true here is what separates a loss from a win at the end of the entrance: only a loss
    // goes on to decide about the ad buttons.
    lose->OnAnimationEnd =
        Bind(this, [lose](ExploreEndGameWindowModel* self) { self->AnimationEnded(lose, true); });
    lose->Play(false);
  }
}

// Both entrances end here. After a loss the ad event is fired in either case, with false when
// there is no ads manager or no ad is ready, so the buttons are also told to hide. After a win it
// is not fired.
void ExploreEndGameWindowModel::AnimationEnded(AnimationTweenSequence* sequence, bool offerSecondChance) {
  // The handler serves one showing; the next end of a game sets a new one.
  sequence->OnAnimationEnd = nullptr;
  isAnimationEnded = true;
  // The second chance needs a rewarded ad to be loaded.
  if (offerSecondChance) AdButtonsVisibleStateChanged.Fire(adsManager && adsManager->GetIsSomeAdReady());
}

void ExploreEndGameWindowModel::StartTickleGame(TickleGameMode mode) {
  if (!Answers()) return;
  // The flag goes up before the call and the callback lowers it. Set after the call, it would
  // overwrite a callback that came at once and stay up.
  isBusy = true;
  gameSceneManagmentService->StartTickleGame(
      mode, endGameWindowConfig.IsLevelExplored, {},
      Bind(this, [](ExploreEndGameWindowModel* self) { self->isBusy = false; }));
}

void ExploreEndGameWindowModel::ReplayLevel() {
  if (!Answers()) return;
  // As in StartTickleGame, the flag has to be up before the service can call back.
  isBusy = true;
  gameSceneManagmentService->ReplayLevel(
      endGameWindowConfig.IsLevelExplored, {},
      Bind(this, [](ExploreEndGameWindowModel* self) { self->isBusy = false; }));
}

void ExploreEndGameWindowModel::QuitGame() {
  if (!Answers()) return;
  // No callback is passed here, so nothing in this method lowers the flag again.
  isBusy = true;
  gameSceneManagmentService->QuitGame();
}

void ExploreEndGameWindowModel::SkipGameClickHandler() {
  if (!Answers()) return;
  if (kModelLog.Missing("SkipGameClickHandler", {{"exploreGameSkipManager", exploreGameSkipManager}})) return;
  // The price comes from the config of the game that just ended. The lose entrance is reset in the
  // callback, not at the click, so the window stays as it is until the skip manager answers.
  exploreGameSkipManager->SkipGame(endGameWindowConfig.SkipPrice,
                                   Bind(this, [](ExploreEndGameWindowModel* self) {
                                     self->showLoseEndGameWindowTweener->ResetTweenModels();
                                   }));
}

void ExploreEndGameWindowModel::SecondChanceClickHandler() {
  // Without an ads manager the click does nothing and is not logged.
  if (!Answers() || !adsManager) return;
  // The click only asks for the ad. The second chance itself is given in SecondChanceRewarded,
  // when the ads manager calls back.
  adsManager->ShowAdWithoutReward(Bind(this, &ExploreEndGameWindowModel::SecondChanceRewarded));
}

void ExploreEndGameWindowModel::SecondChanceRewarded() {
  // The window is put away before the game goes on: the ad buttons are hidden, the lose entrance
  // goes back to its start, and the touch groups are told to hide. Only then is the second chance
  // started, so the game does not resume beneath a window that still takes touches.
  AdButtonsVisibleStateChanged.Fire(false);
  showLoseEndGameWindowTweener->ResetTweenModels();
  OnWindowHidden.Fire();
  if (exploreGameSecondChanceManager)
    exploreGameSecondChanceManager->StartSecondChance();
  else
    kModelLog.Error("SecondChanceRewarded failed, cuz 'exploreGameSecondChanceManager' is null!");
}

// ---- controller ----

void ExploreEndGameWindowController::Inject(const engine::Resolver& r) { r.Required(view, model); }

// This is the only link between view and model. Events sent before it has run reach nobody, so it
// must come before the first end of a game. The lambdas capture the two plain pointers and not the
// controller, so view and model must both live as long as the subscriptions do.
void ExploreEndGameWindowController::Initialize() {
  ExploreEndGameWindowView* v = view;
  ExploreEndGameWindowModel* m = model;
  auto& s = subscriptions_;
  s.push_back(m->OnItemSpriteChanged.Subscribe(
      [v](const std::shared_ptr<engine::Sprite>& sprite) { v->ItemSpriteChangeHandler(sprite); }));
  s.push_back(m->OnReplayButtonStateChanged.Subscribe([v](bool b) { v->ReplayButtonStateChangeHandler(b); }));
  s.push_back(m->OnTickleModesAvailable.Subscribe([v](bool b) { v->TickleModesAvailable(b); }));
  s.push_back(
      m->AdButtonsVisibleStateChanged.Subscribe([v](bool b) { v->AdButtonsVisibleStateChangeHandler(b); }));
  s.push_back(m->SkipExploreVisibleStateChanged.Subscribe(
      [v](bool b) { v->SkipExploreVisibleStateChangeHandler(b); }));
  // The result and the hiding go straight to the view's touch groups; the other model events go
  // through a handler of the view.
  s.push_back(m->OnResultShown.Subscribe([v](bool win) { v->TouchGroups().Show(win); }));
  s.push_back(m->OnWindowHidden.Subscribe([v] { v->TouchGroups().Hide(); }));
  s.push_back(v->OnSkipClicked.Subscribe([m] { m->SkipGameClickHandler(); }));
  s.push_back(v->OnSecondChanceClicked.Subscribe([m] { m->SecondChanceClickHandler(); }));
  s.push_back(v->OnStartEasyClicked.Subscribe([m] { m->StartEasyGameHandler(); }));
  s.push_back(v->OnStartHardClicked.Subscribe([m] { m->StartHardGameHandler(); }));
  s.push_back(v->OnReplayLevelClicked.Subscribe([m] { m->ReplayLevel(); }));
  s.push_back(v->OnQuitGameClicked.Subscribe([m] { m->QuitGame(); }));
}

// ---- installer ----

bool ExploreEndGameWindowInstaller::CheckDependencies() {
  const auto& o = objects;
  const auto& b = o.buttons;
  // The quoted names serve only the log and need not match the fields: a missing adButtonObj is
  // reported as "adButtonsObj".
  return !FirstMissing(kInstallerLog, {{"easyButtonObject", o.easyButtonObject},
                                       {"orTextObject", o.orTextObject},
                                       {"hardButtonObject", o.hardButtonObject},
                                       {"adButtonsObj", o.adButtonObj},
                                       {"skipExploreButtonObj", o.skipExploreButtonObj},
                                       {"skipButton", b.skipButton},
                                       {"secondChanceButton", b.secondChanceButton},
                                       {"startEasyButton", b.startEasyButton},
                                       {"startHardButton", b.startHardButton},
                                       {"replayButton", b.replayButton},
                                       {"quitButton", b.quitButton},
                                       {"replayButtonObj", o.replayButtonObj},
                                       {"continueButtonTextRect", o.continueButtonTextRect},
                                       {"exploredItemImage", o.exploredItemImage}});
}

void ExploreEndGameWindowInstaller::InstallBindings(engine::Container& c) {
  // A missing transfer is only warned about, and the window is bound all the same.
  if (!engine::FindObjectOfType<ExploreGameModelTransfer>())
    kInstallerLog.Warning("BindEndGameWindowMVC no carried explore game model was found in the scene");
  const auto& o = objects;
  // The installer owns the view and the container gets a plain pointer, so the installer has to
  // outlive every use of the binding.
  view_ = std::make_unique<ExploreEndGameWindowView>(
      o.easyButtonObject, o.orTextObject, o.hardButtonObject, o.adButtonObj, o.skipExploreButtonObj,
      o.replayButtonObj, o.continueButtonTextRect, o.exploredItemImage, o.buttons);
  // The groups are set before the view is bound, so they are in place by the time the controller
  // can ask to show a result.
  view_->TouchGroups().SetGroups(o.winPresetCanvasGroup, o.losePresetCanvasGroup, o.undersideCanvasGroup);
  c.Bind<ExploreEndGameWindowView>().FromInstance(view_.get());
  // The view is made here and not by the container, so it has to be queued for its Inject to run.
  c.QueueForInject(*view_);
  c.Bind<ExploreEndGameWindowModel>().AsSingle();
  // NonLazy has the controller created even if nobody asks for it; without it the view and the
  // model could stay unconnected.
  c.Bind<ExploreEndGameWindowController, IExploreEndGameWindow>()
      .To<ExploreEndGameWindowController>()
      .AsSingle()
      .NonLazy();
}

// ---- animations installer ----

bool ExploreEndGameWindowAnimationsInstaller::CheckDependencies() {
  const auto& o = objects;
  // Some references are left out because the window works without them: youFailTextRect,
  // itemCircleRect, magnifierRect and the easy and hard underlines. The fill code tests each of
  // these for null and skips its tween. Everything listed here is used without a further test.
  if (FirstMissing(kAnimationsLog, {{"winEndGameWindowRect", o.winEndGameWindowRect},
                                    {"loseEndGameWindowRect", o.loseEndGameWindowRect},
                                    {"endGameWindowUndersideRect", o.endGameWindowUndersideRect},
                                    {"winEndGameWindowShadowRect", o.winEndGameWindowShadowRect},
                                    {"loseEndGameWindowShadowRect", o.loseEndGameWindowShadowRect},
                                    {"continueButtonFillRect", o.continueButtonFillRect},
                                    {"congradulationsTextRect", o.congratulationsTextRect},
                                    {"getEnergyTextUnderlineRect", o.getEnergyTextUnderlineRect},
                                    {"skipTextUnderlineRect", o.skipTextUnderlineRect},
                                    {"winPresetCanvasGroup", o.winPresetCanvasGroup},
                                    {"losePresetCanvasGroup", o.losePresetCanvasGroup},
                                    {"backgroundCanvasGroup", o.backgroundCanvasGroup},
                                    {"undersideCanvasGroup", o.undersideCanvasGroup},
                                    {"lightingImage", o.lightingImage},
                                    {"winPresetAlphaGraphics", o.hasWinPresetAlphaGraphics}}))
    return false;
  // The lose list must hold something, while an empty win list is allowed for: FillWin then lets
  // its underlines join the group before.
  if (o.losePresetAlphaGraphics.empty()) {
    kAnimationsLog.Error("CheckDependencies 'losePresetAlphaGraphics' is empty!");
    return false;
  }
  return true;
}

void ExploreEndGameWindowAnimationsInstaller::InstallBindings(engine::Container& c) {
  // The scene's signals may be installed after this window: both bind the one cached signal,
  // or the window's sounds went to nobody.
  c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
  // Resolved after the binding above, so a signal is there to be found whichever installer runs
  // first.
  sounds_.SetSignal(c.TryResolve<CustomSignal>("PlaySound"));
  // The sequences are created empty and bound at once, because the model resolves them when it is
  // injected. The routines below later fill these same objects, so the model's pointers stay good.
  win_ = std::make_unique<AnimationTweenSequence>();
  lose_ = std::make_unique<AnimationTweenSequence>();
  c.Bind<AnimationTweenSequence>().WithId(A::ShowWinEndGameWindowTweener).FromInstance(win_.get());
  c.Bind<AnimationTweenSequence>().WithId(A::ShowLoseEndGameWindowTweener).FromInstance(lose_.get());
  StartRoutine(Build(this, &FillWin));
  StartRoutine(Build(this, &FillLose));
}

engine::Routine ExploreEndGameWindowAnimationsInstaller::Build(
    ExploreEndGameWindowAnimationsInstaller* self, void (*fill)(ExploreEndGameWindowAnimationsInstaller&)) {
  // The panels are read once the layout has settled.
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
  // This runs once for each sequence. The fill functions only add tweens, so a second run would
  // put the entrance in twice.
  fill(*self);
}

namespace {
constexpr auto kAppend = AnimationAddingType::Append;
constexpr auto kJoin = AnimationAddingType::Join;
namespace T = end_window_tweens;

// Both entrances open alike: the backdrop and the view fade in, then the panel drops into place
// on its own; the third group brings the title (with its sound), the underside and the panel's
// picture in, and ends with the shadow rolling down under the panel.
void AddEntrance(AnimationTweenSequence& s, EndWindowSounds& sounds, const ExploreEndGameWindowObjects& o,
                 engine::CanvasGroup& preset, engine::RectTransform& panel, engine::RectTransform& shadow,
                 engine::RectTransform* title, const char* titleSound, engine::RectTransform* picture,
                 float undersideSeconds) {
  // The height is read here and becomes the distance for both rolls below, which is why the fill
  // has to wait for the layout. Read too early, it could be the height of a panel not yet laid
  // out.
  const float undersideHeight = o.endGameWindowUndersideRect->rect().height;
  // An appended tween waits for the group before it and starts a new one; a joined tween runs
  // along with the group last begun. The backdrop and the preset therefore fade together, and the
  // drop waits for them.
  s.AddTweenModel(T::FadeIn(*o.backgroundCanvasGroup, 0.5f), kAppend);
  s.AddTweenModel(T::FadeIn(preset, 0.5f), kJoin);
  s.AddTweenModel(T::DropIn(panel), kAppend);
  // Title and picture may be null, so it is not known in advance which tween opens the third
  // group. The first one added is appended and the rest join it: without a title, the underside's
  // fade opens the group.
  auto third = kAppend;
  auto add = [&](std::shared_ptr<ITweenModel> model) {
    s.AddTweenModel(std::move(model), third);
    third = kJoin;
  };
  // The sound belongs to the title's tween, so a window without a title has no entrance sound
  // either.
  if (title) add(sounds.Sounding(T::ScaleIn(*title, 1.f), titleSound));
  add(T::FadeIn(*o.undersideCanvasGroup, 0.01f));
  if (picture) add(T::ScaleIn(*picture, 1.f));
  // The underside and the shadow roll over the same height but not always in the same time: on a
  // win 0.3 against 0.5 seconds, so the shadow finishes 0.2 seconds later. On a loss both take
  // 0.5.
  add(T::RollMin(*o.endGameWindowUndersideRect, undersideHeight, undersideSeconds));
  add(T::RollMin(shadow, undersideHeight, 0.5f));
}
}  // namespace

void ExploreEndGameWindowAnimationsInstaller::FillWin(ExploreEndGameWindowAnimationsInstaller& self) {
  auto& o = self.objects;
  AnimationTweenSequence& s = *self.win_;
  // The references are used without a test here; CheckDependencies has covered all of them but
  // itemCircleRect, which may be null.
  AddEntrance(s, self.sounds_, o, *o.winPresetCanvasGroup, *o.winEndGameWindowRect,
              *o.winEndGameWindowShadowRect, o.congratulationsTextRect, "GameWinSound", o.itemCircleRect,
              0.3f);
  // Without graphics to fade in, the underlines end the third group.
  bool first = true;
  for (engine::Graphic* g : o.winPresetAlphaGraphics) {
    // The first graphic opens the fourth group and the others join it, so three graphics are added
    // as append, join, join and fade in together.
    s.AddTweenModel(T::FadeIn(*g), first ? kAppend : kJoin);
    first = false;
  }
  for (engine::RectTransform* underline : {o.easyTextUnderlineRect, o.hardTextUnderlineRect})
    if (underline) s.AddTweenModel(T::GrowRight(*underline, 0.5f), kJoin);
}

void ExploreEndGameWindowAnimationsInstaller::FillLose(ExploreEndGameWindowAnimationsInstaller& self) {
  auto& o = self.objects;
  AnimationTweenSequence& s = *self.lose_;
  AddEntrance(s, self.sounds_, o, *o.losePresetCanvasGroup, *o.loseEndGameWindowRect,
              *o.loseEndGameWindowShadowRect, o.youFailTextRect, "GameLoseSound", o.magnifierRect, 0.5f);
  // The lighting opens the fourth group here, so the graphics after it can all join without the
  // first-one test that FillWin needs.
  s.AddTweenModel(T::Fill(*o.lightingImage, 1.f, 0.5f), kAppend);
  for (engine::Graphic* g : o.losePresetAlphaGraphics) s.AddTweenModel(T::FadeIn(*g), kJoin);
  // The offset found in the layout is the end of the tween, so it has to be read before the tween
  // first moves the rectangle.
  const engine::Vector2 fill = o.continueButtonFillRect->offsetMax();
  // Only y changes: a laid out offset of (0, 80) would run from (0, 0) to (0, 80) in half a
  // second. This opens the last group, so the button fills once the graphics have faded in.
  s.AddTweenModel(std::make_shared<OffsetMaxTweenModel>(*o.continueButtonFillRect, engine::Vector2{fill.x, 0},
                                                        fill, 0.5f),
                  kAppend);
  // Both underlines join the button's fill and take the same half second, so all three end
  // together.
  s.AddTweenModel(T::GrowRight(*o.getEnergyTextUnderlineRect, 0.5f), kJoin);
  s.AddTweenModel(T::GrowRight(*o.skipTextUnderlineRect, 0.5f), kJoin);
}

}  // namespace tickle
