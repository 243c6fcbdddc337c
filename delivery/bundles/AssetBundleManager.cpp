/*
 * Downloads asset bundles one at a time, singly or as packages, and reports through the callbacks
 * on the request. A request first asks the loading manager for real name and size, then the file
 * manager whether a download is needed, then for disk space, and after that it starts or joins the
 * queue. _isBusy marks the running download; success and failure both clear it and let the queue
 * hand over the next record. Callbacks given to the loading manager and the connection check are
 * wrapped by Guard, so CancelLoading can withdraw them by raising the generation.
 */
#include "delivery/bundles/AssetBundleManager.h"

#include <algorithm>

#include "core/config/JsonFileLoader.h"
#include "core/logging/Log.h"
#include "delivery/connectivity/InternetConnectionChecker.h"
#include "engine/assets/AssetStore.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

namespace {

constexpr Log kLog{"AssetBundleManager"};
constexpr const char* kFailedToCheckAvailableSpace = AssetBundleLoaderErrorKeys::FailedToCheckAvailableSpace;

// Only a plain name may name a cache file: nothing the server says can reach outside the folder.
bool IsPlainName(const std::string& name) {
  // "ab12-x" passes; "", "../x" and "a.b" do not, as dots and slashes are outside the set.
  return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

AssetBundleLoaderResult FailedToCheck() {
  AssetBundleLoaderResult result;
  result.ErrorCode = AssetBundleLoaderErrorCode::ServerError;
  result.ErrorKey = kFailedToCheckAvailableSpace;
  return result;
}

AssetBundleLoaderResult NoSpace() {
  AssetBundleLoaderResult result;
  result.ErrorCode = AssetBundleLoaderErrorCode::NotEnoughDiskSpace;
  result.ErrorKey = AssetBundleLoaderErrorKeys::NotEnoughSpaceOnDisk;
  return result;
}

AssetBundlePackageLoaderResult PackageResult(const GetAssetBundlesPackageConfig& config,
                                             AssetBundleLoaderErrorCode code, std::string key) {
  AssetBundlePackageLoaderResult result;
  if (config.Package) result.BundleNames = config.Package->taregetList;
  result.ErrorCode = code;
  result.ErrorKey = std::move(key);
  return result;
}

// Gives an empty list when there is no package, so callers can test and loop without a null check.
// The reference is good while the config keeps its package.
const std::vector<std::string>& ListOf(const GetAssetBundlesPackageConfig& config) {
  static const std::vector<std::string> none;
  return config.Package ? config.Package->taregetList : none;
}

}  // namespace

// One package request while its bundles download.
struct AssetBundleManager::PackageRequest {
  std::shared_ptr<GetAssetBundlesPackageConfig> config;
  // The bundles it downloads; not owned, since each record's callbacks own this request.
  std::vector<std::weak_ptr<GetAssetBundleConfig>> records;
  // Grows as missing bundles are handed over; the package has arrived when `arrived` reaches it.
  int toDownload = 0;
  int arrived = 0;
  // Set by the first failure; it silences later failures and the success callback.
  bool failed = false;
};

// Ties a callback to this object's life and to the current generation. Wrapped at generation 4 and
// called after a cancel has made it 5, the callback returns without running f. Whatever is handed
// to an asynchronous call here must go through it, or a cancelled request would carry on.
template <class F>
auto AssetBundleManager::Guard(F f) {
  return Bind(this, [generation = generation_, f = std::move(f)](AssetBundleManager* self, auto&&... args) {
    if (self->generation_ != generation) return;  // cancelled since
    f(std::forward<decltype(args)>(args)...);
  });
}

void AssetBundleManager::Inject(const engine::Resolver& resolver) {
  fileManager = resolver.Resolve<IAssetBundleFileManager>();
  loadingManager = resolver.Resolve<IAssetBundleLoadingManager>();
  bundlesQueueController = resolver.Resolve<AssetBundlesQueueController>();
  // The queue hands its waiting records back to this object through ReleaseAssetBundleFromQueue.
  if (bundlesQueueController) bundlesQueueController->SetQueueReleaser(this);
}

// Cuts at the first dot: "ab12.bundle" gives "ab12" and "a.b.c" gives "a". A leading dot gives an
// empty name, which IsPlainName refuses later.
std::optional<std::string> AssetBundleManager::GetHashFromBundleName(const std::string& rawBundleName) {
  const auto dot = rawBundleName.find('.');
  if (dot == std::string::npos) {
    kLog.Error("GetHashFromBundleName failed, cuz 'rawBundleName' {0} has no extension!", rawBundleName);
    return std::nullopt;
  }
  return rawBundleName.substr(0, dot);
}

// Keeps an entry for a name without extension, as none, so that positions still match the
// requested list.
std::vector<std::optional<std::string>> AssetBundleManager::GetHashFromBundlePackage(
    const std::vector<std::string>& rawBundleNames) {
  std::vector<std::optional<std::string>> names;
  names.reserve(rawBundleNames.size());
  for (const auto& raw : rawBundleNames) names.push_back(GetHashFromBundleName(raw));
  return names;
}

// Run by a request that finds the manager idle; one that comes during a download joins the running
// totals instead.
void AssetBundleManager::StartBatch() {
  loadingProgress = 0;
  if (loadingManager) loadingManager->InitiateNewDownload();
}

// Besides asking the file manager, remembers the real name under the dummy name in PlayerPrefs,
// which is where DeleteAssetBundle later finds the file's name. The existence checks call this
// too, so they also write the preference.
bool AssetBundleManager::NeedsDownload(const GetAssetBundleConfig& config) {
  if (!config.RealBundleName.empty())
    engine::PlayerPrefs::SetString(std::string(kRealNamePrefix) + config.DummyBundleName,
                                   config.RealBundleName);
  return fileManager->IsBundleNeedBeDownloaded(config.DummyBundleName, config.RealBundleName,
                                               config.BundleBytesCount);
}

// Made afresh for a bundle, without receive or failure callbacks; GetAssetBundlesPackage sets
// those once it knows the bundle must be downloaded.
std::shared_ptr<GetAssetBundleConfig> AssetBundleManager::BundleRecord(
    const GetAssetBundlesPackageConfig& package, const std::string& bundleName) const {
  auto record = std::make_shared<GetAssetBundleConfig>();
  record->AssetBundleName = bundleName;
  record->DummyBundleName = bundleName + std::string(DEFAULT_BUNDLE_POSTFIX);
  record->LoadingProgressHandler = package.LoadingProgressHandler;
  record->OnAssetBundleMissing = package.OnAssetBundlesMissing;
  return record;
}

bool AssetBundleManager::TakeSizeAnswer(GetAssetBundleConfig& config, const std::string& realName,
                                        std::uint64_t size) {
  // An empty name with size 0 is how the size check says that the answer was unusable.
  if (realName.empty() && size == 0) {
    kLog.Error("CheckAvailableSpaceForPackage failed, with bundle {0}", config.AssetBundleName);
    if (config.OnAssetBundleRecieveFailure) config.OnAssetBundleRecieveFailure(FailedToCheck());
    return false;
  }
  config.RealBundleName = realName;
  config.BundleBytesCount = size;
  return true;
}

void AssetBundleManager::GetAssetBundle(std::shared_ptr<GetAssetBundleConfig> config) {
  if (!config || !loadingManager || !fileManager) {
    kLog.Error("GetAssetBundle failed, cuz the request or the loaders are missing!");
    return;
  }
  if (!_isBusy) StartBatch();
  config->DummyBundleName = config->AssetBundleName + std::string(DEFAULT_BUNDLE_POSTFIX);
  // The first callback may hold a bare `this` because the size check calls it from inside a Guard
  // wrapper.
  CheckAvailableSpaceForBundle(
      config,
      [this, config](const std::string& realName, std::uint64_t size) {
        if (!TakeSizeAnswer(*config, realName, size)) return;
        if (!NeedsDownload(*config)) {
          // When idle, CompleteDownload also moves the queue on and sets the progress to 1. While
          // another download runs it must not be called, since it would clear _isBusy under that
          // download and let a second one start.
          if (!_isBusy)
            CompleteDownload(config->OnAssetBundleRecieved);
          else if (config->OnAssetBundleRecieved)
            config->OnAssetBundleRecieved();
          return;
        }
        // Only what is to be downloaded needs room; a cached or built-in bundle never asks.
        if (!loadingManager->HasSpaceFor(size)) {
          kLog.Warning(
              "CheckAvailableSpaceForBundle failed, cuz NOT ENOUGH DISK SPACE!\nBundle name: {0}\nBytes "
              "count: "
              "{1}",
              config->DummyBundleName, size);
          if (config->OnAssetBundleRecieveFailure) config->OnAssetBundleRecieveFailure(NoSpace());
          return;
        }
        if (config->OnAssetBundleMissing) config->OnAssetBundleMissing();
        // The batch total takes in the bundle before its download starts or queues.
        loadingManager->IncreaseDesiredBytesCount(size);
        StartOrQueue(config);
      },
      config->OnAssetBundleRecieveFailure);
}

void AssetBundleManager::StartOrQueue(const std::shared_ptr<GetAssetBundleConfig>& config) {
  if (_isBusy) {
    kLog.Message("GetAssetBundle 'isBusy', so bundle {0} will be to added in Queue!",
                 config->AssetBundleName);
    bundlesQueueController->Add(config);
    return;
  }
  // Set before the call, so a request arriving while the download runs goes to the queue.
  _isBusy = true;
  DownloadAssetBundle(config);
}

// Repeats a failed step while there is a connection. The count sits on the config and is not reset
// here, so the size check and the download of one bundle share it. The test is `>`: at
// MAX_TRY_COUNT one more repeat runs, the count goes up, and the next failure gives up.
template <class Config>
void AssetBundleManager::Retry(std::shared_ptr<Config> config, std::string_view logLine, std::string name,
                               std::function<void()> repeatedMethod,
                               std::function<void()> onRedownloadFailed) {
  if (config->CurrentRetryIndex > MAX_TRY_COUNT) {
    onRedownloadFailed();
    return;
  }
  auto onConnection = Guard([config, logLine, name, repeatedMethod]() {
    kLog.Message(logLine, config->CurrentRetryIndex, name);
    repeatedMethod();
    ++config->CurrentRetryIndex;
  });
  // Withdrawn by a cancel like the request it repeats.
  auto onNoConnection = Guard([onRedownloadFailed]() { onRedownloadFailed(); });
  // Without a connection the request fails at once, whatever tries are left.
  InternetConnectionChecker::CheckInternetConnection(std::move(onConnection), std::move(onNoConnection));
}

void AssetBundleManager::CheckAvailableSpaceForBundle(
    std::shared_ptr<GetAssetBundleConfig> config, BundleAnswer onSpaceAvailable,
    std::function<void(const AssetBundleLoaderResult&)> onAssetBundleRecieveFailure) {
  loadingManager->CheckAvailableSpaceForBundle(
      config->DummyBundleName, Guard([this, config, onSpaceAvailable,
                                      onAssetBundleRecieveFailure](const AssetBundleLoaderResult& result) {
        if (result.ErrorCode != AssetBundleLoaderErrorCode::Ok) {
          // Holds a copy of the result: the connection check may answer after this callback has
          // returned.
          auto fail = [onAssetBundleRecieveFailure, result] {
            if (onAssetBundleRecieveFailure) onAssetBundleRecieveFailure(result);
          };
          Retry(
              config, "Retry index {0} with 'currentBundleName' {1}", config->AssetBundleName,
              [this, config, onSpaceAvailable, onAssetBundleRecieveFailure] {
                CheckAvailableSpaceForBundle(config, onSpaceAvailable, onAssetBundleRecieveFailure);
              },
              fail);
          return;
        }
        const auto name = GetHashFromBundleName(result.BundleName);
        // Zero size, no extension and a name that is not plain all become ("", 0), passed to
        // onSpaceAvailable; the caller turns that into an error. "ab12.bundle" with 500 bytes goes
        // on as ("ab12", 500).
        if (result.BundleBytesCount == 0 || !name || !IsPlainName(*name)) {
          if (name && !name->empty() && !IsPlainName(*name))
            kLog.Error("CheckAvailableSpaceForBundle refused the server name {0}!", *name);
          onSpaceAvailable("", 0);
          return;
        }
        onSpaceAvailable(*name, result.BundleBytesCount);
      }));
}

void AssetBundleManager::GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) {
  if (!config) return;
  const auto& list = ListOf(*config);
  // An empty package counts as received, with no batch started.
  if (list.empty()) {
    if (config->OnAssetBundlesPackageRecieved) config->OnAssetBundlesPackageRecieved();
    kLog.Message("GetAssetBundlesPackage failed, cuz cannot download empty package!");
    return;
  }
  if (!loadingManager || !fileManager || !bundlesQueueController) {
    kLog.Error("GetAssetBundlesPackage failed, cuz the loaders are missing!");
    return;
  }
  if (!_isBusy) StartBatch();
  auto request = std::make_shared<PackageRequest>();
  request->config = config;
  CheckAvailableSpaceForPackage(
      config,
      [this, config, request](std::vector<std::string> realNames, std::vector<std::uint64_t> sizes) {
        // Read again from the captured config, which keeps the list alive until the answer comes.
        const auto& list = ListOf(*config);
        if (realNames.empty() || sizes.empty()) {
          kLog.Error("GetAssetBundlesPackage failed, with bundle package, bundle first name {0}", list[0]);
          if (config->OnAssetBundlesRecieveFailure)
            config->OnAssetBundlesRecieveFailure(PackageResult(
                *config, AssetBundleLoaderErrorCode::ServerError, kFailedToCheckAvailableSpace));
          return;
        }
        // The cache answers first: only the bundles to be downloaded need room on the disk.
        std::vector<std::shared_ptr<GetAssetBundleConfig>> missing;
        std::uint64_t missingBytes = 0;
        // Names and sizes belong to the bundle at the same position; the size check refuses
        // answers of another length.
        for (std::size_t i = 0; i < list.size(); ++i) {
          auto record = BundleRecord(*config, list[i]);
          record->RealBundleName = realNames[i];
          record->BundleBytesCount = sizes[i];
          if (!NeedsDownload(*record)) continue;
          missingBytes += record->BundleBytesCount;
          missing.push_back(std::move(record));
        }
        // Room is asked for the sum: missing bundles of 30 and 50 bytes need 80, and if that fails
        // none of them is started.
        if (!missing.empty() && !loadingManager->HasSpaceFor(missingBytes)) {
          kLog.Error(
              "CheckAvailableSpaceForPackageCoroutine failed, cuz NOT ENOUGH DISK SPACE!\nBundle first name: "
              "{0}\nBytes count: {1}",
              missing.front()->DummyBundleName, missingBytes);
          if (config->OnAssetBundlesRecieveFailure)
            config->OnAssetBundlesRecieveFailure(
                PackageResult(*config, AssetBundleLoaderErrorCode::NotEnoughDiskSpace, NoSpace().ErrorKey));
          return;
        }
        for (auto& record : missing) {
          ++request->toDownload;
          if (config->OnAssetBundlesMissing) config->OnAssetBundlesMissing();
          loadingManager->IncreaseDesiredBytesCount(record->BundleBytesCount);
          record->OnAssetBundleRecieved = [request] {
            // Counts first, then compares: with three to download, the first two arrivals stay
            // quiet and the third reports the package, unless one has failed.
            if (++request->arrived == request->toDownload && !request->failed &&
                request->config->OnAssetBundlesPackageRecieved)
              request->config->OnAssetBundlesPackageRecieved();
          };
          record->OnAssetBundleRecieveFailure = [request](const AssetBundleLoaderResult& result) {
            if (request->failed) return;
            request->failed = true;
            if (request->config->OnAssetBundlesRecieveFailure)
              request->config->OnAssetBundlesRecieveFailure(
                  PackageResult(*request->config, result.ErrorCode, result.ErrorKey));
          };
          request->records.push_back(record);
          // Entered before the start so that a failure can find the package. The key is a bare
          // pointer, so the entry must go when the record is done; success, failure and cancel
          // each remove it.
          packageOf_[record.get()] = request;
          StartOrQueue(record);
        }
        if (request->toDownload > 0) return;
        // Nothing was missing: the same choice as for a single cached bundle, so a running
        // download keeps its _isBusy.
        if (!_isBusy)
          CompleteDownload(config->OnAssetBundlesPackageRecieved);
        else if (config->OnAssetBundlesPackageRecieved)
          config->OnAssetBundlesPackageRecieved();
      },
      config->OnAssetBundlesRecieveFailure);
}

