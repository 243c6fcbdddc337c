/*
 * Judges recognised gestures against what lies in the conveyors' active zones and keeps the score.
 * A hit launches feathers whose callback adds the points; a miss costs an attempt. Play ends when
 * the attempts run out or the conveyors have finished, and both ways pass through
 * FireSequenceEnded, which holds the signal back while feathers are flying so that their points
 * still count.
 */
#include "games/tickle/TickleGameHandler.h"

#include "games/common/GameVideoPlayer.h"

namespace tickle {

void TickleActionScoreService::ShowScore() {
  if (gameScoreText) gameScoreText->SetText(std::to_string(rightActionsCount));
}
void TickleActionScoreService::RegisterRightAction() {
  rightActionsCount += 1;
  ShowScore();
}
// A double action also counts as two right ones: from 5 right and 1 double the counts go to 7 and
// 2.
void TickleActionScoreService::RegisterDoubleAction() {
  rightActionsCount += 2;
  doubleActionsCount += 1;
  ShowScore();
}
void TickleActionScoreService::Disable() {
  // Hides the score but leaves the counts as they are.
  if (gameScoreCanvasGroup) gameScoreCanvasGroup->SetAlpha(0);
}

void TickleGameHandler::Inject(const engine::Resolver& r) {
  firstTickleActionConveyor = r.Resolve<TickleActionConveyorController>("FirstTickleActionConveyor");
  // Resolved for hard mode alone; later uses check the pointer.
  if (tickleGameMode == TickleGameMode::Hard)
    secondTickleActionConveyor = r.Resolve<TickleActionConveyorController>("SecondTickleActionConveyor");
  r.Required(gameTextController, gameAttempts, tickleScore, flyingFeathersAnimator, videoPlayer, gameConfig);
  // The recogniser and the play signals: the game's installer binds them.
  tickleActionRecognition = r.Resolve<TickleActionRecognition>();
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
  OnSequenceEnded = r.Resolve<CustomSignal>("OnSequenceEnded");
  OnGameStarted = r.Resolve<CustomSignal>("OnGameStarted");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");
  r.Optional(lastActionImage, "DebugLastActionImage");
}

void TickleGameHandler::Initialize() {
  // Both conveyors report to the same handler, which works out whether the other one is still
  // moving.
  firstEnded_ =
      firstTickleActionConveyor->OnConveyorMovingEnded.Subscribe(Bind(this, &TickleGameHandler::FinalGame));
  if (secondTickleActionConveyor)
    secondEnded_ = secondTickleActionConveyor->OnConveyorMovingEnded.Subscribe(
        Bind(this, &TickleGameHandler::FinalGame));
  started_ =
      OnGameStarted->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { isActive = true; }));
  ended_ = OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
    isActive = false;
    gameAttempts->Disable();
    tickleScore->Disable();
  }));
}

void TickleGameHandler::TickleActionCompleted(TickleAction tickleAction) {
  // The attempts are checked as well as the flag, because isActive can still be true while the end
  // waits for feathers.
  if (!isActive || !gameAttempts->CanGetMoreAttempts()) return;
  if (tickleAction != lastRecognizedAction) {
    lastRecognizedAction = tickleAction;
    if (lastActionImage)
      if (const auto& sprite = gameConfig->GetDebugSpriteByAction(tickleAction))
        lastActionImage->SetSprite(sprite);
  }
  // Both zones are tested even when the first one matches, since one gesture can hit both and then
  // scores double.
  const bool hitFirst = firstTickleActionConveyor->IsActiveZoneContainsTickleAction(tickleAction);
  const bool hitSecond = tickleGameMode == TickleGameMode::Hard && secondTickleActionConveyor &&
                         secondTickleActionConveyor->IsActiveZoneContainsTickleAction(tickleAction);
  if (hitFirst || hitSecond) {
    videoPlayer->PlayBackgroundReactionVideo(false);
    videoPlayer->PlayFaceReactionVideo();
    gameTextController->Enable();
    gameTextController->SetGameText(CorrectLocalizedKey);
    gameTextController->SetTextColor(engine::Color::yellow());
    playSoundSignal->Invoke({std::string("GameCorrectSound")});
    const bool both = hitFirst && hitSecond;
    // The callback copies the score pointer and the flag because it can run after this method has
    // returned.
    flyingFeathersAnimator->StartFlyingAnimation(tickleAction, [score = tickleScore, both] {
      if (both)
        score->RegisterDoubleAction();
      else
        score->RegisterRightAction();
    });
    return;
  }
  videoPlayer->PlayBackgroundCalmVideo();
  videoPlayer->PlayFaceCalmVideo();
  gameTextController->Enable();
  gameTextController->SetGameText(WrongLocalizedKey);
  gameTextController->SetTextColor({1, 0, 0, 1});
  playSoundSignal->Invoke({std::string("GameWrongSound")});
  gameTextController->ShakeText();
  gameAttempts->ReduceAttemts();
  // Checked after the reduction, so the miss that uses up the last attempt ends the game at once.
  if (!gameAttempts->CanGetMoreAttempts()) FireSequenceEnded(SignalArgs{});
}

void TickleGameHandler::FinalGame() {
  // In hard mode the first conveyor to finish just sets the flag, and the second one gets past
  // this check. In easy mode the single conveyor passes straight away.
  if (tickleGameMode == TickleGameMode::Hard && !isOneConveyorMovingEnded) {
    isOneConveyorMovingEnded = true;
    return;
  }
  // Switched off before the end is fired, so no new gesture is recognised while the last feathers
  // land.
  tickleActionRecognition->SetActive(false);
  FireSequenceEnded(SignalArgs{SignalValue(EndGameResult::Win)});
}

void TickleGameHandler::FireSequenceEnded(SignalArgs payload) {
  if (flyingFeathersAnimator->GetAllAnimationEnded()) {
    OnSequenceEnded->Invoke(payload);
    return;
  }
  // One end waits for the last feather; a second reason to end adds no second wait.
  if (endPending_) return;
  endPending_ = true;
  // The payload is copied into the callback, so the reason that came first is the one sent.
  animationsEnded_ = flyingFeathersAnimator->SubscribeAllAnimationsEnd(
      Bind(this, [payload](TickleGameHandler* self) { self->OnSequenceEnded->Invoke(payload); }));
}

}  // namespace tickle
