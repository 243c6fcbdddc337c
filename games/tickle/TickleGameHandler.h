#pragma once
// The tickle game's gestures: each recognised gesture is a hit (an icon of its kind inside a zone)
// or a miss, with its feedback; a hit flies a feather and scores when it lands, a miss spends an
// attempt. Play is over when every conveyor has run out or the last attempt is spent, once every
// feather has landed ("OnSequenceEnded").

#include <string>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "games/common/GameServices.h"
#include "games/tickle/FlyingFeathers.h"
#include "games/tickle/TickleConveyor.h"

namespace tickle {

class TickleGameVideoPlayer;

class IGameScoreCounter {
 public:
  virtual ~IGameScoreCounter() = default;
  virtual int GetRightActionsCount() const = 0;
  virtual int GetDoubleActionsCount() const = 0;
};

class TickleActionScoreService : public IGameScoreCounter, public engine::IInitializable {
 public:
  TickleActionScoreService(engine::CanvasGroup* group, engine::Text* text)
      : gameScoreCanvasGroup(group), gameScoreText(text) {}
  void Initialize() override { ShowScore(); }
  void RegisterRightAction();
  // A gesture that hit on both conveyors at once: two right actions and one double.
  void RegisterDoubleAction();
  void Disable();
  int GetRightActionsCount() const override { return rightActionsCount; }
  int GetDoubleActionsCount() const override { return doubleActionsCount; }

 private:
  void ShowScore();
  engine::Ref<engine::CanvasGroup> gameScoreCanvasGroup;
  engine::Ref<engine::Text> gameScoreText;
  int rightActionsCount = 0;
  int doubleActionsCount = 0;
};

class TickleGameHandler : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr const char* CorrectLocalizedKey = "correct";
  static constexpr const char* WrongLocalizedKey = "wrong";

  explicit TickleGameHandler(TickleGameMode mode) : tickleGameMode(mode) {}
  // Conveyors "FirstTickleActionConveyor" (and "SecondTickleActionConveyor" in Hard), the video
  // player, the recogniser's switch, the text, attempts, score, feathers, the signals, the
  // sprites and the image "DebugLastActionImage".
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  void TickleActionCompleted(TickleAction tickleAction);
  void FinalGame();
  bool IsActive() const { return isActive; }

 private:
  void FireSequenceEnded(SignalArgs payload);

  TickleGameMode tickleGameMode;
  bool isOneConveyorMovingEnded = false;
  bool isActive = false;
  bool endPending_ = false;
  TickleActionConveyorController* firstTickleActionConveyor = nullptr;
  TickleActionConveyorController* secondTickleActionConveyor = nullptr;
  TickleGameVideoPlayer* videoPlayer = nullptr;
  IActiveHandler* tickleActionRecognition = nullptr;
  GameTextController* gameTextController = nullptr;
  GameAttemptsService* gameAttempts = nullptr;
  TickleActionScoreService* tickleScore = nullptr;
  FlyingFeathersAnimator* flyingFeathersAnimator = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  CustomSignal* OnSequenceEnded = nullptr;
  CustomSignal* OnGameStarted = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  GamePrefabConfig* gameConfig = nullptr;
  engine::Image* lastActionImage = nullptr;
  TickleAction lastRecognizedAction = TickleAction::Unknown;
  engine::Subscription started_, ended_, firstEnded_, secondEnded_, animationsEnded_;
};

}  // namespace tickle
