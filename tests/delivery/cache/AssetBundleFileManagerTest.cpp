// The bundle disk cache: which bundles count as cached, the stamp, the built-in list, deleting,
// the old folder and names that must never become paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "delivery/cache/AssetBundleFileManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using engine::PlayerPrefs;
using engine::testing::ReadFile;
using engine::testing::WriteFile;
namespace fs = std::filesystem;

// A built-in bundle's name: HasLocalFile accepts it although no such file is put into the cache
// folder.
constexpr const char* kHeader = "3b3137d73f1e95dd7dfe7bfa47ae3ee3903ab597e8f6b7292a5a41103bfd701b_assets_all";

class AssetBundleFileManagerTest : public testing::LoggerFixture {
 protected:
  fs::path Cache() const { return data / "EncryptedData"; }
  // Fills the file with a repeated letter, since the tests that use it depend on its presence and
  // length and not on its content.
  void Cached(const std::string& real, std::size_t length) {
    WriteFile(Cache() / (real + ".bundle"), std::string(length, 'b'));
  }
  // Gives -1 when no stamp is stored, which no case here uses as a real version. Stamps are kept
  // under the dummy name, files under the real one.
  int Stamp(const std::string& dummy) {
    return PlayerPrefs::GetInt(std::string("BundlesVersion.Episode") + dummy, -1);
  }
};

// A cached copy is used when three things hold together: the file exists, its length is exactly
// the reported 100 bytes, and its stamp is 31. Each case after the valid one breaks one of them; a
// file of 101 bytes is refused just like one of 99.
TEST_F(AssetBundleFileManagerTest, ACopyCountsOnlyWithThisBuildsStampAndTheReportedLength) {
  AssetBundleFileManager files;
  struct Case {
    const char* what;
    int stamp;    // -1: none
    long length;  // -1: no file
    bool download;
  } cases[] = {
      {"valid", 31, 100, false},   {"one byte short", 31, 99, true}, {"one byte long", 31, 101, true},
      {"no stamp", -1, 100, true}, {"older build", 30, 100, true},   {"no file", 31, -1, true},
  };
  for (const auto& c : cases) {
    // The case's index goes into the name, b_0 to b_5, so that no case sees the stamp or file of
    // another.
    const std::string dummy = std::string("b_") + std::to_string(&c - cases) + "_assets_all";
    if (c.stamp >= 0) PlayerPrefs::SetInt("BundlesVersion.Episode" + dummy, c.stamp);
    if (c.length >= 0) Cached(dummy, static_cast<std::size_t>(c.length));
    EXPECT_EQ(files.IsBundleNeedBeDownloaded(dummy, dummy, 100), c.download) << c.what;
    // Deciding on a download writes the stamp before the download runs.
    EXPECT_EQ(Stamp(dummy), 31) << c.what;
  }
  // The bundle's name is part of the searched text, because "DOWNLOADED!" alone would also match
  // the "NOT DOWNLOADED!" lines.
  EXPECT_EQ(Logged("IsBundleNeedBeDownloaded bundle b_0_assets_all DOWNLOADED!"), 1);
  EXPECT_EQ(Logged("IsBundleNeedBeDownloaded bundle b_1_assets_all NOT DOWNLOADED!"), 1);
}

// The first question stores the stamp although nothing was downloaded. The second then finds a
// matching stamp, and the absent file alone has to decide, so a download that failed is asked for
// again.
TEST_F(AssetBundleFileManagerTest, AMissingBundleAskedTwiceNeedsDownloadingTwice) {
  AssetBundleFileManager files;
  EXPECT_TRUE(files.IsBundleNeedBeDownloaded("e1_assets_all", "e1_assets_all", 10));
  EXPECT_EQ(Stamp("e1_assets_all"), 31);
  EXPECT_TRUE(files.IsBundleNeedBeDownloaded("e1_assets_all", "e1_assets_all", 10));
}

TEST_F(AssetBundleFileManagerTest, BuiltInBundlesAreNeverDownloadedAndNeverStamped) {
  AssetBundleFileManager files;
  EXPECT_TRUE(files.HasLocalFile(kHeader));  // the packages-header bundle ships with the game
  EXPECT_TRUE(
      files.HasLocalFile("f9c7af7ebcbf098b9f5f37361d1b168bb2e5b98d930ceef0f055377a8c94db61_assets_all"));
  EXPECT_FALSE(files.HasLocalFile("e1_assets_all"));
  // The built-in list is looked up by the first name, before file, length or stamp matter: neither
  // "whatever" nor 123 fits a cached file, and the answer is still no download.
  EXPECT_FALSE(files.IsBundleNeedBeDownloaded(kHeader, "whatever", 123));
  EXPECT_EQ(Stamp(kHeader), -1);
}

