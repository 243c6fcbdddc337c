#pragma once
// The girl's stack of video layers as the girl scene uses it: GirlSceneVideoPlayer maps body areas
// to layers (over the girl-scene video state controller); GirlSceneOverlapVideoPlayer plays one
// prepared clip over the whole interface, with a time-out on its preparation and a skip button.
//
// Every preparation the scene waits for is bounded: PreparationTimeOut answers exactly once, with
// Success when the layer reports the clip prepared in time, or TimeOut when the time ran out first
// (a late preparation is then dropped, and its result no longer reaches the caller).

#include <functional>
#include <memory>
#include <string>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/media/VideoClip.h"
#include "engine/scene/Object.h"
#include "media/states/GirlSceneVideoStates.h"

namespace tickle {

class MusicController;
class CustomButton;

// The seconds every clip preparation of the girl scene may take before it counts as timed out.
inline constexpr float kGirlSceneClipPrepareMaxTime = 10.f;

enum class OverlapVideoPrepareResult { Success = 0, TimeOut = 1 };

// One bounded wait for a preparation. `Start` runs the time-out on `owner`, per frame; the first of
// the returned callable and the time-out answers `onResult` (the time-out runs `onTimeOut` first),
// the other is ignored. A new `Start` abandons the previous wait as `Cancel` does. `maxTime` <= 0 waits
// without a limit.
class PreparationTimeOut {
 public:
  using Result = OverlapVideoPrepareResult;
  // The callable to hand to the preparation: answers Success while this wait is the current one.
  std::function<void()> Start(engine::Object& owner, float maxTime, std::function<void(Result)> onResult,
                              std::function<void()> onTimeOut);
  // Abandons the current wait; it answers TimeOut at once, so that its caller goes on.
  void Cancel();
  bool Waiting() const;

  struct Pending {
    std::function<void(Result)> onResult;
    std::function<void()> onTimeOut;
    bool answered = false;
  };

 private:
  std::shared_ptr<Pending> pending_;
  engine::RoutineHandle timer_;
};

class GirlSceneVideoPlayer : public ILoadable, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Setup(GirlSceneVideoStateController* controller, AbstractVideoStateRepository* repository) {
    videoStateController = controller;
    videoStateRepository = repository;
  }

  // Switches to the area's layer and loops it endlessly (end percent 0.94); `OnVideoPlayEnd` runs
  // at the end of every loop. None and Idle switch nothing. `lastGirlArea` becomes `girlArea`.
  void PlayGirlAreaVideo(GirlAreaName girlArea, float changingSpeed, std::function<void()> OnVideoPlayEnd);
  void PlayIdleVideo(float changingSpeed, std::function<void()> OnVideoPlayEnd);
  void PrepareIdleVideo(std::shared_ptr<engine::VideoClip> idleVideoClip,
                        std::function<void()> OnVideoPrepared);
  void PrepareOverlapVideo(std::shared_ptr<engine::VideoClip> videoClip,
                           std::function<void()> OnVideoPrepared);
  void DropOverlapVideoPreparing();
  // Switches to the overlap layer and plays it once up to `videoPlaybackPercentMax`.
  void PlayOverlapVideo(float changingSpeed, std::function<void()> OnVideoPlayEnd,
                        float videoPlaybackPercentMax, bool isMonitoringPlayback);
  void StopAllStates();

  GirlAreaName LastGirlArea() const { return lastGirlArea; }

  float GetLoadProgress() override {
    return videoStateRepository ? videoStateRepository->GetLoadProgress() : 0.f;
  }
  std::string GetModuleName() override { return "GirlSceneVideoPlayer"; }

  static GirlAreasVideoState LayerOf(GirlAreaName girlArea);

 private:
  GirlAreaName lastGirlArea = GirlAreaName::Idle;
  GirlSceneVideoStateController* videoStateController = nullptr;
  AbstractVideoStateRepository* videoStateRepository = nullptr;
};

class GirlSceneOverlapVideoPlayer : public engine::Object,
                                    public ILoadable,
                                    public engine::IInjectable,
                                    public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Hooks the skip button.
  void Initialize() override;

  // Prepares `videoClipToPlay` on the overlap layer; `OnClipPrepared` runs once, with Success, or
  // with TimeOut when there is no clip (at once) or `prepareMaxTime` (> 0) ran out first.
  void PrepareVideoClip(std::shared_ptr<engine::VideoClip> videoClipToPlay,
                        std::function<void(OverlapVideoPrepareResult)> OnClipPrepared, float prepareMaxTime);
  // Plays the prepared clip full screen: music paused, user panel and scene canvas hidden, the
  // skip button as asked. `onVideoPlayEnd` runs once, at the end or on skip. While a video shows,
  // another ShowVideo is refused (warned) and its `onVideoPlayEnd` runs at once. The panel and the
  // canvas come back at the end unless `keepInterfaceHidden` (an intro: the scene's start shows
  // its interface once the loading screen after the intro has gone).
  void ShowVideo(std::function<void()> onVideoPlayEnd, bool isSkipButtonVisible,
                 float videoPlaybackPercentMax, bool isMonitoringPlayback, bool keepInterfaceHidden = false);
  void StopVideo();
  // Ends the show as the skip button does.
  void Skip();
  bool IsShowing() const { return isShowing_; }

  float GetLoadProgress() override { return videoPlayer ? videoPlayer->GetLoadProgress() : 0.f; }
  std::string GetModuleName() override { return "ExtraStateGirlSceneVideoPlayerService"; }

 private:
  void OnShowEnded();
  void SetSkipVisible(bool visible);
  bool keepInterfaceHidden_ = false;

  GirlSceneVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  CustomButton* skipButton = nullptr;
  CustomSignal* playSound = nullptr;
  CustomSignal* changeUserPanelVisible = nullptr;
  CustomSignal* changeGirlSceneCanvasVisible = nullptr;
  std::shared_ptr<engine::VideoClip> preparedVideoClip;
  PreparationTimeOut preparation_;
  std::function<void()> onVideoPlayEnd;
  bool isMusicWasEnabled = false;
  bool isShowing_ = false;
};

// The transition clip of an area ("{Area}_Transition").
class GirlAreasVideoTransitionsRepository : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(videoClipsExtractor); }
  void GetVideoTransitionByState(GirlAreaName girlArea,
                                 VideoClipsExtractor::OnVideoClipExtracted OnVideoClipExtracted);
  void ClearVideoTransitionByState(GirlAreaName girlArea);

 private:
  VideoClipsExtractor* videoClipsExtractor = nullptr;
};

}  // namespace tickle