void AssetBundleManager::CheckAvailableSpaceForPackage(
    std::shared_ptr<GetAssetBundlesPackageConfig> config, PackageAnswer onSpaceAvailable,
    std::function<void(const AssetBundlePackageLoaderResult&)> onFailure) {
  const auto& list = ListOf(*config);
  if (list.size() == 1) {
    // One bundle goes through the single-bundle size check; its retries count on that record.
    auto record = BundleRecord(*config, list[0]);
    CheckAvailableSpaceForBundle(
        record,
        [onSpaceAvailable](const std::string& realName, std::uint64_t size) {
          // An unusable single answer becomes two empty lists, the package form of the same sign.
          if (realName.empty() || size == 0)
            onSpaceAvailable({}, {});
          else
            onSpaceAvailable({realName}, {size});
        },
        [config, onFailure](const AssetBundleLoaderResult& result) {
          if (onFailure) onFailure(PackageResult(*config, result.ErrorCode, result.ErrorKey));
        });
    return;
  }
  std::vector<std::string> dummyNames;
  for (const auto& name : list) dummyNames.push_back(name + std::string(DEFAULT_BUNDLE_POSTFIX));
  loadingManager->CheckAvailableSpaceForPackage(
      dummyNames,
      Guard([this, config, onSpaceAvailable, onFailure](const AssetBundlePackageLoaderResult& result) {
        const auto& list = ListOf(*config);
        if (result.ErrorCode != AssetBundleLoaderErrorCode::Ok) {
          auto fail = [onFailure, result] {
            if (onFailure) onFailure(result);
          };
          Retry(
              config, "Retry index {0} with bundle Package with first bundle name {1}", list[0],
              [this, config, onSpaceAvailable, onFailure] {
                CheckAvailableSpaceForPackage(config, onSpaceAvailable, onFailure);
              },
              fail);
          return;
        }
        // Entries are matched to the list by position: an answer of another length, or an entry
        // without a usable name or size, is no answer at all.
        const auto names = GetHashFromBundlePackage(result.BundleNames);
        bool usable = names.size() == list.size() && result.BundleBytesCount.size() == list.size();
        std::vector<std::string> realNames;
        // `usable` in the condition stops at the first bad entry, and the lengths are compared
        // beforehand, so the index fits both lists. Three bundles with two sizes, or one entry of
        // size 0, refuse the whole answer.
        for (std::size_t i = 0; usable && i < names.size(); ++i) {
          usable = names[i] && IsPlainName(*names[i]) && result.BundleBytesCount[i] > 0;
          if (usable) realNames.push_back(*names[i]);
        }
        if (!usable) {
          kLog.Error("CheckAvailableSpaceForPackage refused the answer for the package with first bundle {0}",
                     list[0]);
          onSpaceAvailable({}, {});
          return;
        }
        onSpaceAvailable(std::move(realNames), result.BundleBytesCount);
      }));
}

