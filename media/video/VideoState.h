#pragma once
// One layer of a video state machine: a video layer with its height in the stack
// (`SiblingIndex`: a higher index is drawn above a lower one). The state owns its layer.
// The basic state (the calm or idle layer) and the extended states behave the same; the two kinds
// only name the layers' roles.

#include <functional>
#include <memory>

#include "media/video/Video.h"

namespace tickle {

class VideoState {
 public:
  VideoState(std::unique_ptr<Video> video, int siblingIndex)
      : currentVideo(std::move(video)), SiblingIndex(siblingIndex) {}
  virtual ~VideoState() = default;

  virtual void Show(float speed, std::function<void()> OnShowReached) = 0;
  virtual void Hide(float speed, std::function<void()> OnHideReached) = 0;
  virtual void Start(VideoPlayerLooperConfig config) = 0;
  virtual void Stop() = 0;
  virtual void Break() = 0;

  void ChangeVideoClip(std::shared_ptr<engine::VideoClip> clip, std::function<void()> OnVideoPrepared) {
    currentVideo->ChangeVideo(std::move(clip), std::move(OnVideoPrepared));
  }
  void DropVideoPreparing() { currentVideo->DropCurrentPreparing(); }
  bool isReady() const { return currentVideo->GetIsVideoPrepared(); }

  Video& video() const { return *currentVideo; }

  std::unique_ptr<Video> currentVideo;
  int SiblingIndex = 0;
};

// Forwards every operation to its layer unchanged.
class VideoForwardingState : public VideoState {
 public:
  using VideoState::VideoState;
  void Show(float speed, std::function<void()> OnShowReached) override {
    currentVideo->Show(speed, std::move(OnShowReached));
  }
  void Hide(float speed, std::function<void()> OnHideReached) override {
    currentVideo->Hide(speed, std::move(OnHideReached));
  }
  void Start(VideoPlayerLooperConfig config) override { currentVideo->Start(std::move(config)); }
  void Stop() override { currentVideo->Stop(); }
  void Break() override { currentVideo->Break(); }
};

class VideoBasicState final : public VideoForwardingState {
 public:
  using VideoForwardingState::VideoForwardingState;
};

class VideoExtendedState final : public VideoForwardingState {
 public:
  using VideoForwardingState::VideoForwardingState;
};

}  // namespace tickle
