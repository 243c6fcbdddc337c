/*
 * Announces the start and end of play, counts attempts, runs the countdown and shows the feedback
 * word for a mini-game scene, and looks up gesture sprites and icon templates. The countdown hands
 * control back through the action given to StartCounter, and the caller decides there what starts.
 * GameManager turns changes of its flag into signals, and GameTextController listens to the end
 * signal to hide its word. Scene objects such as texts and groups may be absent, and each use
 * checks for that. Inject has to run before Initialize in the text controller, because the
 * subscription needs the resolved signal.
 */
#include "games/common/GameServices.h"

#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {
constexpr Log kSpritesLog{"GameSpritesConfig"};
}

void GameManager::Inject(const engine::Resolver& r) {
  // The play signals: the game's installer binds them.
  OnGameStarted = r.Resolve<CustomSignal>("OnGameStarted");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");
}

// The flag starts as false, so a first call with false fires nothing. The new value is stored
// before the signal goes out, so a subscriber that asks IsGameStarted() already sees it.
void GameManager::SetIsGameStarted(bool value) {
  if (value == _isGameStarted) return;
  _isGameStarted = value;
  if (CustomSignal* signal = value ? OnGameStarted : OnGameEnded) signal->Invoke();
}

GameAttemptsService::GameAttemptsService(const AttemptCount& attemptCount, engine::Text* text,
                                         engine::CanvasGroup* group)
    : attemptsCanvasGroup(group), attemptsText(text), attempts(attemptCount.Count) {
  ShowAttempts();
}

void GameAttemptsService::ShowAttempts() {
  if (attemptsText) attemptsText->SetText(std::to_string(attempts));
}
void GameAttemptsService::IncreaseAttemts() {
  ++attempts;
  ShowAttempts();
}
void GameAttemptsService::ReduceAttemts() {
  --attempts;
  ShowAttempts();
}
// Only the alpha changes, so the count goes on and the text stays up to date while hidden.
void GameAttemptsService::Enable() {
  if (attemptsCanvasGroup) attemptsCanvasGroup->SetAlpha(1);
}
void GameAttemptsService::Disable() {
  if (attemptsCanvasGroup) attemptsCanvasGroup->SetAlpha(0);
}

StartGameTimer::StartGameTimer(engine::Text* timerText, engine::GameObject* timerObj)
    : timerText(timerText), timerObj(timerObj) {}

// StartCounter calls this itself when it has not run yet. The facade gets two counters: a plain
// one for the silent wait and one that writes whole numbers into timerText.
void StartGameTimer::Initialize() {
  auto text = std::make_shared<TextTimer>(std::make_shared<IntegerTimerCounter>(), timerText);
  timer = std::make_unique<TimerFacade>(std::make_shared<BaseTimerCounter>(), std::move(text));
}

void StartGameTimer::StartCounter(std::function<void()> OnGameCounterEnd) {
  if (!timer) Initialize();
  if (timerObj && !timerObj->activeSelf()) timerObj->SetActive(true);
  TextTimerConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = secondToGameStart;
  config.Format = "s";
  config.OnTimerEndEvent = [this, end = std::move(OnGameCounterEnd)] {
    // The start action runs before the text changes, so "Go!" is shown while play is already under
    // way. The same timer then counts one silent second, after which the text is emptied and its
    // object hidden.
    if (end) end();
    if (timerText) timerText->SetText("Go!");
    TimerWithoutDisplayConfig silent;
    silent.MasterMonoBehaviour = this;
    silent.Seconds = 1.f;
    silent.OnTimerEndEvent = [this] {
      if (timerText) timerText->SetText("");
      if (timerObj) timerObj->SetActive(false);
    };
    timer->StartTimerWithoutDisplay(silent);
  };
  timer->StartTimerWithTextDisplay(config);
}

void GameTextController::Inject(const engine::Resolver& r) {
  r.Optional(gameText, "GameText");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");  // bound by the game's installer
}

void GameTextController::Initialize() {
  if (!OnGameEnded) return;
  endedSubscription_ =
      OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { Disable(); }));
}