// Expects _isBusy to be set already. The flag stays set through retries, so queued bundles wait
// until this one has arrived or finally failed.
void AssetBundleManager::DownloadAssetBundle(std::shared_ptr<GetAssetBundleConfig> config) {
  loadingManager->DownloadAndSaveAssetBundle(
      config->DummyBundleName, config->RealBundleName, config->LoadingProgressHandler,
      Guard([this, config](const AssetBundleLoaderResult& result) {
        if (result.ErrorCode == AssetBundleLoaderErrorCode::Ok) {
          packageOf_.erase(config.get());
          CompleteDownload(config->OnAssetBundleRecieved);
          return;
        }
        // A repeat would not make room, so this error skips the retries.
        if (result.ErrorCode == AssetBundleLoaderErrorCode::NotEnoughDiskSpace)
          return FailDownload(config, result);
        Retry(
            config, "Retry index {0} with 'currentBundleName' {1}", config->AssetBundleName,
            [this, config] {
              // Clears what the failed attempt may have left under the real name before
              // downloading again.
              fileManager->DeleteAssetBundle(config->RealBundleName);
              DownloadAssetBundle(config);
            },
            [this, config, result] { FailDownload(config, result); });
      }),
      Guard([this](float progress) { loadingProgress = progress; }), config->BundleBytesCount);
}

