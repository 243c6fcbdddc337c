/*
 * Creates the clip-name carrier and handles its start: older carriers are destroyed, then its
 * object is kept across scene loads.
 */
#include "content/transfers/Transfers.h"

namespace tickle {

void AbstractTransfer::Awake() {
  sceneLoaded_ =
      engine::Scenes().sceneLoaded.Subscribe([this](engine::Scene&) { isUndestroyedMarked = false; });
}

void VideoClipNamesTransfer::Awake() {
  AbstractTransfer::Awake();
  UnvalidObjectDestroys<VideoClipNamesTransfer>().DestroyOtherDontDestroyOnLoadObjects(this);
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
}

VideoClipNamesTransfer* TransfersCreator::CreateVideoClipNamesTransfer(
    VideoClipNamesContainer videoClipNamesContainer) {
  // Adding the component runs Awake, so older carriers are removed before the new one is marked
  // and given its tables.
  auto& object = engine::CreateGameObject("VideoClipNamesTransfer");
  auto* transfer = &object.AddComponent<VideoClipNamesTransfer>();
  transfer->MarkAsUndestroyable();
  transfer->videoClipNamesConteiner = std::move(videoClipNamesContainer);
  return transfer;
}

}  // namespace tickle
