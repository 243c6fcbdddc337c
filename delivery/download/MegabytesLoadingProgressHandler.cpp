/*
 * Turns byte counts into the text shown during a download. Each update formats both counts through
 * the same integer-only conversion and passes one string to the progress text, or hides that text.
 * The installer binds a single handler on the text configured for the scene.
 */
#include "delivery/download/MegabytesLoadingProgressHandler.h"

namespace tickle {

std::string MegabytesLoadingProgressHandler::Megabytes(std::uint64_t bytes) {
  // Hundredths of a mebibyte in whole numbers, so no float rounding creeps in.
  constexpr unsigned __int128 kMiB = 1024 * 1024;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(bytes) * 100;
  auto cents = static_cast<std::uint64_t>(scaled / kMiB);
  const unsigned __int128 rest = scaled % kMiB;
  // A tie goes to the even hundredth: 131072 bytes are 12.5 hundredths and give 12 ("0.12"), while
  // 393216 are 37.5 and give 38.
  if (rest * 2 > kMiB || (rest * 2 == kMiB && cents % 2 == 1)) ++cents;
  if (cents % 10 == 0) cents += 1;
  std::string decimals = std::to_string(cents % 100);
  if (decimals.size() < digitsCount) decimals.insert(0, "0");
  return std::to_string(cents / 100) + "." + decimals;
}

void MegabytesLoadingProgressHandler::UpdateProgress(std::uint64_t done, std::uint64_t total) {
  if (!loadingTextProgress) return;
  // A batch of 0 wanted bytes also lands in the hiding branch.
  if (done < total)
    loadingTextProgress->SetLoadingTextProgress(Megabytes(done) + " / " + Megabytes(total) + " MB");
  else
    loadingTextProgress->HideLoadingTextProgress();
}

void AssetBundleDownloadProgressControllerInstaller::InstallBindings(engine::Container& container) {
  ILoadingTextProgress* text = progressText;
  container.Bind<MegabytesLoadingProgressHandler>()
      .FromMethod(
          [text](const engine::Resolver&) { return std::make_unique<MegabytesLoadingProgressHandler>(text); })
      .AsSingle();
}

}  // namespace tickle
