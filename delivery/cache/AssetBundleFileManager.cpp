/*
 * Stores bundles as files in one cache folder and decides whether a bundle has to be fetched
 * again. The decision joins two records: a build stamp in the player preferences, kept under the
 * dummy name, and the file itself, found under the server-side name and judged by its length.
 * Bundle names become paths through GetDownloadedBundleFilePath, which answers a refused name with
 * an empty path that callers must check for. Saving and deleting return nothing, so their failures
 * show only in the log. The sweep of interrupted downloads is static and must run before any
 * download starts, since it can't tell a live temporary file from a leftover one.
 */
#include "delivery/cache/AssetBundleFileManager.h"

#include <algorithm>
#include <system_error>

#include "core/logging/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

namespace fs = std::filesystem;

namespace {
constexpr Log kLog{"AssetBundleFileManager"};

// The first is the packages-header bundle.
constexpr const char* kBuiltInNames[] = {
    "3b3137d73f1e95dd7dfe7bfa47ae3ee3903ab597e8f6b7292a5a41103bfd701b_assets_all.bundle",
    "4612cdb2c681e862d8a423822f7e530e17609851398e7c923f47bc63c08f2a74_assets_all.bundle",
    "530da95cc14c8d10f5208c976c8faf4d55c3328c5d3e7d1d3f4ca60ce96cf3ed_assets_all.bundle",
    "5629fc4821b1029ff54ab3548d4d22555791b8575bd1771a607b0ccdb6d20ed8_assets_all.bundle",
    "5889d5126e06cdf36250f9f86cdc4a198ce34547c414342418da9c0159fac180_assets_all.bundle",
    "58bfc86ea5d73e744847410eb143311fb46481c1d777ff84d45ec43e06f6a783_assets_all.bundle",
    "662a163d051b544e221bcafa3aa7f4640d35ba08e573ab73264dc4beac2e3472_assets_all.bundle",
    "68d9c217d2485623b8e55cd5ab649ba765f6489543513986e0e28285630861db_assets_all.bundle",
    "6d3d8c5cabff7d34b296aa5d23cca211619e6311ac87481a82b67877e8eb83f6_assets_all.bundle",
    "709c83a898417acc0c897e0db640858552d7256157440381cc8f0a80c96ce637_assets_all.bundle",
    "733679dc74a391130c002690215fe1dd275363461ad4a642c003ff8f4504551a_assets_all.bundle",
    "8b57ee3b71c7a53740f87e5c1f68173d3e7921e943404095906dc028ef1059e5_assets_all.bundle",
    "8caf4a8874efb2b949929703008873a7bc469ef9d308ff30eb2fa20e78815ce8_assets_all.bundle",
    "962316095b18e3f7add9e9cd10a6ab60671dff61993511ceb5e46a32f7902330_assets_all.bundle",
    "a7edf1b7f372e945e5a7f9d2ac393ee1142418ab9586e48637687298fa62927c_assets_all.bundle",
    "b4d52312971dc975598ca1602d8f9be02490689ebb63ab5d186db60d36662aeb_assets_all.bundle",
    "cae7b3d94fc8398253fd7abf93e02d83617437fbdf5f2c327e859ef948a828e8_assets_all.bundle",
    "d818eb4f0ad462a01e40092c2bcac565355451a355cd0562f99727ab0081e9a2_assets_all.bundle",
    "d9f5bd4164bfd89e853073b61a527a19930dbdb2a32f7cfb5fe49a8f3364f829_assets_all.bundle",
    "ef5af500092746d36a87eaaf63f300075584db7b502fd314b51b638f34330a67_assets_all.bundle",
    "f1f568286a933de2d8a3c38465e5dde80b877e4f93d0ab523fb6cf6e91dbafa7_assets_all.bundle",
    "f9c7af7ebcbf098b9f5f37361d1b168bb2e5b98d930ceef0f055377a8c94db61_assets_all.bundle",
};
}  // namespace

// A folder that can't be made is only logged and the object is still usable, because
// SaveAssetBundle tries to make the folder again before each write.
AssetBundleFileManager::AssetBundleFileManager()
    : pathToBundlesFolder_(engine::PersistentDataPath() / BUNDLES_DIR),
      _builtInNames(std::begin(kBuiltInNames), std::end(kBuiltInNames)) {
  if (!engine::Directory::Exists(pathToBundlesFolder_)) {
    if (auto made = engine::Directory::CreateDirectory(pathToBundlesFolder_); made)
      kLog.Message("CreateDirectoryIfNotExist created directory for saving asset data");
    else
      kLog.Error("CreateDirectoryIfNotExist failed: {0}", made.error());
  }
  // The old layout goes with everything in it, subfolders too, so a leftover never fails again.
  const fs::path old = engine::PersistentDataPath() / OLD_BUNDLES_DIR;
  if (engine::Directory::Exists(old))
    if (auto removed = engine::Directory::Delete(old, true); !removed)
      kLog.Error("Removing the old bundle folder failed: {0}", removed.error());
}

// Needs no manager object, so it can't rely on the constructor having made the folder: a missing
// folder simply gives 0.
int AssetBundleFileManager::RemoveInterruptedDownloads(const fs::path& dataFolder) {
  const fs::path folder = dataFolder / BUNDLES_DIR;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // ".abc.bundle.part-x1" and "abc.bundle.part" count as leftovers, while a finished
    // "abc.bundle" stays. A change to how either writer names its temporary file must be matched
    // here, or its leftovers pile up.
    const std::string name = entry.path().filename().string();
    // A download streams into "." + its file's name + ".part-" + a random suffix; a bundle
    // written here goes through its name + ".part".
    const bool partial = (name.starts_with(".") && name.find(".part-") != std::string::npos) ||
                         name.ends_with(".part");
    std::error_code kind;
    // A folder whose name happens to match is left alone.
    if (!partial || !entry.is_regular_file(kind)) continue;
    std::error_code gone;
    // remove returns false without an error when the file is already gone; that case is neither
    // counted nor logged.
    if (fs::remove(entry.path(), gone)) {
      ++removed;
    } else if (gone) {
      kLog.Error("RemoveInterruptedDownloads failed, cuz {0} can't be removed: {1}", name, gone.message());
    }
  }
  if (removed > 0) kLog.Message("RemoveInterruptedDownloads removed {0} files of downloads cut short", removed);
  return removed;
}

