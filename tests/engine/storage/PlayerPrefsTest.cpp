/*
 * Checks that typed preferences survive closing and reopening their store, and what is left when
 * the file is damaged, in use or cannot be created. Some tests use the static PlayerPrefs calls,
 * where Engine::Reset closes the store and the next call opens the file again. Others create
 * PreferenceStore objects on the same path, to get two owners or a separate writer process. The
 * setters return whether the value reached the file; a value that did not still lasts for the
 * session.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class PlayerPrefsTest : public testing::EngineFixture {
 protected:
  // The file the static calls open, which lets a test plant a damaged one there before first use.
  std::filesystem::path StoreFile() const { return dataDir() / kPlayerPrefsFileName; }
};

TEST_F(PlayerPrefsTest, KeepsTypedValuesAcrossReopening) {
  EXPECT_FALSE(PlayerPrefs::HasKey("MemoryCrush"));
  EXPECT_EQ(PlayerPrefs::GetInt("MemoryCrush"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("MemoryCrush", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("QualityLevelKey", "1"), "1");

  EXPECT_TRUE(PlayerPrefs::SetInt("TickleTutorial", 0));
  EXPECT_TRUE(PlayerPrefs::SetFloat("volume", 0.35f));
  EXPECT_TRUE(PlayerPrefs::SetString("loginType", "Guest"));
  EXPECT_TRUE(PlayerPrefs::SetString("empty", ""));
  // The explicit length keeps the zero byte: built from the literal alone, the string would end
  // after the first letter.
  EXPECT_TRUE(PlayerPrefs::SetString("binary", std::string("a\0b", 3)));
  EXPECT_TRUE(PlayerPrefs::HasKey("TickleTutorial")) << "a stored 0 is present";
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));

  Engine::Reset();  // closes the store; the next use opens the file again

  // The fallback of 5 differs from the stored 0, so a lost key would show here.
  EXPECT_EQ(PlayerPrefs::GetInt("TickleTutorial", 5), 0);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.35f);
  EXPECT_EQ(PlayerPrefs::GetString("loginType"), "Guest");
  EXPECT_EQ(PlayerPrefs::GetString("binary"), std::string("a\0b", 3));
  EXPECT_TRUE(PlayerPrefs::Store().persistent());
  EXPECT_FALSE(ConsoleContains("PlayerPrefs"));
}

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAndSetReplacesIt) {
  PlayerPrefs::SetString("k", "12");
  // Nothing is converted between types: the text 12 is not read as a number, and the fallback
  // comes back instead.
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("k", -1.f), -1.f);
  PlayerPrefs::SetInt("k", 12);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 12);
  EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
  Engine::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 12);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
  EXPECT_TRUE(PlayerPrefs::DeleteKey("never-there"));
  // There is no Save before this Reset, so the deletion must already be in the file.
  Engine::Reset();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  EXPECT_TRUE(PlayerPrefs::DeleteAll());
  PlayerPrefs::Save();
  Engine::Reset();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, CorruptStoreIsMovedAsideAndRecreated) {
  std::string junk;
  for (int i = 0; i < 500; ++i) junk += "this is not a database ";
  testing::WriteFile(StoreFile(), junk);

  // The store opens on first use, so even this lookup meets the junk, moves it aside and starts a
  // new file.
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  EXPECT_TRUE(ConsoleContains("could not be read"));
  ASSERT_EQ(console().front().type, LogType::Error);
  auto aside = StoreFile();
  aside += ".corrupt";
  EXPECT_EQ(testing::ReadFile(aside), junk) << "the unreadable file is kept for inspection";

  EXPECT_TRUE(PlayerPrefs::SetInt("x", 4));
  Engine::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 4);
}

TEST_F(PlayerPrefsTest, WithoutAWritableFolderValuesLastTheSessionAndSetsSaySo) {
  ASSERT_TRUE(File::WriteAllText(dataDir() / "plain", "x").ok());
  SetPersistentDataPath(dataDir() / "plain" / "under-a-file");
  EXPECT_FALSE(PlayerPrefs::SetInt("x", 4));
  EXPECT_FALSE(PlayerPrefs::Store().persistent());
  EXPECT_TRUE(ConsoleContains("cannot be opened"));
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 4);
  // The key is gone from memory although the call returns false, because no file took the change.
  EXPECT_FALSE(PlayerPrefs::DeleteKey("x"));
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST_F(PlayerPrefsTest, AStoreInUseElsewhereIsLeftAlone) {
  PreferenceStore owner(StoreFile());
  ASSERT_TRUE(owner.SetInt("kept", 1));
  // owner is still open and holds the file, so the second store falls back to values in memory.
  PreferenceStore second(StoreFile());
  EXPECT_FALSE(second.persistent());
  EXPECT_FALSE(second.SetInt("kept", 2));
  EXPECT_TRUE(ConsoleContains("session only"));
  EXPECT_FALSE(ConsoleContains("moved to")) << "a busy store is not damaged";
  EXPECT_TRUE(owner.SetInt("more", 3));
  // The 2 set through the second store stayed in that store's memory, so the owner still reads its
  // own 1.
  EXPECT_EQ(owner.GetInt("kept"), 1);
}

// A writer process that is killed while it writes: every write it reported done must be there,
// and the store must open cleanly.
TEST_F(PlayerPrefsTest, AcknowledgedWritesSurviveAKilledWriter) {
  const std::string big(48 * 1024, 'v');  // long values make a kill inside a commit likely
  const auto file = StoreFile();
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      {
        PreferenceStore store(file);
        // Rounds start at 0, 100000 and 200000, so keys left in the file by an earlier round
        // cannot pass for those of the current one.
        for (std::int32_t i = round * 100000;; ++i) {
          // _exit ends the child without running the exit handlers and test teardown it inherited
          // from the fork.
          if (!store.SetInt("int" + std::to_string(i), i)) ::_exit(3);
          if (!store.SetString("str" + std::to_string(i), std::to_string(i) + big)) ::_exit(3);
          // The number is sent only after both sets have returned true, so what the parent reads
          // was reported as stored. A write this small to a pipe is atomic, so the parent does not
          // see half a number.
          if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // Let it write for a while (a different moment each round), then kill it.
    std::set<std::int32_t> acked;
    // The rounds wait for 40, 110 and 180 acknowledgements, so the kill comes at different file
    // sizes.
    const int wanted = 40 + 70 * round;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (static_cast<int>(acked.size()) < wanted && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      // A timeout after 100 ms goes round again, so the deadline is checked even if the child
      // sends nothing.
      if (::poll(&p, 1, 100) <= 0) continue;
      std::int32_t i;
      if (::read(fds[0], &i, sizeof i) != sizeof i) break;
      acked.insert(i);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The writer's loop has no normal end, so an exit means a failure there: status 3 for a
    // refused set, 4 for a broken pipe write.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: status " << status;
    // Numbers sent before the kill may still sit in the pipe. Both write ends are closed by now,
    // so read returns 0 once it is empty instead of blocking.
    for (std::int32_t i; ::read(fds[0], &i, sizeof i) == sizeof i;) acked.insert(i);
    ::close(fds[0]);
    ASSERT_GE(static_cast<int>(acked.size()), wanted) << "the writer was too slow";

    // The child has been waited for, so its hold on the file is gone and this store can open it.
    PreferenceStore reopened(file);
    ASSERT_TRUE(reopened.persistent());
    for (std::int32_t i : acked) {
      ASSERT_EQ(reopened.GetInt("int" + std::to_string(i), -1), i) << "round " << round;
      ASSERT_EQ(reopened.GetString("str" + std::to_string(i)), std::to_string(i) + big) << "round " << round;
    }
    // The write that was in flight is there whole or not at all.
    std::int32_t next = *acked.rbegin() + 1;
    // The set is sorted, so next follows the highest acknowledged number. Its text may be absent,
    // or stored without the acknowledgement having been sent, but it must not be partial.
    if (reopened.HasKey("str" + std::to_string(next))) {
      EXPECT_EQ(reopened.GetString("str" + std::to_string(next)), std::to_string(next) + big);
    }
  }
  EXPECT_FALSE(ConsoleContains("PlayerPrefs")) << "no store was found damaged";
}

}  // namespace
}  // namespace engine