void AssetBundleManager::FailDownload(const std::shared_ptr<GetAssetBundleConfig>& config,
                                      const AssetBundleLoaderResult& result) {
  // Cleared before the queue moves on, since ReleaseAssetBundleFromQueue sets it again for the
  // next record; the other way round that would be undone.
  _isBusy = false;
  // The rest of the failed bundle's package will not be wanted.
  if (auto it = packageOf_.find(config.get()); it != packageOf_.end()) {
    // A copy of the shared pointer, because erasing the entries below may drop the map's last hold
    // on the request while its records are being walked.
    const auto request = it->second;
    for (const auto& weak : request->records)
      if (auto record = weak.lock()) {
        // Done before Next, which could otherwise start a bundle of the failed package. Records
        // already finished may no longer lock and are skipped.
        bundlesQueueController->Remove(record);
        packageOf_.erase(record.get());
      }
  }
  if (bundlesQueueController->QueueCount() > 0)
    bundlesQueueController->Next();
  else
    loadingProgress = 1;
  if (config->OnAssetBundleRecieveFailure) config->OnAssetBundleRecieveFailure(result);
}

// Also used when nothing had to be downloaded and the manager is idle, to finish the batch.
void AssetBundleManager::CompleteDownload(const std::function<void()>& onAssetBundleRecieved) {
  _isBusy = false;
  // The next download starts before the caller hears, so that a request made from its callback
  // queues behind the waiting ones instead of starting a second download.
  if (bundlesQueueController && bundlesQueueController->QueueCount() > 0)
    bundlesQueueController->Next();
  else
    loadingProgress = 1;
  if (onAssetBundleRecieved) onAssetBundleRecieved();
}

