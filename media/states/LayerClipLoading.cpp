#include "media/states/LayerClipLoading.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

std::shared_ptr<LayerClipLoading> LoadClipIntoLayer(VideoClipsExtractor* extractor, VideoState& layer,
                                                    const std::string& key) {
  auto loading = std::make_shared<LayerClipLoading>();
  loading->clipName = "empty";
  if (!extractor) {
    CustomLogger::LogError("VideoStateRepository",
                           "LoadClipIntoLayer failed, cuz 'videoClipsExtractor' is null! Key: " + key);
    loading->done = true;
    return loading;
  }
  VideoState* target = &layer;
  extractor->ExtractVideoClip(key, [loading, target](std::shared_ptr<engine::VideoClip> clip) {
    if (clip) loading->clipName = clip->name();
    target->ChangeVideoClip(std::move(clip), [loading] { loading->done = true; });
  });
  return loading;
}

}  // namespace tickle
