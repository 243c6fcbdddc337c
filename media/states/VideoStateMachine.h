#pragma once
// The base of the video state machines: a repository that owns a stack of layers keyed by a
// state value (each layer a VideoState with its stack height), and a controller that owns the
// current layer and the switching rules. Both are loadable modules; the loading screen stays up
// until the repository has prepared its layers.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/collections/FastList.h"
#include "core/loadable/ILoadable.h"
#include "media/video/VideoState.h"

namespace tickle {

// Cast helper: a state enumeration used as the integer key of a layer.
template <class E>
int StateKey(E state) {
  return static_cast<int>(state);
}

class AbstractVideoStateRepository : public ILoadable {
 public:
  AbstractVideoStateRepository() = default;
  AbstractVideoStateRepository(const AbstractVideoStateRepository&) = delete;
  AbstractVideoStateRepository& operator=(const AbstractVideoStateRepository&) = delete;
  ~AbstractVideoStateRepository() override = default;

  // The layer of a state value; none (logged) for a value without one.
  VideoState* GetVideoStateByReaction(int reactionState);
  template <class E>
  VideoState* GetVideoStateByReaction(E state) {
    return GetVideoStateByReaction(StateKey(state));
  }

  void ChangeVideoClipAtState(int stateName, std::shared_ptr<engine::VideoClip> newClip,
                              std::function<void()> OnVideoPrepared);
  void DropVideoPreparing(int stateName);
  // Hides over `changeSpeed` every layer whose height lies from `currentStateIndex` down to just
  // above `nextStateIndex` (layers of one height in insertion order).
  void HideAllIntermediateStates(int nextStateIndex, int currentStateIndex, float changeSpeed);
  // Empties every layer, in insertion order.
  void BreakAllStates();

  // Base rule: 0 until every layer is prepared, then 1 (0, logged, with no layers).
  float GetLoadProgress() override;

  std::size_t LayerCount() const { return videosRepository.size(); }
  // The state values in the order the layers were added.
  const FastList<int>& Keys() const { return videosRepositoryKeys; }

 protected:
  // Takes the layers in the given order; a value given twice keeps its first layer.
  void AddLayers(std::vector<std::pair<int, std::unique_ptr<VideoState>>> layers);

  std::map<int, std::unique_ptr<VideoState>> videosRepository;
  FastList<int> videosRepositoryKeys;
};

class AbstractVideoStateController : public ILoadable {
 public:
  explicit AbstractVideoStateController(AbstractVideoStateRepository* stateRepository)
      : stateRepository(stateRepository) {}
  ~AbstractVideoStateController() override = default;

  // Empties every layer (the current one stays recorded).
  void Stop();
  // true: the current layer pauses where it is; false: it plays on as an endless loop with the
  // default settings (no end callback). With no current layer only the flag changes.
  void Pause(bool state);
  VideoState* GetCurrentVideoState() const { return currentVideoState; }
  bool IsPaused() const { return isPaused; }

  float GetLoadProgress() override { return stateRepository ? stateRepository->GetLoadProgress() : 0.f; }

 protected:
  // The repository's layer for the value becomes current (none when there is none).
  void SetVideoState(int currentVideoReaction);

  AbstractVideoStateRepository* stateRepository = nullptr;
  VideoState* currentVideoState = nullptr;
  bool isPaused = false;
};

}  // namespace tickle
