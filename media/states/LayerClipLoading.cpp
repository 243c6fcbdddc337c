/*
 * Loads clips into layers and reports the end through a shared flag that a routine polls once a
 * frame. Each load finishes before the next begins, and every finished layer moves the progress
 * forward.
 */
#include "media/states/LayerClipLoading.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

std::shared_ptr<LayerClipLoading> LoadClipIntoLayer(VideoClipsExtractor* extractor, VideoState& layer,
                                                    const std::string& key) {
  // Shared with the callbacks below, so the record stays valid even if the caller drops it before
  // the clip arrives.
  auto loading = std::make_shared<LayerClipLoading>();
  loading->clipName = "empty";
  if (!extractor) {
    CustomLogger::LogError("VideoStateRepository",
                           "LoadClipIntoLayer failed, cuz 'videoClipsExtractor' is null! Key: {0}", key);
    // Marked done despite the failure, otherwise a routine polling this flag would wait forever.
    loading->done = true;
    return loading;
  }
  VideoState* target = &layer;
  extractor->ExtractVideoClip(key, [loading, target](std::shared_ptr<engine::VideoClip> clip) {
    if (clip) loading->clipName = clip->name();
    // An empty clip is passed on too. The flag waits for the layer's own callback, not for the
    // clip's arrival.
    target->ChangeVideoClip(std::move(clip), [loading] { loading->done = true; });
  });
  return loading;
}

void InTurnVideoStateRepository::PrepareInTurn(std::string_view title, std::vector<int> states, KeyOf keyOf,
                                               NameOf nameOf) {
  // Two routines at once would load into the same layers and overwrite each other's progress.
  StopRoutine(preparation_);
  preparation_ = StartRoutine(
      PrepareInTurnRoutine(std::string(title), std::move(states), std::move(keyOf), std::move(nameOf)));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first co_await.
engine::Routine InTurnVideoStateRepository::PrepareInTurnRoutine(std::string title, std::vector<int> states,
                                                                 KeyOf keyOf, NameOf nameOf) {
  std::size_t done = 0;
  for (int state : states) {
    auto loading = LoadClipIntoLayer(videoClipsExtractor, *videosRepository.at(state), keyOf(state));
    while (!loading->done) co_await engine::NextFrame();
    CustomLogger::LogMessage(title,
                             "PrepareGirlAreaVideoState VideoClip {0} was SUCCESS, with 'stateName' {1}",
                             loading->clipName, nameOf(state));
    ++done;
    // With four states the progress goes 0.25, 0.5, 0.75, 1.
    loadProgress_ = static_cast<float>(done) / static_cast<float>(states.size());
  }
  // Also covers an empty list, where the loop never sets the progress.
  loadProgress_ = 1;
}

}  // namespace tickle
