/*
 * Carries an explore game from the loaded scene to its end window. Two objects share the work and
 * meet through signals: the flow manager owns the start, the clock and the result, while the
 * handler judges gestures between "OnGameStarted" and "OnGameEnded". The handler closes a row by
 * raising "OnSequenceEnded" with Win or Lose, which the manager turns into analytics and a backend
 * call. The backend's reply, not the local result, fills the end window. Both objects need
 * `Inject` before `Initialize`, since the latter subscribes to signals the former resolves.
 */
#include "games/explore/ExploreGameFlow.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "games/common/GameEndErrors.h"
#include "games/common/GameVideoPlayer.h"
#include "games/explore/ExploreSequence.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"ExploreGameFlowManager"};
constexpr Log kModelLog{"ExploreGameModel"};
}  // namespace

ExploreGameModel::ExploreGameModel(const GameConfigurationData& configurationData, const LevelSetup& level) {
  // Inside a constructor a virtual call runs this class's own version, so an override in a derived
  // class is not reached from here.
  SetupGameParameters(configurationData, level);
}

void ExploreGameModel::SetupGameParameters(const GameConfigurationData& data, const LevelSetup& level) {
  // Each lookup gives null when the level's name has no table. The tables that are found are still
  // copied, so an invalid model can be partly filled: check `IsValid` before using its values.
  const auto* count = data.FindActionCount(level.ExploreActionsLengthSequenceName);
  const auto* chance = data.FindActionsChance(level.ExploreActionsChanceName);
  const auto* attempts = data.FindAttemptCount(level.ExploreAttemptsCountName);
  if (count) TickleActionCount = *count;
  if (chance) TickleActionsChance = *chance;
  if (attempts) AttemptCount = *attempts;
  if (!count || !chance || !attempts) {
    isValid_ = false;
    kModelLog.Error("SetupGameParameters failed, cuz a table the level names is missing!");
  } else if (TickleActionCount.Count < 1) {
    // A row without cards has no preview to finish: the game could never start.
    isValid_ = false;
    kModelLog.Error("SetupGameParameters failed, cuz the card count of '{0}' is below 1!",
                    TickleActionCount.SequenceName);
  }
}

void ExploreGameFlowManager::Inject(const engine::Resolver& r) {
  GameManager::Inject(r);
  r.Required(analyticsLogger, startGameCounter, playfabManager, exploreSiquenceController);
  // These may stay null. `endGameController` is tested before use; the other two go to the error
  // popup helper as they are.
  r.Optional(loginSceneLoadingManager, endGameController, popupManager);
  // The installer binds both signals.
  OnSequenceEnded = r.Resolve<CustomSignal>("OnSequenceEnded");
  onSceneModulesLoadedSignal = r.Resolve<CustomSignal>("SceneModulesLoaded");
}

void ExploreGameFlowManager::Initialize() {
  timer = std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>());
  loaded_ = onSceneModulesLoadedSignal->Subscribe(
      CustomDelegate::Of(this, &ExploreGameFlowManager::OnGameModulesLoaded));
  ended_ = OnSequenceEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs& a) {
    // A signal without a readable result in its first argument counts as a loss.
    const EndGameResult* result = a.Get<EndGameResult>(0);
    EndGame(result ? *result : EndGameResult::Lose);
  }));
}

void ExploreGameFlowManager::OnGameModulesLoaded(const SignalArgs&) {
  // The steps are chained by callbacks: the preview begins when the countdown reports its end, and
  // `StartGame` is handed on to run after the preview.
  startGameCounter->StartCounter(Bind(this, [](ExploreGameFlowManager* self) {
    self->exploreSiquenceController->ShowAllTickleSequence(Bind(self, &ExploreGameFlowManager::StartGame));
  }));
}

void ExploreGameFlowManager::StartGame() {
  // A countdown that ends after the player left starts nothing.
  if (IsGameLeft()) return;
  kLog.Message("StartGame game isStarted!");
  // Until this flag is set, `EndGame` drops every result.
  SetIsGameStarted(true);
  // Kept in a member so that the complete or fail event carries the same signature as the start
  // event.
  levelSignature = SceneSignature::ToString() + "_" + std::string(EnumName(GameMode::Explore));
  // No end callback is set: this timer only serves as a clock, read when the game ends.
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = GAME_TIME;
  timer->StartTimerWithoutDisplay(config);
  analyticsLogger->LogLevelStart(levelSignature);
}

void ExploreGameFlowManager::EndGame(EndGameResult endGameType) {
  // A game left (its restart already started the next one) sends no result.
  if (!IsGameStarted() || IsGameLeft()) return;
  // Cleared before the outcome is sent, so a second result stops at the check above.
  SetIsGameStarted(false);
  OnEndGameEventHandler(endGameType == EndGameResult::Win);
}

void ExploreGameFlowManager::OnEndGameEventHandler(bool isGameWon) {
  // Time played is the full span minus what remains, in whole seconds: with 3555 left, 3600 - 3555
  // gives 45.
  const float timeSpent =
      static_cast<float>(GAME_TIME - static_cast<int>(timer->GetRemainingTimeWithoutDisplay()));
  // Logged before the backend is asked, so analytics has the outcome even if that call fails.
  if (isGameWon)
    analyticsLogger->LogLevelComplete(levelSignature, timeSpent);
  else
    analyticsLogger->LogFail(levelSignature, timeSpent);
  playfabManager->EndExploreGame(isGameWon, Bind(this, &ExploreGameFlowManager::OnEndSuccess),
                                 Bind(this, &ExploreGameFlowManager::OnEndError));
}

