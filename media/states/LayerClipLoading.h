#pragma once
// The step every state repository takes for one layer: ask the clip extractor for the clip of a
// logical key and give it to the layer. `done` turns true when the layer's preparation has ended
// (at once for a key that names no clip, or for a clip that does not arrive).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/states/VideoStateMachine.h"
#include "media/video/VideoState.h"

namespace tickle {

struct LayerClipLoading {
  bool done = false;
  std::string clipName;  // "empty" when no clip came
};

// `layer` must outlive the load (the repository that owns it lives with the scene's container,
// and the extractor drops answers that arrive after its container ended).
std::shared_ptr<LayerClipLoading> LoadClipIntoLayer(VideoClipsExtractor* extractor, VideoState& layer,
                                                    const std::string& key);

// A repository that fills some of its layers one after another (one warm-up decoding at a time),
// in a routine of its own that ends with it; its load progress is the share of them done.
class InTurnVideoStateRepository : public AbstractVideoStateRepository, public engine::Object {
 public:
  using KeyOf = std::function<std::string(int state)>;        // the logical clip key of a layer
  using NameOf = std::function<std::string_view(int state)>;  // the state's name, for the log

  float GetLoadProgress() override { return loadProgress_; }

 protected:
  // Fills the layer of each of `states`, in order, with the clip of its key (read as its turn
  // comes), logging each one under `title`; the progress is 1 once all are done (at once for
  // none). A call while a preparation runs starts over.
  void PrepareInTurn(std::string_view title, std::vector<int> states, KeyOf keyOf, NameOf nameOf);
  // Nothing will be prepared: the loading screen must not wait for it.
  void GiveUpPreparation() { loadProgress_ = 1; }

  VideoClipsExtractor* videoClipsExtractor = nullptr;

 private:
  engine::Routine PrepareInTurnRoutine(std::string title, std::vector<int> states, KeyOf keyOf,
                                       NameOf nameOf);

  float loadProgress_ = 0;
  engine::RoutineHandle preparation_;
};

}  // namespace tickle