// Starts a waiting record without a second size check: name, size and room were settled before it
// was queued. A null record leaves the state as it is.
void AssetBundleManager::ReleaseAssetBundleFromQueue(std::shared_ptr<GetAssetBundleConfig> config) {
  if (!config) return;
  kLog.Message("ReleaseAssetBundleFromQueue:\n{0}", config->AssetBundleName);
  _isBusy = true;
  DownloadAssetBundle(std::move(config));
}

void AssetBundleManager::DeleteAssetBundle(const std::string& bundleName) {
  if (!fileManager) return;
  const std::string dummyName = bundleName + std::string(DEFAULT_BUNDLE_POSTFIX);
  const std::string key = std::string(kRealNamePrefix) + dummyName;
  // The file is stored under the server-side name; a bundle never size-checked on this device
  // can only be under its dummy name.
  const std::string fileName = engine::PlayerPrefs::GetString(key, dummyName);
  fileManager->DeleteAssetBundle(fileName);
  // The name goes with the file; a later delete falls back to the dummy name until a size check
  // stores it again.
  engine::PlayerPrefs::DeleteKey(key);
}

// Runs the size check and the cache test without downloading. The check asks by
// config->DummyBundleName, which is not filled in here as GetAssetBundle does, so the caller sets
// it beforehand.
void AssetBundleManager::IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig> config,
                                            std::function<void(bool)> OnAssetBundleExistanceCompleted) {
  if (!config || !loadingManager || !fileManager) return;
  CheckAvailableSpaceForBundle(
      config,
      [this, config, OnAssetBundleExistanceCompleted](const std::string& realName, std::uint64_t size) {
        if (!TakeSizeAnswer(*config, realName, size)) return;
        const bool needed = NeedsDownload(*config);
        if (OnAssetBundleExistanceCompleted) OnAssetBundleExistanceCompleted(needed);
      },
      config->OnAssetBundleRecieveFailure);
}

