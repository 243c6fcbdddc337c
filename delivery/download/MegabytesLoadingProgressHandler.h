#pragma once
// Shows a batch's byte progress as "done / wanted MB" on the loading screen's or the download
// bar's text, and hides the text once everything is done.

#include <cstdint>
#include <memory>
#include <string>

#include "core/loadable/ILoadingTextProgress.h"
#include "delivery/download/AssetBundleLoaderResult.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class MegabytesLoadingProgressHandler : public ILoadingProgressHandler {
 public:
  explicit MegabytesLoadingProgressHandler(ILoadingTextProgress* loadingTextProgress)
      : loadingTextProgress(loadingTextProgress) {}

  void UpdateProgress(std::uint64_t allDownloadedBytesCount,
                      std::uint64_t allDesiredDownloadedBytesCount) override;

  // Bytes as mebibytes with two decimals, rounded half to even; a value with at most one
  // decimal gets 0.01 more, so two decimals always show ("1.51" for 1.5 MiB, "0.01" for 0).
  static std::string Megabytes(std::uint64_t bytes);

 private:
  ILoadingTextProgress* loadingTextProgress;
  static constexpr int digitsCount = 2;
};

// Binds a MegabytesLoadingProgressHandler on the configured progress text as a single instance.
// Callers that show progress elsewhere make their own handler on their own text.
class AssetBundleDownloadProgressControllerInstaller : public engine::MonoInstaller {
 public:
  ILoadingTextProgress* progressText = nullptr;  // stays the scene's
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
