/*
 * Runs the pause of a game scene. Buttons call the view, which switches its window and fires
 * events; the controller passes these to the model, which sets the time scales, holds gestures,
 * announces the pause and starts a restart, tutorial or quit. The model's isInteractable is the
 * lock they share: it shuts once the scene is about to be left and opens again if that falls
 * through. The installer builds and binds these parts, makes the sound toggles and starts a
 * routine that sends the opening touches. CheckDependencies must succeed first, since the bindings
 * use its references untested.
 */
#include "games/common/GamePauseWindow.h"

#include <limits>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "media/audio/StoredSoundSwitches.h"
#include "media/states/VideoStateMachine.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "ui/input/CustomButton.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"
#include "ui/localization/LocalizedText.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"GamePauseModel"};
constexpr Log kInstallerLog{"GamePauseInstaller"};
}  // namespace

// ---- view ----

void GamePauseView::Inject(const engine::Resolver& r) {
  r.Optional(playSoundSignal, "PlaySound");
}

void GamePauseView::SetButtonImage(bool enabled) {
  if (settingsButtonImg) settingsButtonImg->SetEnabled(enabled);
}

void GamePauseView::SetActiveSettings(bool state) {
  if (playSoundSignal) playSoundSignal->Invoke({std::string("DefaultClickSound")});
  if (auto* group = settingsCanvasGroup.Get()) {
    group->SetAlpha(state ? 1.f : 0.f);
    // Over whatever went to the top since it was built (a tutorial's arrow does); hidden, it
    // takes no touches from what it is now over.
    group->SetBlocksRaycasts(state);
    if (state) group->gameObject().SetAsLastSibling();
  }
  SetButtonImage(!state);
  // Fired last, so the window and the button's image already show the new state when the model
  // stops or restarts time.
  OnGamePaused.Fire(state);
}

void GamePauseView::ShowSettings() { SetButtonImage(true); }

void GamePauseView::HideSettings() {
  if (settingsCanvasGroup) settingsCanvasGroup->SetAlpha(0);
  SetButtonImage(false);
}

// ---- model ----

void GamePauseModel::Inject(const engine::Resolver& r) {
  r.Required(gameQuitController);
  r.Optional(analyticsLogger, tutorialStarterController, eventLogger, gestureRecognition_);
  onGamePause = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::OnGamePause);
}

void GamePauseModel::Initialize() {
  levelSignature = SceneSignature::ToString() + "_" + std::string(EnumName(SceneSignature::GameMode()));
  // Only a tickle level gets a difficulty ending, _H for hard and _E for anything else; an explore
  // level's signature ends with its mode name.
  if (SceneSignature::GameMode() == GameMode::Tickle)
    levelSignature += SceneSignature::TickleGameMode() == TickleGameMode::Hard ? "_H" : "_E";
}

void GamePauseModel::SetTimeScale(float scale) {
  // The engine and the tweens each have a scale of their own; they are set only together here, so
  // that neither runs on while the other stands.
  engine::SetTimeScale(scale);
  engine::Tweens().SetTimeScale(scale);
}

void GamePauseModel::HoldGestures(bool paused) {
  // Noted even when no recogniser is bound, because OnGameEnded decides by this flag.
  isPaused_ = paused;
  if (TickleActionRecognition* recogniser = gestureRecognition_.Get()) recogniser->Hold(paused);
}

void GamePauseModel::OnGamePaused(bool isPaused) {
  // Once a restart, tutorial or quit is under way, a pause change is dropped whole: time, gestures
  // and the signal stay as they are.
  if (!isInteractable) return;
  SetTimeScale(isPaused ? 0.f : 1.f);
  HoldGestures(isPaused);
  if (onGamePause) onGamePause->Invoke({isPaused});
}

void GamePauseModel::OnGameEnded() {
  // A game that ends unpaused keeps its time scale. The lock is not asked here, so a pause is
  // lifted even while a restart waits for its answer.
  if (!isPaused_) return;
  SetTimeScale(1);
  HoldGestures(false);
}

