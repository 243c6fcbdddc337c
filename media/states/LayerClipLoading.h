#pragma once
// The step every state repository takes for one layer: ask the clip extractor for the clip of a
// logical key and give it to the layer. `done` turns true when the layer's preparation has ended
// (at once for a key that names no clip, or for a clip that does not arrive).

#include <memory>
#include <string>

#include "content/assets/VideoClipsExtractor.h"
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

}  // namespace tickle
