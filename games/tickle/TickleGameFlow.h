#pragma once
// A tickle game from the countdown to its result: the level's model, the flow manager that starts
// play, ends it once, sends the counts to the backend and turns the answer into a win (with the
// item sound and the win clip) or a loss, and the count of won games.

#include <functional>
#include <memory>
#include <string>

#include "core/records/StartGameConfig.h"
#include "core/timers/TextTimers.h"
#include "delivery/config/GameConfigurationData.h"
#include "engine/base/Event.h"
#include "engine/ui/Image.h"
#include "games/common/GameServices.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class IGameScoreCounter;
class IAnalyticsLogger;
class PlayfabManager;
class PopupManager;
class CircleWaitController;
class MusicController;
class ItemsSoundController;
class LoginSceneLoadingManager;
class TickleGameVideoPlayer;
class TickleGameVideoSkipController;

class TickleGameModel : public AbstractGameModel {
 public:
  // The level's tables by name (the first entry of a name); `IsValid` is false when one is missing.
  TickleGameModel(const GameConfigurationData& configurationData, const LevelSetup& level,
                  TickleGameMode tickleGameMode);
  bool IsValid() const { return isValid_; }

  float FirstConveyorSpeed = 0;
  float FirstActiveAreaLength = 0;
  float SecondConveyorSpeed = 0;
  float SecondActiveAreaLength = 0;

 private:
  bool isValid_ = true;
};

// What the end window shows.
struct TickleEndGameWindowConfig {
  ::tickle::EndGameResult EndGameResult = EndGameResult::Lose;
  int CoinsCount = 0;
  int PointsCount = 0;
  int EnergyCount = 0;
  int StarsCount = 0;
  int SkipPrice = 0;
  bool IsLevelExplored = false;
  bool IsLevelCompleted = false;
};

// The end window's entry, as the flow manager sees it.
class ITickleEndGameWindow {
 public:
  virtual ~ITickleEndGameWindow() = default;
  virtual void OnEndGameEventHandler(const TickleEndGameWindowConfig& config) = 0;
};

struct TickleGamePlayCounter {
  static constexpr const char* Key = "PlayedTickleGamesCount";
  static void RegisterPlayedGame();
  static int GetPlayedGamesCount();
};

class TickleGameFlowManager : public GameManager, public engine::IInitializable {
 public:
  static constexpr const char* TooMuchActionsKey = "TooMuchActionsKey";
  static constexpr int GAME_TIME = 3600;

  // `isLevelExplored`: the flag the game was started with; its end window hands it on to a replay.
  TickleGameFlowManager(engine::Image* gameLogo, bool isLevelExplored)
      : gameLogo(gameLogo), isLevelExplored_(isLevelExplored) {}
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  void OnGameModulesLoaded(const SignalArgs&);
  void StartGame();
  void EndGame();
  void CalculateGameEndResult();
  void EndGameResultHandler(const TickleEndGameWindowConfig& config);
  const std::string& LevelSignature() const { return levelSignature; }
  // Whole seconds since play started, the second under way included.
  int TimeSpent() const;

 private:
  void OnEndSuccess(const TickleEndGameModel& result);
  void OnEndError(const PlayfabCommunicationError& error);
  void ShowResult(TickleEndGameWindowConfig config);

  std::unique_ptr<TimerFacade> timer;
  std::string levelSignature;
  engine::Ref<engine::Image> gameLogo;
  bool isLevelExplored_ = false;
  IGameScoreCounter* gameScoreCounter = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  ItemsSoundController* itemsSoundController = nullptr;
  StartGameTimer* startGameCounter = nullptr;
  ITickleEndGameWindow* endGameController = nullptr;
  PlayfabManager* playfabManager = nullptr;
  PopupManager* popupManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  TickleGameVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  TickleGameVideoSkipController* tickleGameSkipController = nullptr;
  CustomSignal* OnSequenceEnded = nullptr;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  engine::Subscription loaded_, ended_;
};

}  // namespace tickle
