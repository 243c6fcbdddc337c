/*
 * Keeps the layers in a map for lookup by state value, beside a list of keys that preserves
 * insertion order for walks over the whole stack. The controller asks the repository for a layer
 * and remembers it as a plain pointer, which stays valid because no code here removes a layer once
 * added. Missing layers are logged and answered with null or skipped, so callers must check the
 * result.
 */
#include "media/states/VideoStateMachine.h"

#include <cmath>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

namespace {
constexpr Log kRepositoryLog{"AbstractVideoStateRepository"};
}

void AbstractVideoStateRepository::AddLayers(
    std::vector<std::pair<int, std::unique_ptr<VideoState>>> layers) {
  for (auto& [state, layer] : layers) {
    // A skipped layer is still owned by the argument vector and is destroyed with it.
    if (!layer || videosRepository.count(state)) {
      kRepositoryLog.Error("AddLayers skips state {0}: no layer, or a layer given twice", state);
      continue;
    }
    // Map and key list grow together, so the at() calls that walk the keys always find their
    // layer.
    videosRepository.emplace(state, std::move(layer));
    videosRepositoryKeys.Add(state);
  }
}

VideoState* AbstractVideoStateRepository::GetVideoStateByReaction(int reactionState) {
  auto it = videosRepository.find(reactionState);
  if (it == videosRepository.end()) {
    kRepositoryLog.Error("There is no video for {0} state", reactionState);
    return nullptr;
  }
  return it->second.get();
}

void AbstractVideoStateRepository::ChangeVideoClipAtState(int stateName,
                                                          std::shared_ptr<engine::VideoClip> newClip,
                                                          std::function<void()> OnVideoPrepared) {
  // The callback is moved only when a layer exists, so it is still intact for the direct call
  // below.
  if (auto* layer = GetVideoStateByReaction(stateName)) {
    layer->ChangeVideoClip(std::move(newClip), std::move(OnVideoPrepared));
    return;
  }
  // The caller still hears the end, so a waiting caller never stalls.
  if (OnVideoPrepared) OnVideoPrepared();
}

void AbstractVideoStateRepository::DropVideoPreparing(int stateName) {
  if (auto* layer = GetVideoStateByReaction(stateName)) layer->DropVideoPreparing();
}

void AbstractVideoStateRepository::HideAllIntermediateStates(int nextStateIndex, int currentStateIndex,
                                                             float changeSpeed) {
  // Equal heights pass this check, but the loop below then has nothing to hide.
  if (currentStateIndex < nextStateIndex) {
    kRepositoryLog.Error(
        "HideAllIntermediateStates 'nextStateIndex' {0} is more than 'currentStateIndex' {1}!",
        nextStateIndex, currentStateIndex);
    return;
  }
  // Goes down one height at a time so that upper layers start hiding first: from 3 to 1 it handles
  // 3, then 2, and leaves 1 alone. Heights with no layer are passed over.
  for (int height = currentStateIndex; height > nextStateIndex; --height)
    for (int i = 0; i < videosRepositoryKeys.Count(); ++i) {
      auto& layer = videosRepository.at(videosRepositoryKeys[i]);
      if (layer->SiblingIndex == height) layer->Hide(changeSpeed, nullptr);
    }
}

void AbstractVideoStateRepository::BreakAllStates() {
  for (int i = 0; i < videosRepositoryKeys.Count(); ++i)
    videosRepository.at(videosRepositoryKeys[i])->Break();
}

float AbstractVideoStateRepository::GetLoadProgress() {
  if (videosRepository.empty()) {
    kRepositoryLog.Error("GetLoadProgress no videos loaded, please pass videos");
    return 0.f;
  }
  int ready = 0;
  for (auto& [state, layer] : videosRepository)
    if (layer->isReady()) ++ready;
  // Rounding down turns partial progress into 0: three of four layers ready gives 0.75, hence 0,
  // and only four of four gives 1.
  return std::floor(static_cast<float>(ready) / static_cast<float>(videosRepository.size()));
}

void AbstractVideoStateController::SetVideoState(int currentVideoReaction) {
  // An unknown value clears the current layer, after which Pause changes only the flag.
  currentVideoState =
      stateRepository ? stateRepository->GetVideoStateByReaction(currentVideoReaction) : nullptr;
}

void AbstractVideoStateController::Stop() {
  if (stateRepository) stateRepository->BreakAllStates();
}

void AbstractVideoStateController::Pause(bool state) {
  // Set before the null check, so a pause requested before the first switch is still remembered.
  isPaused = state;
  if (!currentVideoState) return;
  if (state)
    currentVideoState->Stop();
  else
    currentVideoState->Start(VideoPlayerLooperConfig{});
}

}  // namespace tickle
