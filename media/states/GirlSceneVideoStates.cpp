/*
 * Decides which girl-scene layers get a clip and how one layer gives way to another. The
 * repository hands its layers to the base class under integer keys, then has the in-turn routine
 * load the area layers, so the extractor must be set before Initialize runs. The controller looks
 * the target up in the repository, compares stack heights to pick the fades, and then starts the
 * target. It only borrows the layers: the repository owns them and must outlive it.
 */
#include "media/states/GirlSceneVideoStates.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "media/clips/VideoClipKeys.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlSceneVideoStateRepository"};
// The previous layer fades out over this long once the layer above it has faded in.
constexpr float kPreviousLayerHideSeconds = 0.5f;
}  // namespace

GirlSceneVideoStateRepository::GirlSceneVideoStateRepository(GirlAreasVideoLayers layers,
                                                             bool isAutoInitialize)
    : isAutoInitialize(isAutoInitialize) {
  std::vector<std::pair<int, std::unique_ptr<VideoState>>> keyed;
  for (auto& [state, layer] : layers) keyed.emplace_back(StateKey(state), std::move(layer));
  AddLayers(std::move(keyed));
}

void GirlSceneVideoStateRepository::Inject(const engine::Resolver& resolver) {
  videoClipsExtractor = resolver.Resolve<VideoClipsExtractor>();
}

void GirlSceneVideoStateRepository::Initialize() {
  if (isAutoInitialize) PrepareGirlAreasVideoClips();
}

void GirlSceneVideoStateRepository::PrepareGirlAreasVideoClips() {
  std::vector<int> states;
  // Walks the keys that were really added, so an area without a layer is left out and the
  // routine's lookup by key cannot throw. The range test needs the four areas to have adjacent
  // enum values, with the overlay and idle values outside them.
  for (int i = 0; i < videosRepositoryKeys.Count(); ++i) {
    const int state = videosRepositoryKeys[i];
    if (state >= StateKey(GirlAreasVideoState::ArmpitsArea) &&
        state <= StateKey(GirlAreasVideoState::FootsArea))
      states.push_back(state);
  }
  PrepareInTurn(
      kLog.Title(), std::move(states),
      [](int state) {
        return VideoClipKeys::GirlScene::GenerateAreaVideoClipKey(static_cast<GirlAreasVideoState>(state));
      },
      [](int state) { return EnumName(static_cast<GirlAreasVideoState>(state)); });
}

void GirlSceneVideoStateController::SetVideoState(GirlAreasVideoState newVideoState, float changingSpeed,
                                                  std::function<void()> OnEndLoopReached,
                                                  std::uint32_t playCount, float videoPlaybackPercentMax,
                                                  bool isMonitoringPlayback) {
  // The lookup comes before any change, so a failed request leaves the current layer playing.
  VideoState* target = stateRepository ? stateRepository->GetVideoStateByReaction(newVideoState) : nullptr;
  if (!target) return;
  if (!currentVideoState) {
    currentVideoState = target;
    target->Show(changingSpeed, nullptr);
  } else if (currentVideoState->SiblingIndex < target->SiblingIndex) {
    // Up the stack: the new layer fades in over the old one, which then fades out.
    VideoState* previous = currentVideoState;
    previous->Stop();
    currentVideoState = target;
    // The old layer stays visible until the new one covers it, so nothing shows through during the
    // fade. The callback holds its own pointer because currentVideoState already names the new
    // layer by then.
    target->Show(changingSpeed, [previous] { previous->Hide(kPreviousLayerHideSeconds, nullptr); });
  } else {
    // Down the stack (or level): every layer between fades out, the target is already beneath.
    VideoState* previous = currentVideoState;
    previous->Stop();
    // Going from height 4 to height 1 fades out 4, 3 and 2. When the current state is requested
    // again the heights are equal, so nothing is hidden.
    stateRepository->HideAllIntermediateStates(target->SiblingIndex, previous->SiblingIndex, changingSpeed);
    currentVideoState = target;
    // The target needs no fade of its own, since the layers fading out above reveal it.
    target->Show(0, nullptr);
  }
  VideoPlayerLooperConfig config;
  config.PlayCount = playCount;
  config.OnEndLoopReached = std::move(OnEndLoopReached);
  config.VideoPlaybackPercentMax = videoPlaybackPercentMax;
  config.IsMonitoringPlayback = isMonitoringPlayback;
  target->Start(std::move(config));
}

void GirlSceneVideoStateController::PrepareVideo(GirlAreasVideoState gameVideoState,
                                                 std::shared_ptr<engine::VideoClip> clip,
                                                 std::function<void()> OnVideoPrepared) {
  // For a state without a layer the repository still calls OnVideoPrepared.
  if (stateRepository)
    stateRepository->ChangeVideoClipAtState(StateKey(gameVideoState), std::move(clip),
                                            std::move(OnVideoPrepared));
}

void GirlSceneVideoStateController::DropVideoPreparing(GirlAreasVideoState gameVideoState) {
  if (stateRepository) stateRepository->DropVideoPreparing(StateKey(gameVideoState));
}

}  // namespace tickle
