#pragma once
// The girl scene's video state machine: one layer per GirlAreasVideoState (the overlay None, Idle
// and the four areas), stacked by height. The repository fills the four area layers with their
// calm backgrounds one after another (one warm-up decoding at a time); the girl scene fills the
// overlay and idle layers itself.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/VideoClip.h"
#include "engine/routine/Routine.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/states/LayerClipLoading.h"
#include "media/states/VideoStateMachine.h"
#include "media/states/VideoStateTypes.h"

namespace tickle {

// One girl-scene layer as the scene's builder describes it.
struct GirlAreasVideoStateConfig {
  std::shared_ptr<engine::VideoClip> VideoClip;  // clip first given to the player; may be empty
  engine::Ref<engine::VideoPlayer> VideoPlayer;
  engine::Ref<engine::RawImage> VideoRawImage;  // its object carries the canvas group
  GirlAreasVideoState VideoState = GirlAreasVideoState::None;
  int siblingIndex = 0;  // the layer's height used for switching
};

using GirlAreasVideoLayers = std::vector<std::pair<GirlAreasVideoState, std::unique_ptr<VideoState>>>;

class GirlSceneVideoStateRepository : public InTurnVideoStateRepository,
                                      public engine::IInjectable,
                                      public engine::IInitializable {
 public:
  GirlSceneVideoStateRepository(GirlAreasVideoLayers videosRepository, bool isAutoInitialize);

  // The clip extractor.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoClipsExtractor* extractor) { videoClipsExtractor = extractor; }
  // Prepares the area layers when `isAutoInitialize` is set.
  void Initialize() override;
  // The four area layers, in the order they were added.
  void PrepareGirlAreasVideoClips();

  std::string GetModuleName() override { return "GirlSceneVideoStateRepository"; }

 private:
  bool isAutoInitialize = false;
};

class GirlSceneVideoStateController : public AbstractVideoStateController {
 public:
  explicit GirlSceneVideoStateController(AbstractVideoStateRepository* stateRepository)
      : AbstractVideoStateController(stateRepository) {}

  // Switches to the layer of `newVideoState` and starts it (see the fades in the .cpp). A request
  // for the current state is not skipped: the layer restarts with the new settings from where it
  // paused. A state without a layer is logged and changes nothing.
  void SetVideoState(GirlAreasVideoState newVideoState, float changingSpeed,
                     std::function<void()> OnEndLoopReached, std::uint32_t playCount,
                     float videoPlaybackPercentMax, bool isMonitoringPlayback);
  void PrepareVideo(GirlAreasVideoState gameVideoState, std::shared_ptr<engine::VideoClip> clip,
                    std::function<void()> OnVideoPrepared);
  void DropVideoPreparing(GirlAreasVideoState gameVideoState);

  std::string GetModuleName() override { return "GirlAreasVideoStateController"; }
};

}  // namespace tickle
