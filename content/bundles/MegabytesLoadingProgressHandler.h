#pragma once
// Shows the byte progress of a batch of downloads as done and wanted megabytes
// ("12.50 / 80.00 MB") on a loading text, and hides the text when the batch is done.

#include <cstdint>

#include "content/bundles/IAssetBundleManager.h"
#include "loadable/ILoadingTextProgress.h"

namespace tickle {

class MegabytesLoadingProgressHandler : public ILoadingProgressHandler {
 public:
  // The text is not owned; none shows nothing.
  explicit MegabytesLoadingProgressHandler(ILoadingTextProgress* loadingTextProgress)
      : loadingTextProgress(loadingTextProgress) {}
  void OnProgressChanged(std::uint64_t bytesDone, std::uint64_t bytesWanted) override;
  void OnLoadingFinished() override;

 private:
  ILoadingTextProgress* loadingTextProgress;
};

}  // namespace tickle