void AssetBundleManager::IsAssetBundlePackageExist(
    std::shared_ptr<GetAssetBundlesPackageConfig> config,
    std::function<void(bool)> OnAssetBundleExistanceCompleted) {
  if (!config) return;
  if (ListOf(*config).empty()) {
    if (OnAssetBundleExistanceCompleted) OnAssetBundleExistanceCompleted(true);
    kLog.Error("IsAssetBundlePackageExist failed, cuz the package is empty!");
    return;
  }
  if (!loadingManager || !fileManager) return;
  CheckAvailableSpaceForPackage(
      config,
      [this, config, OnAssetBundleExistanceCompleted](std::vector<std::string> realNames,
                                                      std::vector<std::uint64_t> sizes) {
        const auto& list = ListOf(*config);
        if (realNames.empty() || sizes.empty()) {
          kLog.Error("CheckAvailableSpaceForPackage failed, with bundle package with first bundle {0}",
                     list[0]);
          if (config->OnAssetBundlesRecieveFailure)
            config->OnAssetBundlesRecieveFailure(PackageResult(
                *config, AssetBundleLoaderErrorCode::ServerError, kFailedToCheckAvailableSpace));
          return;
        }
        for (std::size_t i = 0; i < list.size() && i < realNames.size() && i < sizes.size(); ++i) {
          // A throwaway record, needed for its dummy name and for the preference NeedsDownload
          // writes; nothing is downloaded.
          auto record = BundleRecord(*config, list[i]);
          record->RealBundleName = realNames[i];
          record->BundleBytesCount = sizes[i];
          const bool cached = !NeedsDownload(*record);
          if (OnAssetBundleExistanceCompleted) OnAssetBundleExistanceCompleted(cached);
        }
      },
      config->OnAssetBundlesRecieveFailure);
}

