/*
 * Takes a tickle game from loaded scene to shown result and builds the model of the level it
 * plays. The scene's loaded signal starts the countdown, its end starts play and the timer, and
 * the sequence signal ends play and sends the action counts to the backend. The backend's answer,
 * not the signal's payload, decides between win and loss: a loss goes straight to the end window,
 * a win first plays its clip. The started flag lets one end through per start, and the signature
 * made at the start is used again when the result is logged.
 */
#include "games/tickle/TickleGameFlow.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/TickleGameHandler.h"
#include "media/audio/SoundControllers.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {
constexpr Log kLog{"TickleGameFlowManager"};
constexpr Log kModelLog{"TickleGameModel"};
}  // namespace

// The mode picks which three table names are looked up. A missing table leaves its field at the
// default and clears isValid_, but construction carries on, so the caller has to check IsValid
// before using the model.
TickleGameModel::TickleGameModel(const GameConfigurationData& data, const LevelSetup& level,
                                 TickleGameMode mode) {
  const bool hard = mode == TickleGameMode::Hard;
  const std::string& countName =
      hard ? level.TickleHardActionsLengthSequenceName : level.TickleEasyActionsLengthSequenceName;
  const std::string& chanceName =
      hard ? level.TickleHardActionsChanceName : level.TickleEasyActionsChanceName;
  const std::string& attemptsName =
      hard ? level.TickleHardAttemptsCountName : level.TickleEasyAttemptsCountName;
  if (auto* c = data.FindActionCount(countName))
    TickleActionCount = *c;
  else
    isValid_ = false;
  if (auto* c = data.FindActionsChance(chanceName))
    TickleActionsChance = *c;
  else
    isValid_ = false;
  if (auto* c = data.FindAttemptCount(attemptsName))
    AttemptCount = *c;
  else
    isValid_ = false;
  if (!isValid_) kModelLog.Error("TickleGameModel failed, cuz a table the level names is missing!");
  // The mode changes the first conveyor's speed but not its area length. In easy mode the second
  // conveyor's values stay 0.
  FirstConveyorSpeed = static_cast<float>(hard ? level.Hard1Speed : level.EasySpeed);
  FirstActiveAreaLength = static_cast<float>(level.ConveyorWidthEasy);
  if (hard) {
    SecondConveyorSpeed = static_cast<float>(level.Hard2Speed);
    SecondActiveAreaLength = static_cast<float>(level.ConveyorWidthHard);
  }
}

void TickleGamePlayCounter::RegisterPlayedGame() {
  // A missing key reads as 0, so the first registered win stores 1.
  engine::PlayerPrefs::SetInt(Key, GetPlayedGamesCount() + 1);
}
int TickleGamePlayCounter::GetPlayedGamesCount() { return engine::PlayerPrefs::GetInt(Key, 0); }

void TickleGameFlowManager::Inject(const engine::Resolver& r) {
  GameManager::Inject(r);
  r.Required(gameScoreCounter, analyticsLogger, startGameCounter, playfabManager, videoPlayer);
  // These may stay null, which is why their uses below are guarded, while the required ones are
  // used unchecked.
  r.Optional(loginSceneLoadingManager, itemsSoundController, endGameController, popupManager,
             circleWaitController, musicController, tickleGameSkipController);
  // The installer binds both signals.
  OnSequenceEnded = r.Resolve<CustomSignal>("OnSequenceEnded");
  onSceneModulesLoadedSignal = r.Resolve<CustomSignal>("SceneModulesLoaded");
}

// Must run after Inject, since both signals are dereferenced here without a check.
void TickleGameFlowManager::Initialize() {
  timer = std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>());
  loaded_ = onSceneModulesLoadedSignal->Subscribe(
      CustomDelegate::Of(this, &TickleGameFlowManager::OnGameModulesLoaded));
  // The signal's arguments are dropped on purpose of the flow: whatever reason ended the sequence,
  // EndGame asks the backend for the result.
  ended_ = OnSequenceEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { EndGame(); }));
}

void TickleGameFlowManager::OnGameModulesLoaded(const SignalArgs&) {
  startGameCounter->StartCounter(Bind(this, &TickleGameFlowManager::StartGame));
}

void TickleGameFlowManager::StartGame() {
  // A countdown that ends after the player left starts nothing.
  if (IsGameLeft()) return;
  kLog.Message("StartGame game isStarted!");
  // Opens the gate that EndGame checks; an end signal that comes before this is ignored.
  SetIsGameStarted(true);
  // The signature ends in "_H" for hard mode and "_E" otherwise. It is kept so that the start and
  // the result are logged under the same name.
  levelSignature = SceneSignature::ToString() + "_" + std::string(EnumName(GameMode::Tickle)) + "_" +
                   (SceneSignature::TickleGameMode() == TickleGameMode::Hard ? "H" : "E");
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = GAME_TIME;
  timer->StartTimerWithoutDisplay(config);
  analyticsLogger->LogLevelStart(levelSignature);
}

void TickleGameFlowManager::EndGame() {
  // A game left (its restart already started the next one) sends no result: its end would be
  // taken for the next game's.
  if (!IsGameStarted() || IsGameLeft()) return;
  // Cleared before the request goes out, so a second end signal returns at the check above and the
  // counts are sent once.
  SetIsGameStarted(false);
  CalculateGameEndResult();
}

