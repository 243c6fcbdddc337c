#pragma once
// The small services every mini-game scene shares: the game-state holder that announces the start
// and the end of play, the attempts counter, the countdown before play, the feedback word with its
// shake, the base record of a level, the gesture sprites and icon templates, and the (empty)
// leaderboard entry points. They live as long as their scene's container.

#include <functional>
#include <memory>
#include <string>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "core/timers/TextTimers.h"
#include "delivery/config/GameConfigurationData.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "games/common/GameSceneLoading.h"

namespace tickle {

class LocalizedText;

class GameManager : public engine::Object, public engine::IInjectable, public ILeavableGame {
 public:
  // Signals "OnGameStarted" and "OnGameEnded" (the game's installer binds them).
  void Inject(const engine::Resolver& r) override;

  bool IsGameStarted() const { return _isGameStarted; }
  // Only a change is stored and announced: true fires "OnGameStarted", false "OnGameEnded". A
  // missing signal is skipped (its binding was logged when it was looked up).
  void SetIsGameStarted(bool value);

  // From now on the flow neither starts nor ends play (nor asks the backend for a result).
  void LeaveGame() override { isGameLeft_ = true; }
  bool IsGameLeft() const { return isGameLeft_; }

 protected:
  CustomSignal* OnGameStarted = nullptr;
  CustomSignal* OnGameEnded = nullptr;

 private:
  bool _isGameStarted = false;
  bool isGameLeft_ = false;
};

class GameAttemptsService {
 public:
  GameAttemptsService(const AttemptCount& attemptCount, engine::Text* attemptsText,
                      engine::CanvasGroup* attemptsCanvasGroup);
  // Unbounded: callers reduce only while CanGetMoreAttempts() holds.
  void IncreaseAttemts();
  void ReduceAttemts();
  void Enable();
  void Disable();
  bool CanGetMoreAttempts() const { return attempts > 0; }
  int Attempts() const { return attempts; }

 private:
  void ShowAttempts();
  engine::Ref<engine::CanvasGroup> attemptsCanvasGroup;
  engine::Ref<engine::Text> attemptsText;
  int attempts = 0;
};

// The 5-second countdown before play: "5" .. "1" once a second, then the start action and "Go!"
// for one more second. Scaled time, so a pause holds it.
class StartGameTimer : public engine::Object, public engine::IInitializable {
 public:
  static constexpr float secondToGameStart = 5.0f;
  // The timers run on this object.
  StartGameTimer(engine::Text* timerText, engine::GameObject* timerObj);
  void Initialize() override;
  // Starting again while the numbers run restarts them from 5.
  void StartCounter(std::function<void()> OnGameCounterEnd);

 private:
  std::unique_ptr<TimerFacade> timer;
  engine::Ref<engine::Text> timerText;
  engine::GameObject* timerObj = nullptr;
};

// The feedback word ("correct" / "wrong") under the conveyors.
class GameTextController : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr float standartShakingDistance = 100.0f;
  static constexpr float shakingSpeed = 1000.0f;

  // The text bound under "GameText" and the signal "OnGameEnded".
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void Enable();
  void Disable();
  // How long a verdict stays up (seconds of game time: a pause keeps it).
  static constexpr float verdictShownSeconds = 1.5f;
  // `newText` is a localisation key signature; it goes after verdictShownSeconds unless another
  // replaces it first. Empty clears the text.
  void SetGameText(const std::string& newText);
  void SetTextColor(engine::Color color);
  // Ignored while a shake runs; the text ends exactly where it began.
  void ShakeText();
  bool IsShaking() const { return WrongShakingTextCoroutine.Running(); }

 private:
  engine::Routine Shake();
  engine::Routine ClearAfterAWhile();
  engine::RoutineHandle WrongShakingTextCoroutine;
  engine::RoutineHandle clearRoutine_;
  LocalizedText* gameText = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  engine::Subscription endedSubscription_;
};

// The three records of the game configuration chosen for one level.
class AbstractGameModel {
 public:
  virtual ~AbstractGameModel() = default;
  ::tickle::TickleActionCount TickleActionCount;
  ::tickle::TickleActionsChance TickleActionsChance;
  ::tickle::AttemptCount AttemptCount;
};

// How a gesture icon (or its shadow) looks on a conveyor.
struct TickleActionTemplate {
  std::shared_ptr<engine::Sprite> sprite;  // none: the template is broken
  engine::Vector2 size{120, 120};
  engine::Color color = engine::Color::white();
};

struct GamePrefabConfig {
  std::shared_ptr<engine::Sprite> miniTapSprite, miniSwipeSprite, miniRubSprite, unknownActionSprite;
  TickleActionTemplate tapActionPrefab, swipeActionPrefab, rubActionPrefab;
  TickleActionTemplate unexploredActionPrefab;
  TickleActionTemplate tapActionShadowPrefab, swipeActionShadowPrefab, rubActionShadowPrefab;

  const std::shared_ptr<engine::Sprite>& GetDebugSpriteByAction(TickleAction tickleAction) const;
  // Null (logged) for a gesture without a template.
  const TickleActionTemplate* GetTickleActionPrefab(TickleAction tickleAction) const;
  const TickleActionTemplate* GetTickleActionShadowPrefab(TickleAction tickleAction) const;
  const TickleActionTemplate* GetUnexploredTickleActionPrefab() const { return &unexploredActionPrefab; }
};

class GameSpritesScriptableObjectInstaller : public engine::MonoInstaller {
 public:
  const GamePrefabConfig* config = nullptr;
  void InstallBindings(engine::Container& container) override;
};

// Kept as no-ops: there is no leaderboard service behind them.
struct LeaderboardController {
  static void OpenLeaderboard() {}
  static void ReportScore(int) {}
  static void GetUserScore(std::function<void(long, int)>) {}
};

}  // namespace tickle