void GamePauseModel::OnGameRestart() {
  if (!isInteractable) return;
  // Shut before the request, so a second press does nothing. Of the two callbacks below, the first
  // logs the restart and lets time run but leaves the lock shut; the second only opens it again,
  // with time left as it was.
  isInteractable = false;
  // The restarted level keeps its explored flag, so its gesture icons show as they did.
  gameQuitController->ReplayLevel(isLevelExplored_,
                                  Bind(this,
                                       [](GamePauseModel* self) {
                                         if (self->analyticsLogger)
                                           self->analyticsLogger->LogRestart(self->levelSignature);
                                         SetTimeScale(1);
                                       }),
                                  Bind(this, [](GamePauseModel* self) { self->isInteractable = true; }));
}

void GamePauseModel::QuitLevelHandler() {
  if (!isInteractable) return;
  isInteractable = false;
  // The scales belong to the engine and not to this scene, so a 0 left behind could hold up
  // whatever is loaded next.
  SetTimeScale(1);
  gameQuitController->QuitGame();
}

void GamePauseModel::OnStartGameTutorial() {
  // Comes before the lock is touched, so the window stays usable when there is no repeater.
  if (!tutorialStarterController) {
    kModelLog.Error("OnStartGameTutorial failed, cuz 'tutorialStarterController' is null!");
    return;
  }
  if (!isInteractable) return;
  isInteractable = false;
  // Only the time scales change here; isPaused_ and the gesture hold stay, which is why a declined
  // tutorial has just the scale to put back.
  SetTimeScale(1);
  // Any mode but Tickle counts as explore, in the logged name and in the tutorial asked for.
  const bool tickleGame = SceneSignature::GameMode() == GameMode::Tickle;
  if (eventLogger) eventLogger->TutorialRepeat(tickleGame ? "tickle" : "explore");
  // A declined tutorial leaves the window usable, still paused as it was.
  tutorialStarterController->RepeatTutorial(tickleGame ? GameMode::Tickle : GameMode::Explore,
                                            Bind(this, [](GamePauseModel* self) {
                                              self->isInteractable = true;
                                              SetTimeScale(0);
                                            }));
}

// ---- controller ----

void GamePauseController::Inject(const engine::Resolver& r) {
  r.Required(view, model);
  r.Optional(OnGameEndedSignal, CommonDefinitions::CustomSignalIDs::OnGameEnded);
}

void GamePauseController::Initialize() {
  // With either one absent nothing is subscribed, and the buttons then change the view without any
  // effect on the game.
  if (!view || !model) return;
  GamePauseModel* m = model;
  subscriptions_.push_back(view->OnGamePaused.Subscribe([m](bool paused) { m->OnGamePaused(paused); }));
  subscriptions_.push_back(view->OnGameTutorialClicked.Subscribe([m] { m->OnStartGameTutorial(); }));
  subscriptions_.push_back(view->OnGameRestartClicked.Subscribe([m] { m->OnGameRestart(); }));
  subscriptions_.push_back(view->OnGameQuitClicked.Subscribe([m] { m->QuitLevelHandler(); }));
  if (OnGameEndedSignal)
    subscriptions_.push_back(
        OnGameEndedSignal->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
          // HideSettings does not fire the view's OnGamePaused, so the model has to be told
          // separately to lift the pause.
          HideSettings();
          model->OnGameEnded();
        })));
}

void GamePauseController::ShowSettings() {
  if (view) view->ShowSettings();
}
void GamePauseController::HideSettings() {
  if (view) view->HideSettings();
}

// ---- installer ----