TEST_F(AssetBundleFileManagerTest, PathsAndDeletesStayInsideTheCacheFolder) {
  AssetBundleFileManager files;
  EXPECT_EQ(files.GetDownloadedBundleFilePath("e1_assets_all"), (Cache() / "e1_assets_all.bundle").string());
  WriteFile(data / "victim.bundle", "keep");
  WriteFile(data / "PlayerPrefs.keep", "keep");
  // A step to the parent, an absolute path, a subfolder, an empty name, a dot and an overlong
  // name: each gives an empty path, so deleting does nothing and the bundle counts as not cached.
  for (std::string name :
       std::vector<std::string>{"../victim", "/tmp/x", "sub/x", "", "a.b", "..", std::string(129, 'a')}) {
    EXPECT_EQ(files.GetDownloadedBundleFilePath(name), "") << name;
    files.DeleteAssetBundle(name);
    EXPECT_TRUE(files.IsBundleNeedBeDownloaded("x_assets_all", name, 4)) << name;
  }
  // Saving takes a full path, not a name, so it has to check the folder itself: a path outside the
  // cache folder leaves the existing file as it was.
  files.SaveAssetBundle({'k', 'o'}, (data / "victim.bundle").string());
  EXPECT_EQ(ReadFile(data / "victim.bundle"), "keep");
  files.SaveAssetBundle({'o', 'k'}, files.GetDownloadedBundleFilePath("saved"));
  EXPECT_EQ(ReadFile(Cache() / "saved.bundle"), "ok");
}

TEST_F(AssetBundleFileManagerTest, DeletingRemovesTheFileAndKeepsTheStamp) {
  AssetBundleFileManager files;
  Cached("e1_assets_all", 5);
  PlayerPrefs::SetInt("BundlesVersion.Episodee1_assets_all", 31);
  files.DeleteAssetBundle("e1_assets_all");
  EXPECT_FALSE(fs::exists(Cache() / "e1_assets_all.bundle"));
  // The stamp may stay, because without the file it does not make the bundle count as cached.
  EXPECT_EQ(Stamp("e1_assets_all"), 31);
  EXPECT_EQ(Logged("Log|AssetBundleFileManager: DeleteAssetBundleIfExist deleting asset bundle by path"), 1);
  // Deleting a bundle that is already gone is no error: it logs a warning with the path and goes
  // on.
  files.DeleteAssetBundle("e1_assets_all");
  EXPECT_EQ(
      Logged("Warn|AssetBundleFileManager: DeleteAssetBundleIfExist not deleting asset bundle by path: " +
             (Cache() / "e1_assets_all.bundle").string() + ". File does not exists"),
      1);
}

TEST_F(AssetBundleFileManagerTest, TheOldLayoutGoesWithEverythingInItAndTheCacheFolderIsMade) {
  WriteFile(data / "AssetData" / "a.bundle", "a");
  WriteFile(data / "AssetData" / "nested" / "b.bundle", "b");
  // The constructor does the work: it removes the old folder with its subfolders and makes the
  // cache folder.
  AssetBundleFileManager files;
  EXPECT_FALSE(fs::exists(data / "AssetData"));
  EXPECT_TRUE(fs::is_directory(Cache()));
  EXPECT_EQ(Logged("CreateDirectoryIfNotExist created directory for saving asset data"), 1);
  AssetBundleFileManager again;  // every scene makes one: nothing more to do
  EXPECT_EQ(Logged("CreateDirectoryIfNotExist created directory for saving asset data"), 1);
}

// A run killed while a bundle streamed in leaves its partial file; the next start takes away such
// leftovers, and nothing else.
TEST_F(AssetBundleFileManagerTest, WhatInterruptedDownloadsLeftIsRemovedAndNothingElse) {
  Cached("e1z1", 10);
  // Both forms of leftover: a hidden name with ".part-" and a suffix, and a plain name ending in
  // ".part".
  const std::vector<std::string> left = {".e1z2.bundle.part-0a1b2c3d4e5f6071", ".e1.bundle.part-ffffffffffffffff",
                                         "e1z3.bundle.part"};
  for (const auto& name : left) WriteFile(Cache() / name, "");
  WriteFile(Cache() / ".keep", "k");          // a hidden file of another kind
  WriteFile(Cache() / "notes.part.txt", "n");  // ".part" inside a name is no leftover
  fs::create_directories(Cache() / ".x.part-1");  // a folder is never a download's file
  // Takes the data folder and finds the cache folder below it, without needing a manager object.
  // The result is the number of files removed.
  EXPECT_EQ(AssetBundleFileManager::RemoveInterruptedDownloads(data), 3);
  for (const auto& name : left) EXPECT_FALSE(fs::exists(Cache() / name)) << name;
  for (const char* kept : {"e1z1.bundle", ".keep", "notes.part.txt", ".x.part-1"})
    EXPECT_TRUE(fs::exists(Cache() / kept)) << kept;
  EXPECT_EQ(Logged("RemoveInterruptedDownloads removed 3 files of downloads cut short"), 1);
  // Nothing left to do, or no cache folder yet: nothing happens.
  EXPECT_EQ(AssetBundleFileManager::RemoveInterruptedDownloads(data), 0);
  EXPECT_EQ(AssetBundleFileManager::RemoveInterruptedDownloads(data / "nowhere"), 0);
}

}  // namespace
}  // namespace tickle
