/*
 * Formats byte counts as megabytes for the loading text, doing nothing without one.
 */
#include "content/bundles/MegabytesLoadingProgressHandler.h"

#include <cstdio>

namespace tickle {

void MegabytesLoadingProgressHandler::OnProgressChanged(std::uint64_t bytesDone, std::uint64_t bytesWanted) {
  if (!loadingTextProgress) return;
  char text[64];
  // A megabyte is 1,000,000 bytes here: 1,500,000 of 20,000,000 shows "1.50 / 20.00 MB".
  std::snprintf(text, sizeof text, "%.2f / %.2f MB", static_cast<double>(bytesDone) / 1e6,
                static_cast<double>(bytesWanted) / 1e6);
  loadingTextProgress->SetLoadingTextProgress(text);
}

void MegabytesLoadingProgressHandler::OnLoadingFinished() {
  if (loadingTextProgress) loadingTextProgress->HideLoadingTextProgress();
}

}  // namespace tickle