bool GamePauseInstaller::CheckDependencies() {
  if (kInstallerLog.MissingLine(pauseCanvasGroup, "CheckDependencies 'pauseCanvasGroup' is null!"))
    return false;
  if (kInstallerLog.MissingLine(resumeButton, "CheckDependencies 'resumeButton' is null!")) return false;
  // A missing tutorial or restart button is only worth a warning, as `listen` in BindGamePauseMVC
  // passes over it.
  if (!tutorialButton) kInstallerLog.Warning("CheckDependencies 'tutorialButton' is null!");
  if (!restartButton) kInstallerLog.Warning("CheckDependencies 'restartButton' is null!");
  if (kInstallerLog.MissingLine(quitButton, "CheckDependencies 'quitButton' is null!")) return false;
  // The pause button may be absent, but one that is there must carry an image, which the view
  // switches off while the window is open.
  if (pauseButton) {
    pauseButtonImg = pauseButton->gameObject().GetComponent<engine::Image>();
    if (kInstallerLog.MissingLine(pauseButtonImg, "CheckDependencies 'pauseButtonImg' is null!"))
      return false;
  }
  if (kInstallerLog.MissingLine(controller, "CheckDependencies 'controller' is null!")) return false;
  return !kInstallerLog.MissingLine(toggleButtonsContent,
                                    "CheckDependencies 'toggleButtonsContent' is null!");
}

void GamePauseInstaller::InstallBindings(engine::Container& c) {
  // Kept for the routine, which looks up its services several frames after this method has
  // returned.
  container_ = &c;
  BindGamePauseMVC(c);
  BindPauseWindowToggles();
  StartRoutine(CreateFakeExclusiveTouchArea(this));
}

void GamePauseInstaller::BindGamePauseMVC(engine::Container& c) {
  view_ = std::make_unique<GamePauseView>(pauseCanvasGroup.Get(), pauseButtonImg);
  // The container gets a bare pointer; view_ keeps the ownership, so the installer has to outlive
  // the use of the binding.
  c.Bind<GamePauseView>().FromInstance(view_.get());
  // The view was made here and not by the container, so its injection is queued by hand;
  // playSoundSignal is null until it has run.
  c.QueueForInject(*view_);
  // The text is optional, and any mode but Explore gets the tickle wording.
  if (tutorialLocalizedText)
    tutorialLocalizedText->UpdateText(std::string(
        SceneSignature::GameMode() == GameMode::Explore ? exploreTutorialKey : tickleTutorialKey));
  GamePauseView* view = view_.get();
  auto listen = [](const engine::Ref<CustomButton>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
  };
  listen(resumeButton, Bind(view, [](GamePauseView* v) { v->SetActiveSettings(false); }));
  listen(quitButton, Bind(view, &GamePauseView::QuitLevel));
  listen(pauseButton, Bind(view, [](GamePauseView* v) { v->SetActiveSettings(true); }));
  listen(restartButton, Bind(view, &GamePauseView::RestartLevel));
  listen(tutorialButton, Bind(view, &GamePauseView::StartTutorial));
  // Made by a function because the constructor needs the explored flag. The flag is copied at this
  // point, so isLevelExplored has to be set before InstallBindings.
  c.Bind<GamePauseModel>()
      .FromMethod([explored = isLevelExplored](const engine::Resolver&) {
        return std::make_unique<GamePauseModel>(explored);
      })
      .AsSingle();
  c.Bind<GamePauseController>().FromInstance(controller.Get()).NonLazy();
  c.QueueForInject(*controller);
  // The switches are copied now, so they too must be assigned before InstallBindings. An empty one
  // is allowed: Raise tests it before the call.
  controller->OnChangeMusicState = musicSwitch;
  controller->OnChangeVideoSoundState = videoSoundSwitch;
  controller->OnChangeInterfaceSoundState = interfaceSoundSwitch;
  controller->OnChangeItemsSoundState = itemsSoundSwitch;
}

void GamePauseInstaller::BindPauseWindowToggles() {
  engine::GameObject& content = toggleButtonsContent->gameObject();
  for (std::size_t i = 0; i < content.childCount(); ++i) {
    engine::GameObject* child = content.GetChild(i);
    auto* toggleView = child->GetComponent<ToggleView>();
    // Children without a ToggleView are passed over, so ToggleModels can be shorter than the child
    // list.
    if (!toggleView) continue;
    // Here a toggle never stored counts as off.
    const std::string& name = child->name();
    // The child's object name is the key of its stored state, here and in the model, so renaming
    // the object in the scene cuts it off from what was stored.
    const bool startState = StoredSoundSwitchState(name, MissingSoundSwitch::Off);
    toggleModels_.push_back(std::make_unique<ToggleModel>(name));
    // The controller holds a bare pointer to its model. The vector stores unique_ptrs, so the
    // model stays in place when toggleModels_ grows.
    toggleControllers_.push_back(
        std::make_unique<ToggleController>(toggleView, toggleModels_.back().get(), startState));
  }
}