// `IsLevelExplored` comes from the backend's reply, so the window follows its verdict even if the
// local result differed. The logo is switched off whether or not a window is bound.
void ExploreGameFlowManager::OnEndSuccess(const ExploreEndGameModel& result) {
  if (gameLogo) gameLogo->SetEnabled(false);
  ExploreEndGameWindowConfig config;
  config.IsLevelExplored = result.wasGameExplored;
  config.SkipPrice = result.skipPrice;
  config.EasyStarsCount = result.easyStarsCount;
  if (endGameController) endGameController->ShowEndGameWindow(config);
}

// The game is already marked as ended here and no end window opens; the popup is the only thing
// shown.
void ExploreGameFlowManager::OnEndError(const PlayfabCommunicationError& error) {
  kLog.Warning("OnEndGameEventHandler error: {0} {1}", error.errorCode, error.errorMessageKey);
  ShowGameEndErrorPopup(popupManager, loginSceneLoadingManager, error);
}

// Either callback may be empty; both are tested before each call.
ExploreGameHandler::ExploreGameHandler(std::function<void()> correct, std::function<void()> incorrect)
    : timer(std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>())),
      OnTickleActionCorrect(std::move(correct)),
      OnTickleActionIncorrect(std::move(incorrect)) {}

void ExploreGameHandler::Inject(const engine::Resolver& r) {
  // The game's installer binds all of these (the player and the sprites unless the scene does).
  r.Required(exploreSiquenceController, gameTextController, gameAttempts, videoPlayer, gameConfig);
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
  OnSequenceEnded = r.Resolve<CustomSignal>("OnSequenceEnded");
  OnGameStarted = r.Resolve<CustomSignal>("OnGameStarted");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");
  lastActionImage = r.Resolve<engine::Image>("LastActionImage");
}

void ExploreGameHandler::Initialize() {
  // `isActive` and the attempts service switch together, so gestures are judged only while
  // attempts are enabled.
  started_ = OnGameStarted->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
    isActive = true;
    gameAttempts->Enable();
  }));
  ended_ = OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
    isActive = false;
    gameAttempts->Disable();
  }));
}

void ExploreGameHandler::DisplayRecognizedAction(TickleAction tickleAction) {
  // A repeated gesture leaves the image alone. `lastRecognizedAction` starts as `Unknown`, so an
  // `Unknown` gesture arriving first changes nothing either.
  if (tickleAction == lastRecognizedAction) return;
  lastRecognizedAction = tickleAction;
  // An action without a sprite keeps the previous picture, though it is still remembered as the
  // last one.
  if (const auto& sprite = gameConfig->GetDebugSpriteByAction(tickleAction))
    lastActionImage->SetSprite(sprite);
}

void ExploreGameHandler::OnCalmDelayEnded() {
  // The delay can run out after play has ended; the videos are then left as they are.
  if (!isActive) return;
  videoPlayer->PlayBackgroundCalmVideo();
  videoPlayer->PlayFaceCalmVideo();
}

// A right gesture shows the reaction, then checks whether the row is finished; a wrong one returns
// to calm at once, costs an attempt, then checks whether any are left. Either check can raise
// "OnSequenceEnded", always as the last step, after the sound, text and callbacks.
void ExploreGameHandler::TickleActionCompleted(TickleAction tickleAction) {
  if (!isActive) return;
  DisplayRecognizedAction(tickleAction);
  if (exploreSiquenceController->IsTickleActionCorrect(tickleAction)) {
    videoPlayer->PlayBackgroundReactionVideo(false);
    videoPlayer->PlayFaceReactionVideo();
    // A newer right gesture restarts the delay.
    timer->StopTimerWithoutDisplay();
    TimerWithoutDisplayConfig config;
    config.MasterMonoBehaviour = this;
    // With a delay of 3 s, right gestures at 0 s and 2 s bring the calm videos back at 5 s, not at
    // 3 s.
    config.Seconds = calmVideoDelay;
    config.OnTimerEndEvent = Bind(this, &ExploreGameHandler::OnCalmDelayEnded);
    timer->StartTimerWithoutDisplay(config);
    gameTextController->SetGameText(CorrectLocalizedKey);
    gameTextController->SetTextColor(engine::Color::yellow());
    playSoundSignal->Invoke({std::string("GameCorrectSound")});
    if (OnTickleActionCorrect) OnTickleActionCorrect();
    if (exploreSiquenceController->IsTickleSequenceEnded())
      OnSequenceEnded->Invoke({SignalValue(EndGameResult::Win)});
    return;
  }
  videoPlayer->PlayBackgroundCalmVideo();
  videoPlayer->PlayFaceCalmVideo();
  gameTextController->SetGameText(WrongLocalizedKey);
  gameTextController->SetTextColor({1, 0, 0, 1});
  playSoundSignal->Invoke({std::string("GameWrongSound")});
  if (OnTickleActionIncorrect) OnTickleActionIncorrect();
  gameTextController->ShakeText();
  // The attempt is spent before the check below, so the gesture that uses up the last one also
  // ends the game.
  gameAttempts->ReduceAttemts();
  if (!gameAttempts->CanGetMoreAttempts()) OnSequenceEnded->Invoke({SignalValue(EndGameResult::Lose)});
}

}  // namespace tickle
