/*
 * Exercises the file and folder helpers on the real file system, for the greater part below the
 * fixture's data folder. Each helper that can fail returns a result holding either a value or an
 * error text, so failures are checked with ok() and the message is searched for the path and the
 * system's reason. The last tests cover where persistent data goes: an explicit path,
 * XDG_DATA_HOME, or the default below the home folder.
 */
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class FilesTest : public testing::EngineFixture {};

TEST_F(FilesTest, WritesAppendsReadsAndDeletes) {
  auto folder = PersistentDataPath() / "LocalLogFile";
  ASSERT_TRUE(Directory::CreateDirectory(folder).ok());
  ASSERT_TRUE(Directory::CreateDirectory(folder).ok()) << "an existing folder is fine";
  auto log = folder / "TempLog.txt";
  EXPECT_FALSE(File::Exists(log));
  // The file does not exist yet, so the first append also has to create it.
  ASSERT_TRUE(File::AppendAllText(log, "one\n").ok());
  ASSERT_TRUE(File::AppendAllText(log, "two\n").ok());
  EXPECT_EQ(*File::ReadAllText(log), "one\ntwo\n");
  ASSERT_TRUE(File::WriteAllText(log, "fresh").ok());
  EXPECT_EQ(*File::ReadAllText(log), "fresh");
  EXPECT_EQ(*File::Length(log), 5u);
  ASSERT_TRUE(File::WriteAllBytes(folder / "b.bin", {0, 1, 2, 255}).ok());
  EXPECT_EQ(*File::ReadAllBytes(folder / "b.bin"), (std::vector<std::uint8_t>{0, 1, 2, 255}));
  ASSERT_TRUE(Directory::CreateDirectory(folder / "sub").ok());

  auto files = Directory::GetFiles(folder);
  ASSERT_TRUE(files.ok());
  ASSERT_EQ(files->size(), 2u) << "no temporary files are left, folders are not files";
  // Capital T (84) sorts before small b (98) when names are compared byte by byte, which agrees
  // with this order. A comparison that ignored case would reverse it.
  EXPECT_EQ((*files)[0].filename(), "TempLog.txt");
  EXPECT_EQ((*files)[1].filename(), "b.bin");

  ASSERT_TRUE(File::Delete(log).ok());
  EXPECT_FALSE(File::Exists(log));
  EXPECT_TRUE(File::Delete(log).ok()) << "deleting a missing file is fine";
  EXPECT_FALSE(Directory::Delete(folder).ok()) << "not empty";
  ASSERT_TRUE(Directory::Delete(folder, true).ok());
  EXPECT_FALSE(Directory::Exists(folder));
}

TEST_F(FilesTest, FailuresComeBackAsErrorsWithThePathAndReason) {
  auto missing = dataDir() / "nope" / "x.txt";
  auto read = File::ReadAllText(missing);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find(missing.string()), std::string::npos);
  EXPECT_NE(read.error().find("No such file"), std::string::npos);
  EXPECT_FALSE(File::WriteAllText(missing, "x").ok());
  EXPECT_FALSE(File::Length(missing).ok());
  EXPECT_FALSE(Directory::GetFiles(dataDir() / "nope").ok());

  // A full disk.
  auto full = File::AppendAllText("/dev/full", "no room");
  // On Linux, writes to /dev/full fail with ENOSPC, so a full disk can be tested without filling
  // one. With buffered output the failure may show only on flush or close.
  ASSERT_FALSE(full.ok());
  EXPECT_NE(full.error().find("No space left"), std::string::npos) << full.error();

  // A path under a regular file cannot be made, not even by root.
  ASSERT_TRUE(File::WriteAllText(dataDir() / "plain", "x").ok());
  EXPECT_FALSE(Directory::CreateDirectory(dataDir() / "plain" / "sub").ok());
  EXPECT_FALSE(File::AppendAllText(dataDir() / "plain" / "log.txt", "x").ok());
  EXPECT_EQ(*File::ReadAllText(dataDir() / "plain"), "x") << "a failed write leaves the old content";
}

TEST_F(FilesTest, FreeSpaceIsKnownBeforeTheFolderExists) {
  SetPersistentDataPath(dataDir() / "not" / "yet");
  // Neither of the two folders exists, and a system query on a missing path fails, so the answer
  // has to come from something that does exist, such as an ancestor.
  auto free = FreeSpaceBytes();
  ASSERT_TRUE(free.ok()) << free.error();
  EXPECT_GT(*free, 0u);
}

TEST_F(FilesTest, DefaultFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. After this, old
  // serves only to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DefaultPersistentDataPath(), std::filesystem::path("/srv/data/tickle"));
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(DefaultPersistentDataPath().filename(), "tickle");
  EXPECT_NE(DefaultPersistentDataPath().string().find(".local/share/tickle"), std::string::npos);
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");

  // An empty path drops the override and brings back the default folder.
  SetPersistentDataPath({});
  EXPECT_EQ(PersistentDataPath(), DefaultPersistentDataPath());
  SetPersistentDataPath("rel");
  EXPECT_TRUE(PersistentDataPath().is_absolute());
}

}  // namespace
}  // namespace engine