void GameTextController::Enable() {
  if (gameText) gameText->SetEnabled(true);
}
void GameTextController::Disable() {
  if (gameText) gameText->SetEnabled(false);
}
void GameTextController::SetGameText(const std::string& newText) {
  if (!gameText) return;
  // The pending clear of the previous word must be stopped first, or it would wipe the new word
  // early. A word set 1 second after another would otherwise vanish after 0.5 seconds.
  StopRoutine(clearRoutine_);
  if (newText.empty()) {
    gameText->SetText("");
    return;
  }
  gameText->UpdateText(newText);
  clearRoutine_ = StartRoutine(ClearAfterAWhile());
}

engine::Routine GameTextController::ClearAfterAWhile() {
  co_await engine::WaitForSeconds(verdictShownSeconds);
  if (gameText) gameText->SetText("");
}
void GameTextController::SetTextColor(engine::Color color) {
  if (gameText) gameText->SetColor(color);
}

// The null check here is what lets Shake() use gameText unchecked. A second shake on top of a
// running one would take a displaced position as its start and leave the text there.
void GameTextController::ShakeText() {
  if (WrongShakingTextCoroutine.Running() || !gameText) return;
  WrongShakingTextCoroutine = StartRoutine(Shake());
}

engine::Routine GameTextController::Shake() {
  engine::RectTransform* rect = gameText->rectTransform();
  float d = standartShakingDistance;
  float b = d / 6.f;
  bool right = true;
  const engine::Vector2 start = rect->anchoredPosition();
  engine::Vector2 target = start + engine::Vector2{b, 0};
  while (d > 0) {
    while (engine::Vector2::Distance(rect->anchoredPosition(), target) > 0.1f) {
      engine::Vector2 p = rect->anchoredPosition();
      engine::Vector2 delta = target - p;
      const float step = shakingSpeed * engine::DeltaTime();
      // The last step lands exactly on the target. At 60 frames a second a step is about 16.7
      // units, so without this the text could jump back and forth past the target and the inner
      // loop might not end.
      rect->SetAnchoredPosition(delta.magnitude() <= step ? target : p + delta.normalized() * step);
      co_await engine::NextFrame();
    }
    target = rect->anchoredPosition() + engine::Vector2{right ? -2 * b : 2 * b, 0};
    d -= 20;
    right = !right;
    b = d / 6.f;
    co_await engine::NextFrame();
  }
  // The last leg ends about 3.3 units off, so the start position is put back explicitly.
  rect->SetAnchoredPosition(start);
}

const std::shared_ptr<engine::Sprite>& GamePrefabConfig::GetDebugSpriteByAction(TickleAction a) const {
  switch (a) {
    case TickleAction::Tap:
      return miniTapSprite;
    case TickleAction::Swipe:
      return miniSwipeSprite;
    case TickleAction::Rub:
      return miniRubSprite;
    default:
      return unknownActionSprite;
  }
}

namespace {
// One of three templates by gesture; other values are logged under `step` and give none.
const TickleActionTemplate* ByAction(TickleAction a, const TickleActionTemplate& tap,
                                     const TickleActionTemplate& swipe, const TickleActionTemplate& rub,
                                     const char* step) {
  switch (a) {
    case TickleAction::Tap:
      return &tap;
    case TickleAction::Swipe:
      return &swipe;
    case TickleAction::Rub:
      return &rub;
    default:
      kSpritesLog.Error("{0} unknown TickleAction {1}", step, a);
      return nullptr;
  }
}
}  // namespace

// The result points into this config, so it must not outlive it or be deleted by the caller.
const TickleActionTemplate* GamePrefabConfig::GetTickleActionPrefab(TickleAction a) const {
  return ByAction(a, tapActionPrefab, swipeActionPrefab, rubActionPrefab, "GetTickleActionPrefab");
}

const TickleActionTemplate* GamePrefabConfig::GetTickleActionShadowPrefab(TickleAction a) const {
  return ByAction(a, tapActionShadowPrefab, swipeActionShadowPrefab, rubActionShadowPrefab,
                  "GetTickleActionShadowPrefab");
}

void GameSpritesScriptableObjectInstaller::InstallBindings(engine::Container& c) {
  if (config) c.Bind<GamePrefabConfig>().FromInstance(const_cast<GamePrefabConfig*>(config)).AsSingle();
}

}  // namespace tickle
