/*
 * Holds waiting bundle requests in arrival order and passes one to the releaser per Next call;
 * without a releaser they stay queued.
 */
#include "delivery/quality/AssetBundlesQueueController.h"

#include <algorithm>

namespace tickle {

void AssetBundlesQueueController::Add(std::shared_ptr<GetAssetBundleConfig> bundleQueueModel) {
  queue.push_back(std::move(bundleQueueModel));
}

void AssetBundlesQueueController::Remove(const std::shared_ptr<GetAssetBundleConfig>& bundleQueueModel) {
  queue.erase(std::remove(queue.begin(), queue.end(), bundleQueueModel), queue.end());
}

void AssetBundlesQueueController::Next() {
  if (queue.empty() || !queueReleaser) return;
  // The head leaves the queue before the call, so a releaser that adds or removes requests works
  // on a settled queue.
  auto head = std::move(queue.front());
  queue.pop_front();
  queueReleaser->ReleaseAssetBundleFromQueue(std::move(head));
}

}  // namespace tickle