int TickleGameFlowManager::TimeSpent() const {
  // Any fraction of the remaining time is cut before the subtraction, which rounds the time spent
  // up: 3590 seconds left give 10, and 3589.4 would give 11. Without a timer the result is 0.
  return GAME_TIME - static_cast<int>(timer ? timer->GetRemainingTimeWithoutDisplay() : GAME_TIME);
}

void TickleGameFlowManager::CalculateGameEndResult() {
  if (circleWaitController)
    circleWaitController->StartWaiting("TickleGameFlowManager::CalculateGameEndResult");
  playfabManager->EndTickleGame(
      gameScoreCounter->GetRightActionsCount(), gameScoreCounter->GetDoubleActionsCount(),
      Bind(this, &TickleGameFlowManager::OnEndSuccess), Bind(this, &TickleGameFlowManager::OnEndError));
}

void TickleGameFlowManager::OnEndSuccess(const TickleEndGameModel& result) {
  if (circleWaitController)
    circleWaitController->StopWaiting("TickleGameFlowManager::CalculateGameEndResult::Handler");
  TickleEndGameWindowConfig config;
  // Stars alone decide: 0 stars is a loss, 1 or more a win.
  config.EndGameResult = result.starsCount < 1 ? EndGameResult::Lose : EndGameResult::Win;
  config.CoinsCount = result.coinsCount;
  config.PointsCount = result.pointsCount;
  config.EnergyCount = result.energyCount;
  config.StarsCount = result.starsCount;
  config.SkipPrice = result.skipPrice;
  // A replay plays as this game did: with the flag it was started with, whatever the record says.
  config.IsLevelExplored = isLevelExplored_;
  config.IsLevelCompleted = result.isLevelCompleted;
  // Stored per episode, so a first win in episode 3 sets the two keys that end in "Episode3". This
  // happens before the result is shown.
  if (result.isFirstWin) {
    const std::string episode = std::to_string(SceneSignature::EpisodeNumber());
    engine::PlayerPrefs::SetInt("NewTickleVideoAvailableTemplateForEpisode" + episode, 1);
    engine::PlayerPrefs::SetInt("NewTickleVideoInCollectionAvailableForEpisode" + episode, 1);
  }
  EndGameResultHandler(config);
}

// No end window opens on this path; the popup takes its place, and submitting it leads to the
// login scene.
void TickleGameFlowManager::OnEndError(const PlayfabCommunicationError& error) {
  kLog.Warning("EndGame error: {0} {1}", error.errorCode, error.errorMessageKey);
  if (circleWaitController)
    circleWaitController->StopWaiting("TickleGameFlowManager::CalculateGameEndResult::Error");
  if (!popupManager) return;
  PopupInfoConfig popup;
  // One error code gets a message key of its own, the others show the key the error carries.
  popup.PopupLocalizedMessageArgs = LocalizedMessage{
      error.errorCode == PlayfabCommunicationErrorCode::TooMuchRightActions ? std::string(TooMuchActionsKey)
                                                                            : error.errorMessageKey};
  // Captures the loader's pointer rather than this manager, and does nothing on submit when no
  // loader was bound.
  popup.OnSubmit = [login = loginSceneLoadingManager] {
    if (login) login->LoadLoginScene();
  };
  popupManager->ShowPopupInfo(std::move(popup));
}

void TickleGameFlowManager::EndGameResultHandler(const TickleEndGameWindowConfig& config) {
  if (gameLogo) gameLogo->SetEnabled(false);
  // Read before the win clip is prepared, so the clip's length is not counted as playing time.
  const float timeSpent = static_cast<float>(TimeSpent());
  if (config.IsLevelCompleted)
    analyticsLogger->LogLevelComplete(levelSignature, timeSpent);
  else
    analyticsLogger->LogFail(levelSignature, timeSpent);
  if (musicController) musicController->StopBackgroundMusic();
  if (config.EndGameResult == EndGameResult::Lose) {
    ShowResult(config);
    return;
  }
  // Reached by wins alone, because a loss has returned above.
  TickleGamePlayCounter::RegisterPlayedGame();
  // The win runs in steps: prepare the clip, then play the item sound together with it, then show
  // the window. Both callbacks hold their own copy of the config, because the reference passed in
  // may be gone by the time they run.
  videoPlayer->PrepareWinVideo(Bind(this, [config](TickleGameFlowManager* self) {
    if (self->itemsSoundController) self->itemsSoundController->PlayItemSound();
    self->videoPlayer->PlayWinVideo(Bind(self,
                                         [config](TickleGameFlowManager* me) {
                                           // The skip button belongs to the clip, so it is
                                           // disabled before the end window appears.
                                           if (me->tickleGameSkipController)
                                             me->tickleGameSkipController->DisableSkipButton();
                                           me->ShowResult(config);
                                         }),
                                    1);
  }));
}

void TickleGameFlowManager::ShowResult(TickleEndGameWindowConfig config) {
  // With no end window bound, the result is dropped here without a message.
  if (endGameController) endGameController->OnEndGameEventHandler(config);
}

}  // namespace tickle
