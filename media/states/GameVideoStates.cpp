/*
 * Switches between stacked video layers for the game view and the face window, and loads the clips
 * they play. The installers check their scene records, build a layer from each and hand the layers
 * to a repository, which looks up clip keys from the current scene signature and fills the layers.
 * A controller asks the repository for the layer of a requested state, swaps it with the current
 * one through a shared switching routine and then starts playback. The controllers hold raw
 * pointers to the repositories, which the container owns.
 */
#include "media/states/GameVideoStates.h"

#include <cmath>

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "media/clips/VideoClipKeys.h"

namespace tickle {

namespace {

constexpr Log kGameRepositoryLog{"GameVideoStateRepository"};
constexpr Log kFaceRepositoryLog{"FaceVideoStateRepository"};

// Replaces the enum of each layer with its integer key, so that both repositories can pass their
// layers to the same AddLayers. The layers are moved, not copied, and keep their order.
template <class State>
std::vector<std::pair<int, std::unique_ptr<VideoState>>> Keyed(VideoLayers<State> layers) {
  std::vector<std::pair<int, std::unique_ptr<VideoState>>> keyed;
  for (auto& [state, layer] : layers) keyed.emplace_back(StateKey(state), std::move(layer));
  return keyed;
}

// Read from the signature at each call, so clip keys follow the area that is set at that moment.
// The cast does not check the range.
GirlAreaName SignatureArea() { return static_cast<GirlAreaName>(SceneSignature::AreaNumber()); }

// Steps 2 to 4 of both switches: the target layer becomes current and visible.
void SwitchLayers(VideoState*& current, VideoState* target, float changingSpeed) {
  // First switch: there is nothing to fade from, so the layer appears at once and the requested
  // fade time is not used.
  if (!current) {
    current = target;
    target->Show(0, nullptr);
  } else if (current->SiblingIndex < target->SiblingIndex) {
    // Up: the new layer fades in over the old one, which is then hidden at once.
    VideoState* previous = current;
    // Going from height 1 to height 2 in 0.3 s, layer 1 stays on screen, stopped, while layer 2
    // fades in, and is hidden when the fade ends. The callback captures the local `previous`,
    // because `current` already means the new layer by then.
    previous->Stop();
    current = target;
    target->Show(changingSpeed, [previous] { previous->Hide(0, nullptr); });
  } else {
    // Down (or level): the old layer fades out over the target, which shows at once.
    VideoState* previous = current;
    // Going from height 2 to height 1 in 0.3 s, layer 2 fades out and uncovers layer 1, which is
    // already fully shown beneath it. Fading layer 1 in as well would let the background shine
    // through both.
    previous->Stop();
    previous->Hide(changingSpeed, nullptr);
    current = target;
    target->Show(0, nullptr);
  }
}

// The dependency check both installers make; the first failure wins.
template <class Record>
bool CheckRecords(const std::vector<Record>& records, std::string_view title, std::string_view emptyMessage) {
  // BuildLayers dereferences the raw image and the player without testing them, so this check has
  // to pass first. The canvas group is tested there, not here.
  if (records.empty()) {
    CustomLogger::LogError(title, emptyMessage);
    return false;
  }
  // Stops at the first bad record and names its state in the log, so a second fault shows up only
  // after the first is cured.
  for (const auto& record : records) {
    const std::string state = ToString(record.VideoState);
    if (!record.VideoRawImage) {
      CustomLogger::LogError(title, "CheckDependencies 'config.VideoRawImage' {0} is null!", state);
      return false;
    }
    // Comes after the raw image test because it is reached through the raw image.
    if (!record.VideoRawImage->rectTransform()) {
      CustomLogger::LogError(title, "CheckDependencies 'config.VideoRawImageRectTransform' {0} is null!",
                             state);
      return false;
    }
    if (!record.VideoPlayer) {
      CustomLogger::LogError(title, "CheckDependencies 'config.VideoPlayer' {0} is null!", state);
      return false;
    }
  }
  return true;
}

// Builds the layers of the records; none (logged) when a raw image lacks its canvas group.
// The layers run on `owner`, the installer, so that its object's deactivation ends their routines.
template <class State>
std::optional<VideoLayers<State>> BuildLayers(engine::Container& container, engine::Component& owner,
                                              const std::vector<VideoStateRecord<State>>& records,
                                              const char* looperName, std::string_view title,
                                              std::string_view missingGroupMessage) {
  VideoLayers<State> layers;
  for (const auto& record : records) {
    // The record's clip is only the starting one; the repositories put another in its place when
    // they prepare the state.
    record.VideoPlayer->SetClip(record.VideoClip);
    auto fader = std::make_unique<VideoVisibilityController>();
    auto looper = std::make_unique<VideoPlayerLooper>(looperName);
    auto* group = record.VideoRawImage->gameObject().template GetComponent<engine::CanvasGroup>();
    // The group is required because the layer is faded through it. The whole build is given up,
    // not just this layer, and the callers then bind nothing.
    if (!group) {
      CustomLogger::LogError(title, missingGroupMessage);
      return std::nullopt;
    }
    auto video = std::make_unique<Video>(&owner, std::move(fader), record.VideoPlayer.Get(),
                                         record.VideoRawImage.Get(), record.VideoRawImage->rectTransform(),
                                         group, std::move(looper));
    // The reference stays valid when `video` is moved into a state below, since only the owner
    // changes.
    container.QueueForInject(*video);
    // The height is the object's place among its siblings, so the order in the scene hierarchy
    // decides whether a switch counts as up or down. It is read once, here; reordering the objects
    // later does not change it.
    const int height = record.VideoRawImage->gameObject().GetSiblingIndex();
    std::unique_ptr<VideoState> state;
    // The state with key 0 becomes the basic layer and the others become extended layers.
    if (StateKey(record.VideoState) == 0)
      state = std::make_unique<VideoBasicState>(std::move(video), height);
    else
      state = std::make_unique<VideoExtendedState>(std::move(video), height);
    layers.emplace_back(record.VideoState, std::move(state));
  }
  return layers;
}

}  // namespace

// ---- repositories

GameVideoStateRepository::GameVideoStateRepository(VideoLayers<GameVideoState> layers) {
  AddLayers(Keyed(std::move(layers)));
}

void GameVideoStateRepository::Inject(const engine::Resolver& resolver) {
  videoClipsExtractor = resolver.Resolve<VideoClipsExtractor>();
}

void GameVideoStateRepository::PrepareGameVideoStates() {
  std::vector<int> states;
  // None and WinGame are left out of the preparation, so their layers keep the clip they were
  // built with unless PrepareVideo changes it.
  for (int i = 0; i < videosRepositoryKeys.Count(); ++i) {
    const int state = videosRepositoryKeys[i];
    if (state != StateKey(GameVideoState::None) && state != StateKey(GameVideoState::WinGame))
      states.push_back(state);
  }
  // The base class walks the list and calls back for what differs here: the first function turns a
  // state into its clip key, the second into its name for the log. Free play uses its own family
  // of keys.
  PrepareInTurn(
      kGameRepositoryLog.Title(), std::move(states),
      [](int state) {
        const auto name = static_cast<GameVideoState>(state);
        return SceneSignature::GameMode() == GameMode::Freeplay
                   ? VideoClipKeys::Game::GenerateFreeplayVideoClipKey(SignatureArea(), name)
                   : VideoClipKeys::Game::GenerateGameVideoClipKey(SignatureArea(), name);
      },
      [](int state) { return EnumName(static_cast<GameVideoState>(state)); });
}

FaceVideoStateRepository::FaceVideoStateRepository(VideoLayers<FaceVideoState> layers) {
  AddLayers(Keyed(std::move(layers)));
}

void FaceVideoStateRepository::Inject(const engine::Resolver& resolver) {
  videoClipsExtractor = resolver.Resolve<VideoClipsExtractor>();
}

void FaceVideoStateRepository::Initialize() {
  // `at` throws for a key without a layer, so the key list and the layer map must name the same
  // states.
  for (int i = 0; i < videosRepositoryKeys.Count(); ++i) {
    const int state = videosRepositoryKeys[i];
    PrepareFaceVideoState(static_cast<FaceVideoState>(state), *videosRepository.at(state));
  }
}

void FaceVideoStateRepository::PrepareFaceVideoState(FaceVideoState stateName, VideoState& state) {
  std::string key;
  switch (stateName) {
    case FaceVideoState::Calm:
      key = VideoClipKeys::Game::GenerateGameFaceCalmVideoClipKey(SignatureArea());
      break;
    case FaceVideoState::Reaction: {
      // The number is drawn anew at each preparation, so the reaction clip can differ from one
      // scene load to the next.
      const int n = engine::Engine::Get().Random().Range(1, 3);
      key = VideoClipKeys::Game::GenerateGameFaceReactionVideoClipKey(SignatureArea(), n);
      break;
    }
    default:
      kFaceRepositoryLog.Error("PrepareFaceVideoState failed, cuz 'stateName' {0} is unknown!",
                               ToString(stateName));
      // Leaves before anything is entered in `loads_`, so the progress of this layer depends on
      // isReady() alone.
      return;
  }
  if (!videoClipsExtractor) {
    kFaceRepositoryLog.Error("PrepareFaceVideoState failed, cuz 'videoClipsExtractor' is null!");
    // The layer is told that it has no clip, instead of being left with the one from its record.
    state.ChangeVideoClip(nullptr, nullptr);
    return;
  }
  const std::string stateText(EnumName(stateName));
  VideoState* target = &state;
  // Shared by the map and both callbacks below: the callbacks fill it in and GetLoadProgress reads
  // it, whichever of them lives longest.
  auto loading = std::make_shared<LayerClipLoading>();
  // Doubles as a marker: if the name is still "empty" when loading is done, no clip came, and
  // GetLoadProgress relies on exactly this text.
  loading->clipName = "empty";
  // Stored before the request, since a held clip is answered inside the ExtractVideoClip call. A
  // new preparation of the same layer replaces the old record.
  loads_[target] = loading;
  videoClipsExtractor->ExtractVideoClip(key, [target, stateText,
                                              loading](std::shared_ptr<engine::VideoClip> clip) {
    if (clip) loading->clipName = clip->name();
    // `done` is set when the layer reports the change complete, not when the clip arrives, so a
    // clip that is still being prepared does not count.
    target->ChangeVideoClip(std::move(clip), [loading, stateText] {
      loading->done = true;
      kFaceRepositoryLog.Message("PrepareGirlAreaVideoState VideoClip {0} was SUCCESS, with 'stateName' {1}",
                                 loading->clipName, stateText);
    });
  });
}

float FaceVideoStateRepository::GetLoadProgress() {
  if (videosRepository.empty()) return AbstractVideoStateRepository::GetLoadProgress();
  int ready = 0;
  for (auto& [state, layer] : videosRepository) {
    auto load = loads_.find(layer.get());
    // A layer whose load ended without a clip counts as finished; otherwise one absent clip would
    // keep the progress at 0 for good.
    const bool withoutClip = load != loads_.end() && load->second->done && load->second->clipName == "empty";
    if (layer->isReady() || withoutClip) ++ready;
  }
  // Rounding down makes this all or nothing: one of two layers gives 0.5 and so 0, two of two give
  // 1.
  return std::floor(static_cast<float>(ready) / static_cast<float>(videosRepository.size()));
}

// ---- controllers

void GameVideoStateController::SetVideoState(GameVideoState reactionState, float changingSpeed,
                                             std::uint32_t playCount, std::function<void()> OnEndLoopReached,
                                             bool playFromRandomPoint) {
  // Asking for the current state again changes nothing, so the new callback and play count are
  // dropped too.
  if (reactionState == currentGameVideoState) return;
  VideoState* target = stateRepository ? stateRepository->GetVideoStateByReaction(reactionState) : nullptr;
  if (!target) return;  // logged by the repository; the current state and layer stay as they were
  currentGameVideoState = reactionState;
  SwitchLayers(currentVideoState, target, changingSpeed);
  // Copied here and moved into the config below; the other way round, the cached callback would be
  // left in a moved-from state.
  CachedOnEndLoopReached = OnEndLoopReached;
  VideoPlayerLooperConfig config;
  config.PlayCount = playCount;
  config.OnEndLoopReached = std::move(OnEndLoopReached);
  config.PlayFromRandomPoint = playFromRandomPoint;
  // Started after the switch, so the old layer has already been stopped when the new one begins to
  // play.
  target->Start(std::move(config));
}

void GameVideoStateController::PrepareVideo(GameVideoState gameVideoState,
                                            std::shared_ptr<engine::VideoClip> clip,
                                            std::function<void()> OnVideoPrepared) {
  // Without a repository the clip is dropped and OnVideoPrepared is not called.
  if (stateRepository)
    stateRepository->ChangeVideoClipAtState(StateKey(gameVideoState), std::move(clip),
                                            std::move(OnVideoPrepared));
}

void GameVideoStateController::BreakAllStates() {
  if (stateRepository) stateRepository->BreakAllStates();
}

void GameVideoStateController::InvokeEndLoopReachedEvent() {
  // A copy: the callback may switch the state and replace the cached one.
  auto callback = CachedOnEndLoopReached;
  if (callback) callback();
}

void FaceVideoStateController::SetVideoState(FaceVideoState reactionState, float changingSpeed,
                                             std::function<void()> OnEndLoopReached, std::uint32_t playCount,
                                             float videoPlaybackPercentMax) {
  // Requests made while paused are ignored, not queued: the caller has to ask again after the
  // pause.
  if (isPaused || reactionState == currentGameVideoState) return;
  VideoState* target = stateRepository ? stateRepository->GetVideoStateByReaction(reactionState) : nullptr;
  // Leaves the current state as it was, so a later request for the same state is tried again.
  if (!target) return;
  currentGameVideoState = reactionState;
  SwitchLayers(currentVideoState, target, changingSpeed);
  // Unlike the game controller, this one keeps no copy of the callback; the looper's config is its
  // only holder.
  VideoPlayerLooperConfig config;
  config.PlayCount = playCount;
  config.OnEndLoopReached = std::move(OnEndLoopReached);
  config.VideoPlaybackPercentMax = videoPlaybackPercentMax;
  target->Start(std::move(config));
}

void FaceVideoStateController::BreakAllStates() {
  if (stateRepository) stateRepository->BreakAllStates();
}

// ---- installers

bool GameVideoPlayerInstaller::CheckDependencies() {
  return CheckRecords(videoStateConfigs, "GameVideoPlayerInstaller",
                      "CheckDependencies 'gameVideoStateConfigs' is empty!");
}

void GameVideoPlayerInstaller::InstallBindings(engine::Container& container) {
  // BindGameVideoPlayer
  auto layers = BuildLayers(
      container, *this, videoStateConfigs, "GameVideoController", "GameVideoPlayerInstaller",
      "ConvertGameVideoStateConfigsToVideoStatesDictionary 'config.VideoRawImage' CanvasGroup is null!");
  // After a failed build nothing is bound, not even the installer itself.
  if (!layers) return;
  auto repository = std::make_unique<GameVideoStateRepository>(std::move(*layers));
  // Taken before the unique_ptr moves into the container; the injection queue and the controller
  // factory both need the address.
  GameVideoStateRepository* repositoryPtr = repository.get();
  container.Bind<GameVideoStateRepository>().FromInstance(std::move(repository)).AsSingle();
  container.QueueForInject(*repositoryPtr);
  // The factory captures the plain pointer, so the repository bound above has to outlive the
  // controller made here.
  container.Bind<GameVideoStateController>()
      .FromMethod([repositoryPtr](const engine::Resolver&) {
        return std::make_unique<GameVideoStateController>(repositoryPtr);
      })
      .AsSingle();
  // BindVideoPreparer
  if (!videoPreparer) container.Bind<VideoPreparer>().AsSingle().IfNotBound();
  container.Bind<GameVideoPlayerInstaller>().FromInstance(this).AsSingle();
}

bool FaceVideoPlayerInstaller::CheckDependencies() {
  return CheckRecords(videoStateConfigs, "FaceVideoPlayerInstaller",
                      "CheckDependencies 'faceVideoStateConfigs' is empty!");
}

void FaceVideoPlayerInstaller::InstallBindings(engine::Container& container) {
  // BindFaceVideoController: no face window in the armpits area, nor in free play of episode 1.
  const bool noFace =
      SceneSignature::AreaNumber() == StateKey(GirlAreaName::ArmpitsArea) ||
      (SceneSignature::GameMode() == GameMode::Freeplay && SceneSignature::EpisodeNumber() <= 1);
  // In free play, episode 1 gets no face window, while episode 2 gets one outside the armpits
  // area. When it is left out, neither the face repository nor its controller is bound, so users
  // of them must cope with their absence.
  if (!noFace) {
    auto layers = BuildLayers(
        container, *this, videoStateConfigs, "FaceVideoController", "FaceVideoPlayerInstaller",
        "ConvertFaceVideoStateConfigsToVideoStatesDictionary 'config.VideoRawImage' CanvasGroup is null!");
    if (!layers) return;
    auto repository = std::make_unique<FaceVideoStateRepository>(std::move(*layers));
    FaceVideoStateRepository* repositoryPtr = repository.get();
    container.Bind<FaceVideoStateRepository>().FromInstance(std::move(repository)).AsSingle();
    container.QueueForInject(*repositoryPtr);
    container.Bind<FaceVideoStateController>()
        .FromMethod([repositoryPtr](const engine::Resolver&) {
          return std::make_unique<FaceVideoStateController>(repositoryPtr);
        })
        .AsSingle();
  }
  // Reached without a face window as well. When both installers run in one scene, the first binds
  // the preparer and IfNotBound makes the second keep it.
  if (!videoPreparer) container.Bind<VideoPreparer>().AsSingle().IfNotBound();
  container.Bind<FaceVideoPlayerInstaller>().FromInstance(this).AsSingle();
}

}  // namespace tickle
