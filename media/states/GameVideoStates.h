#pragma once
// The two video stacks of a mini-game: the background (Calm, Reaction, WinGame of the game's area)
// and the face window (Calm, Reaction). Each has a controller, a repository and an installer that
// builds the layers from the scene builder's records. The face installer binds nothing in the
// armpits area and in free play of episode 1, so users of the face controller accept its absence.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/VideoClip.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/states/LayerClipLoading.h"
#include "media/states/VideoStateMachine.h"
#include "media/states/VideoStateTypes.h"

namespace tickle {

// One game or face layer as the scene's builder describes it. Its stack height is the raw image
// object's index among its parent's children.
template <class State>
struct VideoStateRecord {
  std::shared_ptr<engine::VideoClip> VideoClip;  // clip first given to the player; may be empty
  engine::Ref<engine::VideoPlayer> VideoPlayer;
  engine::Ref<engine::RawImage> VideoRawImage;  // its object must carry a canvas group
  State VideoState{};
};
using GameVideoStateConfig = VideoStateRecord<GameVideoState>;
using FaceVideoStateConfig = VideoStateRecord<FaceVideoState>;

template <class State>
using VideoLayers = std::vector<std::pair<State, std::unique_ptr<VideoState>>>;

class GameVideoStateRepository : public InTurnVideoStateRepository,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  explicit GameVideoStateRepository(VideoLayers<GameVideoState> videosRepository);

  // The clip extractor.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoClipsExtractor* extractor) { videoClipsExtractor = extractor; }
  // Prepares the Calm and Reaction layers one after another with the clips of the game's area
  // (the free-play clips in free play); the win clip comes later through PrepareVideo.
  void Initialize() override { PrepareGameVideoStates(); }
  void PrepareGameVideoStates();

  std::string GetModuleName() override { return "GameVideoStateRepository"; }
};

class FaceVideoStateRepository : public AbstractVideoStateRepository,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  explicit FaceVideoStateRepository(VideoLayers<FaceVideoState> videosRepository);

  void Inject(const engine::Resolver& resolver) override;
  void SetExtractor(VideoClipsExtractor* extractor) { videoClipsExtractor = extractor; }
  // Prepares every face layer at once; the reaction layer gets one of the area's two reaction
  // clips, chosen now.
  void Initialize() override;
  void PrepareFaceVideoState(FaceVideoState stateName, VideoState& state);

  // Every layer prepared, or left without a clip when none came for its key (a face clip missing
  // from the bundles must not hold the loading screen).
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "FaceVideoStateRepository"; }

 private:
  VideoClipsExtractor* videoClipsExtractor = nullptr;
  std::map<const VideoState*, std::shared_ptr<LayerClipLoading>> loads_;
};

class GameVideoStateController : public AbstractVideoStateController {
 public:
  explicit GameVideoStateController(AbstractVideoStateRepository* stateRepository)
      : AbstractVideoStateController(stateRepository) {}

  // Switches to the layer of `reactionState` and starts it; a request for the current state does
  // nothing (the end callback stays the earlier one). The state becomes current only once its layer
  // was found: a state without a layer is logged and changes nothing.
  void SetVideoState(GameVideoState reactionState, float changingSpeed, std::uint32_t playCount,
                     std::function<void()> OnEndLoopReached, bool playFromRandomPoint);
  // Loads a clip into a layer (the tickle game's win clip).
  void PrepareVideo(GameVideoState gameVideoState, std::shared_ptr<engine::VideoClip> clip,
                    std::function<void()> OnVideoPrepared);
  void BreakAllStates();
  // Runs the end callback of the last switch, if any (the skip button ends a clip early so).
  void InvokeEndLoopReachedEvent();
  GameVideoState GetCurrentState() const { return currentGameVideoState; }

  std::string GetModuleName() override { return "GameVideoStateController"; }

 private:
  GameVideoState currentGameVideoState = GameVideoState::None;
  std::function<void()> CachedOnEndLoopReached;
};

class FaceVideoStateController : public AbstractVideoStateController {
 public:
  explicit FaceVideoStateController(AbstractVideoStateRepository* stateRepository)
      : AbstractVideoStateController(stateRepository) {}

  // As the background's switch, but ignored (and not remembered) while paused; no callback is
  // kept.
  void SetVideoState(FaceVideoState reactionState, float changingSpeed,
                     std::function<void()> OnEndLoopReached, std::uint32_t playCount,
                     float videoPlaybackPercentMax);
  void BreakAllStates();
  FaceVideoState GetCurrentState() const { return currentGameVideoState; }

  std::string GetModuleName() override { return "FaceVideoStateController"; }

 private:
  FaceVideoState currentGameVideoState = FaceVideoState::None;
};

class GameVideoPlayerInstaller : public engine::MonoInstaller {
 public:
  std::vector<GameVideoStateConfig> videoStateConfigs;
  const VideoPreparer* videoPreparer = nullptr;  // one already in the container, or none

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

class FaceVideoPlayerInstaller : public engine::MonoInstaller {
 public:
  std::vector<FaceVideoStateConfig> videoStateConfigs;
  const VideoPreparer* videoPreparer = nullptr;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
