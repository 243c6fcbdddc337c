#pragma once
// The video façade of a mini-game scene: the background layer and, where the scene has one, the
// face layer. The game logic asks for calm or reaction; a layer switched off ignores requests;
// pause and the end of play pause both layers. The tickle scene adds the win clip.

#include <functional>
#include <memory>
#include <string>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/media/VideoClip.h"
#include "media/states/GameVideoStates.h"

namespace tickle {

class ISceneVideoPlayer {
 public:
  virtual ~ISceneVideoPlayer() = default;
  virtual void StopAllStates() = 0;
};

class GameVideoPlayer : public engine::Object,
                        public ILoadable,
                        public ISceneVideoPlayer,
                        public engine::IInjectable,
                        public engine::IInitializable {
 public:
  // GameVideoStateController (required), FaceVideoStateController and "OnGamePause" (optional),
  // "OnGameEnded" and "SceneModulesLoaded".
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  void OnGameModulesLoaded(const SignalArgs&);
  void PlayBackgroundCalmVideo();
  void PlayBackgroundReactionVideo(bool isRandomPoint);
  void PlayFaceCalmVideo();
  void PlayFaceReactionVideo();
  // false resumes the face layer and serves its requests again; true pauses and switches it off.
  void PauseFaceVideo(bool state);
  void PauseBackgroundVideo();

  float GetLoadProgress() override;
  std::string GetModuleName() override { return "GameVideoPlayer"; }
  void StopAllStates() override;

  bool IsFacePlayerStoped() const { return isFacePlayerStoped; }

 protected:
  bool isFacePlayerStoped = false;
  bool isGamePlayerStoped = false;
  GameVideoStateController* gameVideoStateController = nullptr;
  FaceVideoStateController* faceVideoStateController = nullptr;

 private:
  void OnPause(const SignalArgs& args);
  void OnEnded(const SignalArgs&);
  CustomSignal* OnGamePause = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  CustomSignal* onSceneModulesLoadedSignal = nullptr;
  engine::Subscription pause_, ended_, loaded_;
};

class TickleGameVideoPlayer : public GameVideoPlayer {
 public:
  using ClipSource =
      std::function<void(const std::string& key, std::function<void(std::shared_ptr<engine::VideoClip>)>)>;

  explicit TickleGameVideoPlayer(bool initalizeWinClip = true) : initalizeWinClip(initalizeWinClip) {}
  // Also the VideoClipsExtractor, when bound (it is the clip source unless one is set).
  void Inject(const engine::Resolver& r) override;
  // Loads the win clip of the scene signature's area, item and mode.
  void Initialize() override;
  void SetClipSource(ClipSource source) { clipSource_ = std::move(source); }

  // Calls back once the win clip is in the WinGame layer; never without the win clip setting.
  void PrepareWinVideo(std::function<void()> OnVideoPrepared);
  void PlayWinVideo(std::function<void()> OnEndLoopReached, std::uint32_t playCount);
  const std::shared_ptr<engine::VideoClip>& WinClip() const { return winGameVideoClip; }

 private:
  std::shared_ptr<engine::VideoClip> winGameVideoClip;
  bool initalizeWinClip;
  ClipSource clipSource_;
};

// The skip button over the win video.
class TickleGameVideoSkipController : public engine::Object {
 public:
  TickleGameVideoSkipController(engine::Image* skipButtonImage, GameVideoStateController* videoPlayer)
      : skipButtonImage(skipButtonImage), videoPlayer(videoPlayer) {}
  // Pauses the video, runs the end action of its last state and hides the button.
  void SkipVideo();
  void DisableSkipButton();

 private:
  engine::Ref<engine::Image> skipButtonImage;
  GameVideoStateController* videoPlayer;
};

}  // namespace tickle
