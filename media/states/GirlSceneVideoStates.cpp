#include "media/states/GirlSceneVideoStates.h"

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "media/clips/VideoClipKeys.h"
#include "media/states/LayerClipLoading.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "GirlSceneVideoStateRepository";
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

GirlSceneVideoStateRepository::~GirlSceneVideoStateRepository() {
  if (preparation_)
    if (auto* scheduler = engine::Engine::Get().FindModule<engine::RoutineScheduler>())
      scheduler->Stop(preparation_);
}

void GirlSceneVideoStateRepository::Inject(const engine::Resolver& resolver) {
  owner = resolver.Resolve<engine::Component>();
  videoClipsExtractor = resolver.Resolve<VideoClipsExtractor>();
}

void GirlSceneVideoStateRepository::Initialize() {
  if (isAutoInitialize) PrepareGirlAreasVideoClips();
}

void GirlSceneVideoStateRepository::PrepareGirlAreasVideoClips() {
  if (!owner || !owner->gameObject().activeInHierarchy()) {
    CustomLogger::LogError(kTitle, "PrepareGirlAreasVideoClips failed, cuz 'owner' is null or inactive!");
    loadProgress = 1;  // nothing can be prepared; the loading screen must not wait for it
    return;
  }
  preparation_ = owner->StartRoutine(PrepareGirlAreasVideoStatesRoutine());
}

engine::Routine GirlSceneVideoStateRepository::PrepareGirlAreasVideoStatesRoutine() {
  std::vector<int> states;
  for (int i = 0; i < videosRepositoryKeys.Count(); ++i) {
    const int state = videosRepositoryKeys[i];
    if (state >= StateKey(GirlAreasVideoState::ArmpitsArea) &&
        state <= StateKey(GirlAreasVideoState::FootsArea))
      states.push_back(state);
  }
  if (states.empty()) {
    loadProgress = 1;
    co_return;
  }
  std::size_t done = 0;
  for (int state : states) {
    const auto name = static_cast<GirlAreasVideoState>(state);
    const std::string key = VideoClipKeys::GirlScene::GenerateAreaVideoClipKey(name);
    auto loading = LoadClipIntoLayer(videoClipsExtractor, *videosRepository.at(state), key);
    while (!loading->done) co_await engine::NextFrame();
    CustomLogger::LogMessage(kTitle,
                             "PrepareGirlAreaVideoState VideoClip {0} was SUCCESS, with 'stateName' " +
                                 std::string(EnumName(name)),
                             loading->clipName);
    ++done;
    loadProgress = static_cast<float>(done) / static_cast<float>(states.size());
  }
  loadProgress = 1;
}

void GirlSceneVideoStateController::SetVideoState(GirlAreasVideoState newVideoState, float changingSpeed,
                                                  std::function<void()> OnEndLoopReached,
                                                  std::uint32_t playCount, float videoPlaybackPercentMax,
                                                  bool isMonitoringPlayback) {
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
    target->Show(changingSpeed, [previous] { previous->Hide(kPreviousLayerHideSeconds, nullptr); });
  } else {
    // Down the stack (or level): every layer between fades out, the target is already beneath.
    VideoState* previous = currentVideoState;
    previous->Stop();
    stateRepository->HideAllIntermediateStates(target->SiblingIndex, previous->SiblingIndex, changingSpeed);
    currentVideoState = target;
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
  if (stateRepository)
    stateRepository->ChangeVideoClipAtState(StateKey(gameVideoState), std::move(clip),
                                            std::move(OnVideoPrepared));
}

void GirlSceneVideoStateController::DropVideoPreparing(GirlAreasVideoState gameVideoState) {
  if (stateRepository) stateRepository->DropVideoPreparing(StateKey(gameVideoState));
}

}  // namespace tickle