// Expects the dummy name, with "_assets_all" but without the extension, since the list holds full
// file names. The bare bundle name doesn't match.
bool AssetBundleFileManager::HasLocalFile(const std::string& assetBundleName) const {
  const std::string file = assetBundleName + BUNDLES_EXTENSION;
  return std::find(_builtInNames.begin(), _builtInNames.end(), file) != _builtInNames.end();
}

// Takes the name without its extension: "abc" gives "abc.bundle" in the cache folder, while
// "abc.bundle" is refused for its dot. The log shows at most 200 characters of a refused name.
std::string AssetBundleFileManager::GetDownloadedBundleFilePath(const std::string& bundleName) {
  if (!engine::IsPlainName(bundleName)) {
    kLog.Error("GetDownloadedBundleFilePath refused the bundle name '{0}': not a plain name",
               bundleName.substr(0, 200));
    return {};
  }
  return (pathToBundlesFolder_ / (bundleName + BUNDLES_EXTENSION)).string();
}

void AssetBundleFileManager::SaveAssetBundle(const std::vector<std::uint8_t>& data, const std::string& path) {
  // Only paths of this cache folder are written.
  const fs::path p = fs::path(path).lexically_normal();
  // The path was normalised first, so ".." steps are resolved before the parent is compared. The
  // parent must be the cache folder itself, which refuses subfolders too, and the stem must be
  // plain, so "a.b.bundle" is refused. The comparison works on the text of the path, so pass one
  // built by GetDownloadedBundleFilePath.
  if (p.parent_path() != pathToBundlesFolder_.lexically_normal() || !engine::IsPlainName(p.stem().string()) ||
      p.extension() != BUNDLES_EXTENSION) {
    kLog.Error("SaveBundleToLocalFilePath refused a path outside the cache: {0}", path);
    return;
  }
  // Covers a folder that was removed after the constructor ran, or that the constructor failed to
  // make.
  if (auto made = engine::Directory::CreateDirectory(pathToBundlesFolder_); !made) {
    kLog.Error("SaveBundleToLocalFilePath failed: {0}", made.error());
    return;
  }
  if (auto written = engine::File::WriteAllBytes(p, data); !written) {
    kLog.Error("SaveBundleToLocalFilePath failed: {0}", written.error());
    return;
  }
  kLog.Message("SaveBundleToLocalFilePath {0}", path);
}

// Takes the server-side name the file is stored under, not the dummy name. The stamp stays in the
// preferences; the missing file alone makes the next check ask for a download.
void AssetBundleFileManager::DeleteAssetBundle(const std::string& bundleName) {
  const std::string path = GetDownloadedBundleFilePath(bundleName);
  if (path.empty()) return;
  if (engine::File::Exists(path)) {
    kLog.Message("DeleteAssetBundleIfExist deleting asset bundle by path: {0}", path);
    if (auto deleted = engine::File::Delete(path); !deleted)
      kLog.Error("DeleteAssetBundleIfExist failed: {0}", deleted.error());
  } else {
    kLog.Warning("DeleteAssetBundleIfExist not deleting asset bundle by path: {0}. File does not exists",
                 path);
  }
}

// Not a pure question: the final "must download" answer also writes the stamp. With a stored stamp
// of 31 and a file of 1000 bytes, a desired size of 1000 gives false and 1001 gives true; a stamp
// of 30 gives true whatever the length.
bool AssetBundleFileManager::IsBundleNeedBeDownloaded(const std::string& assetBundleName,
                                                      const std::string& realBundleName,
                                                      std::uint64_t desiredBytesCount) {
  // Comes first because bundles shipped with the game have no file or stamp in the cache, and
  // would otherwise always look missing.
  if (HasLocalFile(assetBundleName)) return false;
  const std::string stampKey = std::string(BUNDLES_LOCAL_VERSION) + assetBundleName;
  const std::string path = GetDownloadedBundleFilePath(realBundleName);
  // A refused name, like an unreadable length below, returns true without touching the stamp.
  if (path.empty()) return true;
  if (engine::File::Exists(path)) {
    auto length = engine::File::Length(path);
    if (!length) {
      kLog.Error("IsBundleNeedBeDownloaded Exception: {0}", length.error());
      return true;
    }
    // A bundle never stamped reads as 0, which differs from the build number and so counts as
    // stale. Raising assetBundleBuildNumber makes earlier stamps stale in the same way.
    if (engine::PlayerPrefs::GetInt(stampKey, 0) == assetBundleBuildNumber && *length == desiredBytesCount) {
      kLog.Message("IsBundleNeedBeDownloaded bundle {0} DOWNLOADED!", assetBundleName);
      return false;
    }
  }
  kLog.Message("IsBundleNeedBeDownloaded bundle {0} NOT DOWNLOADED!", assetBundleName);
  // From here on the stamp matches this build, so the next check depends on the file being there
  // with the right length. That is how a download that never finished is asked for again.
  engine::PlayerPrefs::SetInt(stampKey, assetBundleBuildNumber);
  return true;
}

}  // namespace tickle
