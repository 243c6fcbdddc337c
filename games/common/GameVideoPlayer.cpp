/*
 * Passes the game's wishes for calm, reaction and win videos on to the background and face state
 * controllers. Signals drive it: the loaded scene starts both calm videos, a pause is passed to
 * the layers still switched on, and the end of play pauses both. Two flags, one per layer, decide
 * whether calm and reaction requests get through. The tickle variant fetches its win clip during
 * Initialize, to be prepared and then played in the background layer. Inject must come before
 * Initialize, which subscribes only to signals already found.
 */
#include "games/common/GameVideoPlayer.h"

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/ui/Image.h"
#include "media/clips/VideoClipKeys.h"
#include "media/clips/VideoClipsExtractor.h"

namespace tickle {
namespace {
constexpr Log kLog{"TickleGameVideoPlayer"};
constexpr float kChangeSpeed = 0.5f;
}  // namespace

void GameVideoPlayer::Inject(const engine::Resolver& r) {
  r.Required(gameVideoStateController);
  r.Optional(faceVideoStateController);
  r.Optional(OnGamePause, "OnGamePause");
  r.Optional(OnGameEnded, "OnGameEnded");
  r.Optional(onSceneModulesLoadedSignal, "SceneModulesLoaded");
}

void GameVideoPlayer::Initialize() {
  if (OnGamePause) pause_ = OnGamePause->Subscribe(CustomDelegate::Of(this, &GameVideoPlayer::OnPause));
  if (OnGameEnded) ended_ = OnGameEnded->Subscribe(CustomDelegate::Of(this, &GameVideoPlayer::OnEnded));
  if (onSceneModulesLoadedSignal)
    loaded_ = onSceneModulesLoadedSignal->Subscribe(
        CustomDelegate::Of(this, &GameVideoPlayer::OnGameModulesLoaded));
}

void GameVideoPlayer::OnGameModulesLoaded(const SignalArgs&) {
  PlayBackgroundCalmVideo();
  PlayFaceCalmVideo();
}

void GameVideoPlayer::PlayBackgroundCalmVideo() {
  // The same flag gates both calm and reaction requests, so after PauseBackgroundVideo neither
  // reaches the controller.
  if (!isGamePlayerStoped && gameVideoStateController)
    gameVideoStateController->SetVideoState(GameVideoState::Calm, kChangeSpeed, 0, nullptr, false);
}
void GameVideoPlayer::PlayBackgroundReactionVideo(bool isRandomPoint) {
  if (!isGamePlayerStoped && gameVideoStateController)
    gameVideoStateController->SetVideoState(GameVideoState::Reaction, kChangeSpeed, 0, nullptr,
                                            isRandomPoint);
}
void GameVideoPlayer::PlayFaceCalmVideo() {
  if (!isFacePlayerStoped && faceVideoStateController)
    faceVideoStateController->SetVideoState(FaceVideoState::Calm, kChangeSpeed, nullptr, 0, 0.95f);
}
void GameVideoPlayer::PlayFaceReactionVideo() {
  if (!isFacePlayerStoped && faceVideoStateController)
    faceVideoStateController->SetVideoState(FaceVideoState::Reaction, kChangeSpeed, nullptr, 0, 0.95f);
}

void GameVideoPlayer::PauseFaceVideo(bool state) {
  if (faceVideoStateController) faceVideoStateController->Pause(state);
  // While this is true OnPause leaves the face layer alone, so the end of a game pause does not
  // set a switched-off face moving again.
  isFacePlayerStoped = state;
}
// Unlike the face layer, this takes no state: nothing here sets the flag back to false.
void GameVideoPlayer::PauseBackgroundVideo() {
  if (gameVideoStateController) gameVideoStateController->Pause(true);
  isGamePlayerStoped = true;
}

// Averages the two layers and counts a missing one as fully loaded. With the background at 0.5 and
// no face layer the result is (0.5 + 1) / 2 = 0.75, and a scene without a face can still reach 1.
float GameVideoPlayer::GetLoadProgress() {
  const float background = gameVideoStateController ? gameVideoStateController->GetLoadProgress() : 1.f;
  const float face = faceVideoStateController ? faceVideoStateController->GetLoadProgress() : 1.f;
  return (background + face) / 2.f;
}

void GameVideoPlayer::StopAllStates() {
  if (gameVideoStateController) gameVideoStateController->BreakAllStates();
  if (faceVideoStateController) faceVideoStateController->BreakAllStates();
}

// A signal without a bool as its first argument is ignored.
void GameVideoPlayer::OnPause(const SignalArgs& args) {
  const bool* paused = args.Get<bool>(0);
  if (!paused) return;
  if (faceVideoStateController && !isFacePlayerStoped) faceVideoStateController->Pause(*paused);
  if (gameVideoStateController && !isGamePlayerStoped) gameVideoStateController->Pause(*paused);
}

// The flags stay as they were, so later calm or reaction requests still reach a layer that was on.
void GameVideoPlayer::OnEnded(const SignalArgs&) {
  if (gameVideoStateController) gameVideoStateController->Pause(true);
  if (faceVideoStateController) faceVideoStateController->Pause(true);
}

void TickleGameVideoPlayer::Inject(const engine::Resolver& r) {
  GameVideoPlayer::Inject(r);
  // A source set before injection is kept, and the extractor is then not even looked up.
  if (!clipSource_)
    if (auto* extractor = r.TryResolve<VideoClipsExtractor>())
      clipSource_ = [extractor](const std::string& key,
                                std::function<void(std::shared_ptr<engine::VideoClip>)> cb) {
        extractor->ExtractVideoClip(key, std::move(cb));
      };
}

void TickleGameVideoPlayer::Initialize() {
  GameVideoPlayer::Initialize();
  if (!initalizeWinClip) return;
  const std::string key = VideoClipKeys::Game::GenerateTickleGameVideoClipKey(
      SceneSignature::AreaNumber(), SceneSignature::TickleItemIndex(), SceneSignature::TickleGameMode());
  if (!clipSource_) {
    kLog.Error("Initialize failed, cuz 'videoClipsExtractor' is null!");
    return;
  }
  // The clip comes through a callback, so winGameVideoClip can still be null after Initialize
  // returns.
  clipSource_(key, Bind(this, [](TickleGameVideoPlayer* self, std::shared_ptr<engine::VideoClip> clip) {
                self->winGameVideoClip = std::move(clip);
              }));
}

// Hands over the clip as it is at the moment of the call, so the load started in Initialize has to
// be finished by then. On the early return OnVideoPrepared is dropped, so a caller must not wait
// for it without a win clip or a background layer.
void TickleGameVideoPlayer::PrepareWinVideo(std::function<void()> OnVideoPrepared) {
  if (!initalizeWinClip || !gameVideoStateController) return;
  gameVideoStateController->PrepareVideo(GameVideoState::WinGame, winGameVideoClip,
                                         std::move(OnVideoPrepared));
}

// isGamePlayerStoped is not checked, so the win video is requested even after PauseBackgroundVideo
// has switched off calm and reaction.
void TickleGameVideoPlayer::PlayWinVideo(std::function<void()> OnEndLoopReached, std::uint32_t playCount) {
  if (!gameVideoStateController) return;
  gameVideoStateController->SetVideoState(GameVideoState::WinGame, kChangeSpeed, playCount,
                                          std::move(OnEndLoopReached), false);
}

void TickleGameVideoSkipController::SkipVideo() {
  if (videoPlayer) {
    // The pause comes before the end action, so that it cannot hit a video which that action
    // starts.
    videoPlayer->Pause(true);
    videoPlayer->InvokeEndLoopReachedEvent();
  }
  DisableSkipButton();
}

void TickleGameVideoSkipController::DisableSkipButton() {
  if (skipButtonImage) skipButtonImage->SetEnabled(false);
}

}  // namespace tickle
