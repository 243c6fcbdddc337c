/*
 * Plays the girl scene's clips by turning requests into layer switches on one video state
 * controller. A full-screen clip takes two calls: PrepareVideoClip readies it on the overlap layer
 * under a bounded wait, and ShowVideo, called after Success, hides the interface and plays what
 * that layer holds. The layer's end and the skip button both lead to OnShowEnded, which restores
 * the state before telling the caller. The timer and the preparation share a small Pending record,
 * and whichever answers first wins.
 */
#include "girl_scene/videos/GirlSceneVideoPlayers.h"

#include <utility>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundControllers.h"
#include "media/clips/VideoClipKeys.h"
#include "ui/input/CustomButton.h"

namespace tickle {

namespace {

constexpr Log kPlayerLog{"GirlSceneVideoPlayer"};
constexpr Log kOverlapLog{"GirlSceneOverlapVideoPlayer"};
using S = GirlAreasVideoState;
using Ids = CommonDefinitions::CustomSignalIDs;
using Pending = PreparationTimeOut::Pending;

// Settles a wait once. The flag is set before the callback runs, so a callback that re-enters here
// finds the wait answered; moving the callback out also releases its captures once it has run.
void Answer(const std::shared_ptr<Pending>& p, OverlapVideoPrepareResult result) {
  if (p->answered) return;
  p->answered = true;
  auto onResult = std::move(p->onResult);
  if (onResult) onResult(result);
}

// Counts down by frame time and ends quietly once the wait is answered elsewhere. The limit has to
// be passed, not just reached: with 10 seconds and frames of 0.5, the 20th pass leaves 0 and goes
// on, the 21st gives -0.5 and times out.
engine::Routine TimeOutRoutine(std::shared_ptr<Pending> p, float timer) {
  while (!p->answered) {
    timer -= engine::Engine::Get().Loop().Time().deltaTime;
    if (timer < 0) {
      auto onTimeOut = std::move(p->onTimeOut);
      if (onTimeOut) onTimeOut();
      Answer(p, OverlapVideoPrepareResult::TimeOut);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace

// The returned callable holds its own Pending, not `pending_`, so a late report from an abandoned
// preparation meets a record already answered and cannot settle the newer wait.
std::function<void()> PreparationTimeOut::Start(engine::Object& owner, float maxTime,
                                                std::function<void(Result)> onResult,
                                                std::function<void()> onTimeOut) {
  Cancel();
  auto p = std::make_shared<Pending>();
  p->onResult = std::move(onResult);
  p->onTimeOut = std::move(onTimeOut);
  pending_ = p;
  if (maxTime > 0) timer_ = owner.StartRoutine(TimeOutRoutine(p, maxTime));
  return [p] { Answer(p, Result::Success); };
}

void PreparationTimeOut::Cancel() {
  if (timer_) timer_ = {};
  // `pending_` is emptied before the callback runs, so a Cancel from inside it finds nothing. A
  // wait already answered stays silent. `onTimeOut` is not run here, so cancelling does not itself
  // drop the layer's preparation.
  if (auto p = std::exchange(pending_, nullptr)) Answer(p, Result::TimeOut);
}

// An answered wait stays in `pending_` until the next Start or Cancel, hence the second test.
bool PreparationTimeOut::Waiting() const { return pending_ && !pending_->answered; }

// ---- GirlSceneVideoPlayer ----

void GirlSceneVideoPlayer::Inject(const engine::Resolver& r) {
  r.Required(videoStateController);
  videoStateRepository = r.Resolve<AbstractVideoStateRepository>();
}

GirlAreasVideoState GirlSceneVideoPlayer::LayerOf(GirlAreaName girlArea) {
  switch (girlArea) {
    case GirlAreaName::ArmpitsArea:
      return S::ArmpitsArea;
    case GirlAreaName::BellyArea:
      return S::BellyArea;
    case GirlAreaName::HipsArea:
      return S::HipsArea;
    case GirlAreaName::FootsArea:
      return S::FootsArea;
    default:
      return S::None;
  }
}

void GirlSceneVideoPlayer::PlayGirlAreaVideo(GirlAreaName girlArea, float changingSpeed,
                                             std::function<void()> OnVideoPlayEnd) {
  lastGirlArea = girlArea;
  S layer = LayerOf(girlArea);
  // None must stop here: it is LayerOf's answer for an unmapped area but also the overlap layer's
  // state, so passing it on would switch to the overlap. `lastGirlArea` has already changed by
  // then.
  if (layer == S::None ||
      kPlayerLog.Missing("PlayGirlAreaVideo", {{"videoStateController", videoStateController}}))
    return;
  videoStateController->SetVideoState(layer, changingSpeed, std::move(OnVideoPlayEnd), 0, 0.94f, false);
}

void GirlSceneVideoPlayer::PlayIdleVideo(float changingSpeed, std::function<void()> OnVideoPlayEnd) {
  if (kPlayerLog.Missing("PlayIdleVideo", {{"videoStateController", videoStateController}})) return;
  videoStateController->SetVideoState(S::Idle, changingSpeed, std::move(OnVideoPlayEnd), 0, 0.94f, false);
}

void GirlSceneVideoPlayer::PrepareIdleVideo(std::shared_ptr<engine::VideoClip> idleVideoClip,
                                            std::function<void()> OnVideoPrepared) {
  if (kPlayerLog.Missing("PrepareIdleVideo", {{"videoStateController", videoStateController}})) return;
  videoStateController->PrepareVideo(S::Idle, std::move(idleVideoClip), std::move(OnVideoPrepared));
}

void GirlSceneVideoPlayer::PrepareOverlapVideo(std::shared_ptr<engine::VideoClip> videoClip,
                                               std::function<void()> OnVideoPrepared) {
  if (kPlayerLog.Missing("PrepareOverlapVideo", {{"videoStateController", videoStateController}})) return;
  videoStateController->PrepareVideo(S::None, std::move(videoClip), std::move(OnVideoPrepared));
}

void GirlSceneVideoPlayer::DropOverlapVideoPreparing() {
  if (videoStateController) videoStateController->DropVideoPreparing(S::None);
}

void GirlSceneVideoPlayer::PlayOverlapVideo(float changingSpeed, std::function<void()> OnVideoPlayEnd,
                                            float videoPlaybackPercentMax, bool isMonitoringPlayback) {
  // Ends at once without a controller: ShowVideo has already hidden the interface and silenced the
  // music, and this callback brings them back.
  if (kPlayerLog.Missing("PlayOverlapVideo", {{"videoStateController", videoStateController}})) {
    if (OnVideoPlayEnd) OnVideoPlayEnd();
    return;
  }
  videoStateController->SetVideoState(S::None, changingSpeed, std::move(OnVideoPlayEnd), 1,
                                      videoPlaybackPercentMax, isMonitoringPlayback);
}

void GirlSceneVideoPlayer::StopAllStates() {
  if (videoStateController) videoStateController->Stop();
}

// ---- GirlSceneOverlapVideoPlayer ----

void GirlSceneOverlapVideoPlayer::Inject(const engine::Resolver& r) {
  r.Required(videoPlayer);
  r.Optional(musicController, skipButton);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  changeUserPanelVisible = r.Resolve<CustomSignal>(Ids::ChangeUserPanelVisible);
  changeGirlSceneCanvasVisible = r.Resolve<CustomSignal>(Ids::ChangeGirlSceneCanvasVisible);
}

void GirlSceneOverlapVideoPlayer::Initialize() {
  if (!skipButton) return;
  skipButton->onClick.AddListener(Bind(this, &GirlSceneOverlapVideoPlayer::Skip));
  SetSkipVisible(false);
}

void GirlSceneOverlapVideoPlayer::PrepareVideoClip(
    std::shared_ptr<engine::VideoClip> videoClipToPlay,
    std::function<void(OverlapVideoPrepareResult)> OnClipPrepared, float prepareMaxTime) {
  preparedVideoClip = nullptr;
  if (!videoClipToPlay) {
    preparation_.Cancel();
    kOverlapLog.Error("PrepareVideoClip failed, cuz 'videoClipToPlay' is null!");
    if (OnClipPrepared) OnClipPrepared(OverlapVideoPrepareResult::TimeOut);
    return;
  }
  // The wait starts before the preparation, so a layer that reports at once already has a callable
  // to answer. On Success the clip is stored before `done` runs.
  auto prepared = preparation_.Start(
      *this, prepareMaxTime,
      Bind(
          this,
          [this, clip = videoClipToPlay, done = std::move(OnClipPrepared)](OverlapVideoPrepareResult result) {
            if (result == OverlapVideoPrepareResult::Success) preparedVideoClip = clip;
            if (done) done(result);
          }),
      Bind(this, [this] {
        kOverlapLog.Warning("PrepareVideoClip timed out; the preparation is dropped");
        if (videoPlayer) videoPlayer->DropOverlapVideoPreparing();
      }));
  if (videoPlayer) videoPlayer->PrepareOverlapVideo(std::move(videoClipToPlay), std::move(prepared));
}

void GirlSceneOverlapVideoPlayer::ShowVideo(std::function<void()> onEnd, bool isSkipButtonVisible,
                                            float videoPlaybackPercentMax, bool isMonitoringPlayback,
                                            bool keepInterfaceHidden) {
  // Refused before any member changes, so the running show keeps its callback and its saved music
  // state.
  if (isShowing_) {
    kOverlapLog.Warning("ShowVideo refused, cuz a video is already shown!");
    if (onEnd) onEnd();
    return;
  }
  // Set before playback starts: PlayOverlapVideo may call back at once, and OnShowEnded does
  // nothing while this is false.
  isShowing_ = true;
  keepInterfaceHidden_ = keepInterfaceHidden;
  onVideoPlayEnd = std::move(onEnd);
  SetSkipVisible(isSkipButtonVisible);
  if (musicController) {
    // Saved so that the end restores the earlier setting: music that was off before the show stays
    // off after it.
    isMusicWasEnabled = musicController->IsMusicEnabled();
    musicController->ChangeMusicState(false);
  }
  if (changeUserPanelVisible) changeUserPanelVisible->Invoke({false});
  if (changeGirlSceneCanvasVisible) changeGirlSceneCanvasVisible->Invoke({false});
  if (videoPlayer)
    videoPlayer->PlayOverlapVideo(0.1f, Bind(this, &GirlSceneOverlapVideoPlayer::OnShowEnded),
                                  videoPlaybackPercentMax, isMonitoringPlayback);
  else
    OnShowEnded();
}

void GirlSceneOverlapVideoPlayer::Skip() {
  if (!isShowing_) return;
  if (playSound) playSound->Invoke({std::string(AudioDefinitions::InterfaceSounds::DefaultClickSound)});
  OnShowEnded();
}

void GirlSceneOverlapVideoPlayer::OnShowEnded() {
  // One end per show: the layer reaching its end after a skip ends nothing more.
  if (!isShowing_) return;
  isShowing_ = false;
  if (musicController) musicController->ChangeMusicState(isMusicWasEnabled);
  if (!keepInterfaceHidden_) {
    if (changeUserPanelVisible) changeUserPanelVisible->Invoke({true});
    if (changeGirlSceneCanvasVisible) changeGirlSceneCanvasVisible->Invoke({true});
  }
  SetSkipVisible(false);
  // Runs last, with the member already emptied: `end` may itself call ShowVideo, and nothing after
  // it here would undo the new show's state.
  if (auto end = std::exchange(onVideoPlayEnd, nullptr)) end();
}

// Stops the layers without calling OnShowEnded itself; Skip is the call that restores the music
// and the interface.
void GirlSceneOverlapVideoPlayer::StopVideo() {
  if (videoPlayer) videoPlayer->StopAllStates();
}

void GirlSceneOverlapVideoPlayer::SetSkipVisible(bool visible) {
  if (skipButton) skipButton->gameObject().SetActive(visible);
}

// ---- GirlAreasVideoTransitionsRepository ----

void GirlAreasVideoTransitionsRepository::GetVideoTransitionByState(
    GirlAreaName girlArea, VideoClipsExtractor::OnVideoClipExtracted OnVideoClipExtracted) {
  // Answers null instead of staying silent, so a caller waiting for the clip can go on.
  if (!videoClipsExtractor) {
    if (OnVideoClipExtracted) OnVideoClipExtracted(nullptr);
    return;
  }
  videoClipsExtractor->ExtractVideoClip(
      VideoClipKeys::GirlScene::GenerateAreaTransitionVideoClipKey(girlArea),
      std::move(OnVideoClipExtracted));
}

void GirlAreasVideoTransitionsRepository::ClearVideoTransitionByState(GirlAreaName girlArea) {
  if (videoClipsExtractor)
    videoClipsExtractor->ClearVideoClip(
        VideoClipKeys::GirlScene::GenerateAreaTransitionVideoClipKey(girlArea));
}

}  // namespace tickle