// Waits until the videos are loaded and both buttons have a real rectangle, then sends one touch
// at the pause button and, a frame later, one at the resume button. It uses `self` after every
// wait, so the installer has to live until the routine is done.
engine::Routine GamePauseInstaller::CreateFakeExclusiveTouchArea(GamePauseInstaller* self) {
  if (!self->pauseButton) co_return;
  co_await engine::NextFrame();
  if (self->faceVideoStateController)
    co_await engine::WaitUntil([self] {
      return self->faceVideoStateController->GetLoadProgress() >= 1.f &&
             (!self->gameVideoStateController || self->gameVideoStateController->GetLoadProgress() >= 1.f);
    });
  co_await engine::NextFrame();
  // Touch areas compute their rectangles a frame after they start: press only what is placed.
  co_await engine::WaitUntil([self] {
    auto placed = [](const engine::Ref<CustomButton>& b) {
      // A missing button counts as placed, so the wait cannot hang on it; the test after the wait
      // then ends the routine.
      if (!b) return true;
      const ExclusiveTouchAreaMargins& m = b->GetExclusiveTouchAreaMargins();
      // Margins that are all 0 fail, as 0 is not greater than 0, and the wait goes on; left 900,
      // right 1000, bottom 400 and top 500 pass.
      return m.RightMargin > m.LeftMargin && m.TopMargin > m.BottomMargin;
    };
    return placed(self->pauseButton) && placed(self->resumeButton);
  });
  auto* resolution = self->container_->TryResolve<GameResolutionManager>();
  auto* fitter = self->container_->TryResolve<WorkspaceFitter>();
  auto* router = self->container_->TryResolve<InputTouchesHandler>();
  // The buttons are tested again because either may have gone during the waits.
  if (!resolution || !fitter || !router || !self->pauseButton || !self->resumeButton) {
    kInstallerLog.Error("CreateFakeExclusiveTouchArea failed, cuz the touch services are not bound!");
    co_return;
  }
  auto touchAt = [&](engine::Vector2 workspace, int finger) {
    engine::Touch t;
    t.fingerId = finger;
    // The workspace point becomes a canvas coordinate and is then divided by the scale: a
    // coordinate of (300, 600) with a modifier of 1.5 gives a touch at (200, 400).
    t.position = fitter->WorkspacePositionToCanvasCoord(workspace) / resolution->ScaleModifier();
    t.rawPosition = t.position;
    t.phase = engine::TouchPhase::Began;
    return t;
  };
  const ExclusiveTouchAreaMargins pause = self->pauseButton->GetExclusiveTouchAreaMargins();
  // Drawn from nearly the whole int range, so a clash with the id of a real finger is unlikely.
  const int finger =
      engine::Engine::Get().Random().Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  // The touch takes the same way as a player's, so subscribers of OnGamePause must be ready for a
  // true and then a false at the start of a scene.
  router->HandleTouches({touchAt({pause.RightMargin, pause.TopMargin}, finger)});
  router->CheckTouches();
  co_await engine::NextFrame();
  // Read only now, after the frame that follows the pause touch, and not together with the pause
  // button's margins.
  const ExclusiveTouchAreaMargins resume = self->resumeButton->GetExclusiveTouchAreaMargins();
  // One unit in from the upper right corner: a right margin of 1000 and a top margin of 500 are
  // touched at (999, 499).
  router->HandleTouches({touchAt({resume.RightMargin - 1, resume.TopMargin - 1}, 100)});
}

}  // namespace tickle
