#pragma once
// An explore game from the countdown to its result: the level's model (card count, gesture
// chances, attempts), the flow manager that previews the row once, starts play, ends it once and
// sends the outcome to the backend, and the handler that judges each recognised gesture against
// the current card.

#include <functional>
#include <memory>
#include <string>

#include "core/timers/TextTimers.h"
#include "delivery/config/GameConfigurationData.h"
#include "engine/ui/Image.h"
#include "games/common/GameServices.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class IAnalyticsLogger;
class PlayfabManager;
class PopupManager;
class LoginSceneLoadingManager;
class GameVideoPlayer;
class ExploreSequenceController;

class ExploreGameModel : public AbstractGameModel {
 public:
  // The level's three tables by exact name, the first of each; `IsValid` is false (logged) when
  // one is missing or the row would have no card.
  ExploreGameModel(const GameConfigurationData& configurationData, const LevelSetup& level);
  virtual ~ExploreGameModel() = default;
  bool IsValid() const { return isValid_; }

 protected:
  virtual void SetupGameParameters(const GameConfigurationData& configurationData, const LevelSetup& level);

 private:
  bool isValid_ = true;
};

// What the explore end window shows.
struct ExploreEndGameWindowConfig {
  int SkipPrice = 0;
  int EasyStarsCount = 0;
  bool IsLevelExplored = false;
  bool IsLevelCompleted = false;
};

// The end window's entry, as the explore game sees it.
class IExploreEndGameWindow {
 public:
  virtual ~IExploreEndGameWindow() = default;
  virtual void ShowEndGameWindow(const ExploreEndGameWindowConfig& config) = 0;
};

class ExploreGameFlowManager : public GameManager, public engine::IInitializable {
 public:
  static constexpr const char* TooMuchActionsKey = "TooMuchActionsKey";
  static constexpr int GAME_TIME = 3600;

  explicit ExploreGameFlowManager(engine::Image* gameLogo) : gameLogo(gameLogo) {}
  // Analytics, the countdown, the backend client and the row (required); the login-scene loader,
  // the end window and the popups when bound; "OnSequenceEnded", "SceneModulesLoaded".
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  // Starts the countdown; the preview (first time only) and play follow it.
  void OnGameModulesLoaded(const SignalArgs& = SignalArgs::None());
  void StartGame();
  // Ignored unless play runs; ends it at once and sends the outcome once.
  void EndGame(EndGameResult endGameType);
  void OnEndGameEventHandler(bool isGameWon);
  const std::string& LevelSignature() const { return levelSignature; }

 private:
  void OnEndSuccess(const ExploreEndGameModel& result);
  void OnEndError(const PlayfabCommunicationError& error);

  std::unique_ptr<TimerFacade> timer;
  std::string levelSignature;
  engine::Ref<engine::Image> gameLogo;
  IAnalyticsLogger* analyticsLogger = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  ExploreSequenceController* exploreSiquenceController = nullptr;
  IExploreEndGameWindow* endGameController = nullptr;
  StartGameTimer* startGameCounter = nullptr;
  PlayfabManager* playfabManager = nullptr;
  PopupManager* popupManager = nullptr;
  CustomSignal* OnSequenceEnded = nullptr;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  engine::Subscription loaded_, ended_;
};

class ExploreGameHandler : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr const char* CorrectLocalizedKey = "correct";
  static constexpr const char* WrongLocalizedKey = "wrong";
  static constexpr int calmVideoDelay = 3;

  ExploreGameHandler(std::function<void()> OnTickleActionCorrect,
                     std::function<void()> OnTickleActionIncorrect);
  // The row, the text, the attempts, "PlaySound" and the play signals (required); the video
  // player, the sprites and the image "LastActionImage" when bound.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  // Judged only while play runs.
  void TickleActionCompleted(TickleAction tickleAction);
  void DisplayRecognizedAction(TickleAction tickleAction);
  bool IsActive() const { return isActive; }

 private:
  void OnCalmDelayEnded();

  std::unique_ptr<TimerFacade> timer;
  bool isActive = false;
  std::function<void()> OnTickleActionCorrect, OnTickleActionIncorrect;
  ExploreSequenceController* exploreSiquenceController = nullptr;
  GameTextController* gameTextController = nullptr;
  GameAttemptsService* gameAttempts = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  GamePrefabConfig* gameConfig = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  CustomSignal* OnSequenceEnded = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  CustomSignal* OnGameStarted = nullptr;
  engine::Image* lastActionImage = nullptr;
  TickleAction lastRecognizedAction = TickleAction::Unknown;
  engine::Subscription started_, ended_;
};

}  // namespace tickle
