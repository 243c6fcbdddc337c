#pragma once
// The bundle disk cache: "EncryptedData" in the persistent data folder, one file per bundle,
// named by its server-side name + ".bundle", holding the bytes as the server sent them.
//
// A cached copy counts only when its stamp (preference "BundlesVersion.Episode" + dummy name)
// is this build's bundle number, the file exists and its length is the size the server
// reported. Bundles on the built-in list ship with the game and are never downloaded.
// Only plain names (letters, digits, "_", "-") become cache files: any other name is refused, so
// nothing is ever written or deleted outside the cache folder. Log title "AssetBundleFileManager".

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tickle {

class IAssetBundleFileManager {
 public:
  virtual ~IAssetBundleFileManager() = default;
  virtual void SaveAssetBundle(const std::vector<std::uint8_t>& data, const std::string& path) = 0;
  virtual void DeleteAssetBundle(const std::string& bundleName) = 0;
  // True when the bundle must be downloaded (and then its stamp is written, before the download).
  virtual bool IsBundleNeedBeDownloaded(const std::string& assetBundleName, const std::string& realBundleName,
                                        std::uint64_t desiredBytesCount) = 0;
  // The cache folder joined with bundleName + ".bundle"; empty (with an error in the log) for a
  // name that is not plain.
  virtual std::string GetDownloadedBundleFilePath(const std::string& bundleName) = 0;
};

class AssetBundleFileManager : public IAssetBundleFileManager {
 public:
  static constexpr const char* BUNDLES_DIR = "EncryptedData";
  static constexpr const char* BUNDLES_EXTENSION = ".bundle";
  static constexpr const char* OLD_BUNDLES_DIR = "AssetData";
  static constexpr const char* BUNDLES_LOCAL_VERSION = "BundlesVersion.Episode";
  static constexpr int assetBundleBuildNumber = 31;

  // Makes the cache folder and removes the old layout's folder.
  AssetBundleFileManager();

  void SaveAssetBundle(const std::vector<std::uint8_t>& data, const std::string& path) override;
  void DeleteAssetBundle(const std::string& bundleName) override;
  bool IsBundleNeedBeDownloaded(const std::string& assetBundleName, const std::string& realBundleName,
                                std::uint64_t desiredBytesCount) override;
  std::string GetDownloadedBundleFilePath(const std::string& bundleName) override;

  // Removes what downloads cut short left in the cache folder of `dataFolder` (a game killed
  // while a bundle streamed in): the temporary files they write beside their targets. Run once
  // at the game's start, before any download can be under way; returns how many went.
  static int RemoveInterruptedDownloads(const std::filesystem::path& dataFolder);

  // True when the bundle of this dummy name ships with the game.
  bool HasLocalFile(const std::string& assetBundleName) const;
  const std::filesystem::path& pathToBundlesFolder() const { return pathToBundlesFolder_; }

 private:
  std::filesystem::path pathToBundlesFolder_;
  std::vector<std::string> _builtInNames;
};

}  // namespace tickle