void AssetBundleManager::CancelLoading() {
  // Raised first, so that callbacks set off by the cancel below are already out of date. The
  // waiting requests are dropped without a call to their callbacks from here.
  ++generation_;
  _isBusy = false;
  if (bundlesQueueController) bundlesQueueController->Clear();
  if (loadingManager) loadingManager->CancelLoading();
  loadingProgress = 0;
  // Records may be freed with the queue, and their addresses must not stay behind as keys.
  packageOf_.clear();
}

void BasicLoadersInstaller::InstallBindings(engine::Container& container) {
  container.Bind<IAssetDataFileLoader>().To<JsonFileLoader>().AsSingle();
  container.Bind<AssetDataLoader>()
      .FromMethod([](const engine::Resolver& r) {
        return std::make_unique<AssetDataLoader>(r.Resolve<IAssetDataFileLoader>());
      })
      .AsSingle();
  container.Bind<IAssetBundleManager, IAssetBundleQueueReleaser>().To<AssetBundleManager>().AsSingle();
  // Made at once: its constructor prepares the cache folder, where downloaded bundles are then
  // found by key.
  auto files = std::make_unique<AssetBundleFileManager>();
  // Read before the move below, which empties `files`.
  engine::Assets().AddSearchFolder(files->pathToBundlesFolder());
  container.Bind<IAssetBundleFileManager>().FromInstance(std::move(files)).AsSingle();
  container.Bind<IAssetBundleLoaderProgress, IAssetBundleLoadingManager>()
      .FromMethod([](const engine::Resolver& r) {
        // Both services are dereferenced at once, so both must be bound: the file manager above
        // and the quality manager below.
        return std::make_unique<AssetBundleLoadingManager>(*r.Resolve<IBundlesQualityManager>(),
                                                           *r.Resolve<IAssetBundleFileManager>());
      })
      .AsSingle();
  container.Bind<IBundlesQualityManager>().To<AssetBundlesQualityManager>().AsSingle();
  container.Bind<AssetBundlesQueueController>().AsSingle();
}

}  // namespace tickle
