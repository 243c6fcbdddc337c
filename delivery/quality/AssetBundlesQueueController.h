#pragma once
// The first-in, first-out queue in which bundle requests wait while another download runs.

#include <deque>
#include <memory>

#include "delivery/download/AssetBundleLoaderResult.h"

namespace tickle {

class IAssetBundleQueueReleaser {
 public:
  virtual ~IAssetBundleQueueReleaser() = default;
  // Starts the download of a request taken from the queue.
  virtual void ReleaseAssetBundleFromQueue(std::shared_ptr<GetAssetBundleConfig> bundleQueueModel) = 0;
};

class AssetBundlesQueueController {
 public:
  explicit AssetBundlesQueueController(IAssetBundleQueueReleaser* queueReleaser = nullptr)
      : queueReleaser(queueReleaser) {}
  void SetQueueReleaser(IAssetBundleQueueReleaser* releaser) { queueReleaser = releaser; }

  int QueueCount() const { return static_cast<int>(queue.size()); }
  void Add(std::shared_ptr<GetAssetBundleConfig> bundleQueueModel);
  // Drops every waiting occurrence of the record (by identity), keeping the others' order.
  void Remove(const std::shared_ptr<GetAssetBundleConfig>& bundleQueueModel);
  void Clear() { queue.clear(); }
  // Hands the head to the releaser; nothing when the queue is empty.
  void Next();

 private:
  IAssetBundleQueueReleaser* queueReleaser;
  std::deque<std::shared_ptr<GetAssetBundleConfig>> queue;
};

}  // namespace tickle
