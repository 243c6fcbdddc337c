/*
 * Asks the content server how large bundles are, tests sizes against the free disk space and
 * downloads bundles to files, with the network work in routines that report through callbacks. Two
 * byte counters span a batch: InitiateNewDownload zeroes them, IncreaseDesiredBytesCount adds each
 * expected size, and each successful download adds what it received. The size checks and downloads
 * neither raise the desired total nor run the space test themselves, so those calls have to be
 * made between them. CancelLoading stops the work and clears the counters.
 */
#include "delivery/download/AssetBundleLoadingManager.h"

#include <algorithm>

#include "core/config/CustomJsonParser.h"
#include "core/definitions/WebRequestsGeneral.h"
#include "core/logging/Log.h"
#include "core/utilities/AndroidDiskSizeCheck.h"
#include "engine/storage/Files.h"

namespace tickle {

namespace {
constexpr Log kLog{"AssetBundleLoadingManager"};
// The most characters of a server answer that go into one log line.
constexpr std::size_t kShownAnswer = 5000;

// Ends a request still running when its routine goes (stopped, or its owner destroyed).
struct RequestGuard {
  std::shared_ptr<engine::HttpRequest> request;
  ~RequestGuard() {
    if (request && !request->isDone()) request->Cancel();
  }
};

// Only the code and key are set; the name stays empty, the size 0 and the handle null.
AssetBundleLoaderResult Failure(AssetBundleLoaderErrorCode code, const char* key) {
  AssetBundleLoaderResult r;
  r.ErrorCode = code;
  r.ErrorKey = key;
  return r;
}

AssetBundlePackageLoaderResult PackageFailure(AssetBundleLoaderErrorCode code, const char* key) {
  AssetBundlePackageLoaderResult r;
  r.ErrorCode = code;
  r.ErrorKey = key;
  return r;
}

std::string Shown(const std::string& answer) { return answer.substr(0, kShownAnswer); }

std::string RequestError(const engine::HttpRequest& r) {
  if (r.isHttpError()) return "HTTP/1.1 " + std::to_string(r.responseCode()) + " " + r.error();
  return r.error();
}

// A size the server must have given, as a count of bytes; nothing for an absent or negative one.
std::optional<std::uint64_t> SizeOf(const CheckAvailableSpaceForBundleResult& r) {
  // The sign is tested before the cast, as -1 would become 18446744073709551615 bytes. A size of 0
  // is accepted.
  if (!r.bundleSize || *r.bundleSize < 0) return std::nullopt;
  return static_cast<std::uint64_t>(*r.bundleSize);
}
}  // namespace

const char* AssetBundleLoaderErrorCodeName(AssetBundleLoaderErrorCode code) {
  switch (code) {
    case AssetBundleLoaderErrorCode::Unknown:
      return "Unknown";
    case AssetBundleLoaderErrorCode::Ok:
      return "Ok";
    case AssetBundleLoaderErrorCode::ServerError:
      return "ServerError";
    case AssetBundleLoaderErrorCode::NotEnoughDiskSpace:
      return "NotEnoughDiskSpace";
    case AssetBundleLoaderErrorCode::CannotLoadFromFile:
      return "CannotLoadFromFile";
  }
  // Reached only by a value outside the enumeration, such as a number cast to it.
  return "Unknown";
}

std::string AssetBundleLoaderResult::ToString() const {
  return std::string("Error code: ") + AssetBundleLoaderErrorCodeName(ErrorCode) + "\nErrorKey:" + ErrorKey;
}

std::string AssetBundlePackageLoaderResult::ToString() const {
  return std::string("Error code: ") + AssetBundleLoaderErrorCodeName(ErrorCode) + "\nErrorKey:" + ErrorKey;
}

AssetBundleLoadingManager::AssetBundleLoadingManager(IBundlesQualityManager& videoQualityManager,
                                                     IAssetBundleFileManager& fileManager)
    : videoQualityManager(videoQualityManager), fileManager(fileManager), freeSpace_([] {
        // Kept as a function so that each space test reads the current free space. A negative
        // answer is turned into 0, since the cast would make it a huge amount.
        auto free = AndroidDiskSizeCheck::GetAvailableDiskSizeInBytes();
        return free > 0 ? static_cast<std::uint64_t>(free) : std::uint64_t{0};
      }) {}

AssetBundleLoadingManager::~AssetBundleLoadingManager() {
  // Stopping the routines destroys their request guards, which cancel what is still running. The
  // size request has a second reference in a member and is checked separately.
  StopRoutines();
  if (sizeRequest_ && !sizeRequest_->isDone()) sizeRequest_->Cancel();
}

void AssetBundleLoadingManager::StopRoutines() {
  StopRoutine(sizeCheckRoutine_);
  StopRoutine(downloadRoutine_);
}

// Belongs before the first size of a batch is added; otherwise progress and the space test carry
// on from the previous batch. Running routines are not touched.
void AssetBundleLoadingManager::InitiateNewDownload() {
  downloadedBytesCount = 0;
  desiredDownloadedBytesCount = 0;
  kLog.Message("InitiateNewDownload");
}

void AssetBundleLoadingManager::IncreaseDesiredBytesCount(std::uint64_t bundleBytesCount) {
  desiredDownloadedBytesCount += bundleBytesCount;
}

// The name may also be a comma-joined list, as the package check sends. The quality is read anew
// for each form; an empty one is logged and the form is still built. The log message leaves out
// the password value.
engine::FormFields AssetBundleLoadingManager::CreateWWWForm(const std::string& bundleName) {
  std::string quality = videoQualityManager.GetCurrentQualityLevel();
  if (quality.empty()) kLog.Error("DownloadAndSaveAssetBundle failed, cuz 'qualityLevel' is null!");
  kLog.Message("CreateWWWForm with arguments:\n'episodeParamName' {0}\n'bundleQualityParamName' {1}",
               bundleName, quality);
  return {{passwordParamName, WebRequestsGeneral::SECRET_KEY_PARAM_VALUE()},
          {episodeParamName, bundleName},
          {bundleQualityParamName, quality}};
}

// Tells whether the given bytes fit in addition to what the batch still has to fetch. Ask before
// adding the same bytes with IncreaseDesiredBytesCount, or they are counted twice.
bool AssetBundleLoadingManager::HasSpaceFor(std::uint64_t bytes) {
  // The margin is kept free beyond the downloads, so they cannot fill the disk to the last byte.
  const std::uint64_t free = freeSpace_();
  // Unsigned subtraction would wrap if more was downloaded than desired, so that case counts as
  // nothing pending. A download in progress counts in full, because the downloaded total rises
  // only when it ends.
  const std::uint64_t pending = desiredDownloadedBytesCount > downloadedBytesCount
                                    ? desiredDownloadedBytesCount - downloadedBytesCount
                                    : 0;
  // Each test keeps the next subtraction from going below zero, and comparing with differences
  // avoids a sum that could overflow. With 100 bytes free beyond the margin and 60 pending, 40
  // more bytes fit and 41 do not.
  return free >= kFreeSpaceMarginBytes && pending <= free - kFreeSpaceMarginBytes &&
         bytes <= free - kFreeSpaceMarginBytes - pending;
}

void AssetBundleLoadingManager::CheckAvailableSpaceForBundle(
    const std::string& dummyBundleName, std::function<void(const AssetBundleLoaderResult&)> onFinish) {
  sizeCheckRoutine_ = StartRoutine(SizeCheckRoutine(dummyBundleName, std::move(onFinish)));
}

// The common part of both size checks. The finished request is handed back through the pointer,
// whose target is a local of the awaiting routine and so outlives this one.
engine::Routine AssetBundleLoadingManager::PostSizeCheck(std::string bundleNames,
                                                         std::shared_ptr<engine::HttpRequest>* finished) {
  RequestGuard guard{
      engine::Net().PostForm(WebRequestsGeneral::CHECK_BUNDLE_SIZE_URL(), CreateWWWForm(bundleNames))};
  // This second reference lets CancelLoading and the destructor reach the request from outside the
  // routine.
  sizeRequest_ = guard.request;
  // Tested once per frame from the next one on, so no report comes inside the starting call.
  do {
    co_await engine::NextFrame();
  } while (!guard.request->isDone());
  *finished = guard.request;
}

// Names and callback are taken by value because the routine goes on after its caller has returned;
// references could dangle after the first wait. The same holds for the other routines here.
engine::Routine AssetBundleLoadingManager::SizeCheckRoutine(
    std::string dummyBundleName, std::function<void(const AssetBundleLoaderResult&)> onFinish) {
  std::shared_ptr<engine::HttpRequest> finished;
  co_await PostSizeCheck(dummyBundleName, &finished);
  auto& request = *finished;

  if (request.result() != engine::HttpResult::Success) {
    kLog.Error("CheckAvailableSpaceForBundle failed to download bundle {0} by error:\n{1}", dummyBundleName,
               RequestError(request));
    if (onFinish)
      onFinish(Failure(AssetBundleLoaderErrorCode::ServerError, AssetBundleLoaderErrorKeys::ServerError));
    co_return;
  }
  std::optional<CheckAvailableSpaceForBundleResult> answer;
  // The result of the call is not needed: the optional starts empty and is tested below.
  CustomJsonParser::ParseJson(request.text(), answer);
  const auto size = answer ? SizeOf(*answer) : std::nullopt;
  // Refuses a body without a document, one carrying an error text, and a size that is absent or
  // negative. The order matters, since the error may be read only when there is an answer.
  if (!answer || !answer->error.empty() || !size) {
    kLog.Error(
        "CheckAvailableSpaceForBundle error: Argument came from server is not valid.\nBundle name: "
        "{0}\nArgument value: {1}",
        dummyBundleName, Shown(request.text()));
    if (onFinish)
      onFinish(Failure(AssetBundleLoaderErrorCode::ServerError,
                       AssetBundleLoaderErrorKeys::WrongArgumentFromServer));
    co_return;
  }
  AssetBundleLoaderResult ok;
  ok.ErrorCode = AssetBundleLoaderErrorCode::Ok;
  ok.BundleName = answer->bundleNameFromServer;
  ok.BundleBytesCount = *size;
  // Released before the callback, which may start another size check; a reset after it would drop
  // the new request.
  sizeRequest_.reset();
  if (onFinish) onFinish(ok);
}

void AssetBundleLoadingManager::CheckAvailableSpaceForPackage(
    const std::vector<std::string>& dummyBundleNames,
    std::function<void(const AssetBundlePackageLoaderResult&)> onFinish) {
  // For an empty list no routine starts and onFinish is not called, so a caller waiting for an
  // outcome must not pass one. The routine relies on this when it takes the first name.
  if (dummyBundleNames.empty()) {
    kLog.Error("CheckAvailableSpaceForPackageCoroutine failed, cuz 'dummyBundleNames.Length' is empty!");
    return;
  }
  sizeCheckRoutine_ = StartRoutine(PackageSizeCheckRoutine(dummyBundleNames, std::move(onFinish)));
}

engine::Routine AssetBundleLoadingManager::PackageSizeCheckRoutine(
    std::vector<std::string> dummyBundleNames,
    std::function<void(const AssetBundlePackageLoaderResult&)> onFinish) {
  std::string joined;
  // Names "a", "b" and "c" become "a,b,c", so the whole package is asked for in one request.
  for (const auto& n : dummyBundleNames) joined += (joined.empty() ? "" : ",") + n;
  // Refers to the routine's own copy of the list and serves only to identify the package in the
  // log.
  const std::string& first = dummyBundleNames.front();
  std::shared_ptr<engine::HttpRequest> finished;
  co_await PostSizeCheck(joined, &finished);
  auto& request = *finished;

  if (request.result() != engine::HttpResult::Success) {
    kLog.Error("CheckAvailableSpaceForPackageCoroutine failed to download bundle {0} by error:\n{1}", first,
               RequestError(request));
    if (onFinish)
      onFinish(
          PackageFailure(AssetBundleLoaderErrorCode::ServerError, AssetBundleLoaderErrorKeys::ServerError));
    co_return;
  }
  std::optional<CheckAvailableSpaceForPackageResult> answer;
  CustomJsonParser::ParseJson(request.text(), answer);
  // One entry per requested name, each with a size: anything else cannot be matched to the list.
  bool valid = answer && answer->bundleSizes.size() == dummyBundleNames.size();
  // Entries are inspected only when their count matches. One entry without a usable size refuses
  // the whole package: three names answered with two sizes and one gap give no partial result.
  if (valid)
    valid = std::all_of(
        answer->bundleSizes.begin(), answer->bundleSizes.end(),
        [](const CheckAvailableSpaceForBundleResult& entry) { return SizeOf(entry).has_value(); });
  if (!valid) {
    kLog.Error(
        "CheckAvailableSpaceForPackageCoroutine error: Argument came from server is not "
        "valid.\nBundle first name: {0}\nResponse: {1}",
        first, Shown(request.text()));
    if (onFinish)
      onFinish(PackageFailure(AssetBundleLoaderErrorCode::ServerError,
                              AssetBundleLoaderErrorKeys::WrongArgumentFromServer));
    co_return;
  }
  AssetBundlePackageLoaderResult ok;
  ok.ErrorCode = AssetBundleLoaderErrorCode::Ok;
  // Both lists grow together, so the same index in each means the same bundle. Reading the size
  // directly relies on the check above having found one in each entry.
  for (const auto& entry : answer->bundleSizes) {
    ok.BundleNames.push_back(entry.bundleNameFromServer);
    ok.BundleBytesCount.push_back(static_cast<std::uint64_t>(*entry.bundleSize));
  }
  sizeRequest_.reset();
  if (onFinish) onFinish(ok);
}

// The server is asked for the dummy name, while the file is named after the real one. An
// expectedBytesCount of 0 turns the length test off.
void AssetBundleLoadingManager::DownloadAndSaveAssetBundle(
    const std::string& dummyBundleName, const std::string& realBundleName,
    std::shared_ptr<ILoadingProgressHandler> loadingProgressHandler,
    std::function<void(const AssetBundleLoaderResult&)> onFinish,
    std::function<void(float)> OnAssetBundleProgressChanged, std::uint64_t expectedBytesCount) {
  downloadRoutine_ = StartRoutine(
      DownloadRoutine(dummyBundleName, realBundleName, std::move(loadingProgressHandler), std::move(onFinish),
                      std::move(OnAssetBundleProgressChanged), expectedBytesCount));
}

engine::Routine AssetBundleLoadingManager::DownloadRoutine(
    std::string dummyBundleName, std::string realBundleName, std::shared_ptr<ILoadingProgressHandler> handler,
    std::function<void(const AssetBundleLoaderResult&)> onFinish, std::function<void(float)> onProgress,
    std::uint64_t expectedBytesCount) {
  kLog.Message("DownloadAndSaveAssetBundle prepare {0} to download!", dummyBundleName);
  const std::string path = fileManager.GetDownloadedBundleFilePath(realBundleName);
  // The wait for a frame keeps this failure from being reported inside the starting call, in line
  // with the other outcomes.
  if (path.empty()) {
    // A server-given name that is not a plain name never becomes a file.
    co_await engine::NextFrame();
    if (onFinish)
      onFinish(Failure(AssetBundleLoaderErrorCode::ServerError,
                       AssetBundleLoaderErrorKeys::WrongArgumentFromServer));
    co_return;
  }
  auto download = std::make_shared<ToFileDownloadHandler>(path);
  // The member shares ownership with the routine. CancelLoading stops the routine first, and the
  // member then keeps the handler alive until its Cancel has been called.
  currentDownloadHandler = download;
  RequestGuard guard{download->Send(WebRequestsGeneral::SERVER_URL(), CreateWWWForm(dummyBundleName))};
  kLog.Message("DownloadAndSaveAssetBundle {0} was started!", dummyBundleName);
  auto& request = *guard.request;
  // The body runs before the test, so even a request that finishes at once gives one progress
  // report.
  do {
    co_await engine::NextFrame();
    // Progress covers the batch: earlier finished downloads plus what this request has received so
    // far.
    const std::uint64_t done = downloadedBytesCount + request.downloadedBytes();
    if (handler) handler->UpdateProgress(done, desiredDownloadedBytesCount);
    // With 300 bytes finished, 100 received now and 1000 desired, this reports 0.4. The division
    // is done in double because whole numbers would give 0, and a desired total of 0 reports 0
    // instead of dividing by it.
    if (onProgress)
      onProgress(desiredDownloadedBytesCount
                     ? static_cast<float>(static_cast<double>(done) / desiredDownloadedBytesCount)
                     : 0.f);
  } while (!request.isDone());

  AssetBundleLoaderResult result;
  // Tested ahead of the general failure, because a data processing error is reported as a lack of
  // disk space while the other transport failures are put down to the server.
  if (request.result() == engine::HttpResult::DataProcessingError) {
    kLog.Error("DownloadAndSaveAssetBundle error: {0}.\nBundle name: {1}", request.error(), dummyBundleName);
    result = Failure(AssetBundleLoaderErrorCode::NotEnoughDiskSpace,
                     AssetBundleLoaderErrorKeys::NotEnoughSpaceOnDisk);
  } else if (request.result() != engine::HttpResult::Success) {
    kLog.Error("DownloadAndSaveAssetBundle error: {0}.\nBundle name: {1}", RequestError(request),
               dummyBundleName);
    result = Failure(AssetBundleLoaderErrorCode::ServerError, AssetBundleLoaderErrorKeys::ServerError);
  } else if (expectedBytesCount > 0 && request.downloadedBytes() != expectedBytesCount) {
    // A body of another length than the size check said would only be downloaded again later.
    engine::File::Delete(path);
    kLog.Error(
        "DownloadAndSaveAssetBundle error: the body has {0} bytes, the size check said {1}.\nBundle name: "
        "{2}",
        request.downloadedBytes(), expectedBytesCount, dummyBundleName);
    result = Failure(AssetBundleLoaderErrorCode::ServerError, AssetBundleLoaderErrorKeys::ServerError);
  } else {
    kLog.Message("DownloadAndSaveAssetBundle was SUCCESS!\nBundle name: {0}", dummyBundleName);
    result.ErrorCode = AssetBundleLoaderErrorCode::Ok;
    // A plain pointer; the routine's shared pointer keeps the handler alive during the callback.
    result.handle = download.get();
    const std::uint64_t received = request.downloadedBytes();
    if (onFinish) onFinish(result);
    // Added after the callback, so code run from it still sees this bundle among the pending
    // bytes. Failed downloads never get here and add nothing.
    downloadedBytesCount += received;
    // The callback may have started the next download and put its handler in the member; only this
    // download's own handler is cleared.
    if (currentDownloadHandler == download) currentDownloadHandler.reset();
    co_return;
  }
  // On failure the member is cleared before the callback, so a retry started from it begins
  // without the old handler.
  if (currentDownloadHandler == download) currentDownloadHandler.reset();
  if (onFinish) onFinish(result);
}

// The routines go first, so no finish or progress callback runs for cancelled work; a caller that
// needs to know must act on its own call to this method.
void AssetBundleLoadingManager::CancelLoading() {
  StopRoutines();
  if (sizeRequest_ && !sizeRequest_->isDone()) sizeRequest_->Cancel();
  sizeRequest_.reset();
  if (currentDownloadHandler) currentDownloadHandler->Cancel();
  currentDownloadHandler.reset();
  // Both totals are cleared together, since a leftover in either would distort the progress and
  // space test of the next batch.
  downloadedBytesCount = 0;
  desiredDownloadedBytesCount = 0;
  kLog.Message("CancelLoading");
}

}  // namespace tickle
