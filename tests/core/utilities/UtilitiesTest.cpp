/*
 * Covers three separate helpers: the free disk space reading, groups of coroutines that can be
 * waited for together, and file encryption with a secret from the settings. The coroutines advance
 * as a test ticks the engine, and the cipher tests work on files in the fixture's data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/utilities/AndroidDiskSizeCheck.h"
#include "core/utilities/ENCRYPTIONCLASSUU.h"
#include "core/utilities/SubtaskGroup.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadFile;
using engine::testing::WriteFile;

class UtilitiesTest : public testing::LoggerFixture {};

TEST_F(UtilitiesTest, DiskSizeCheckReportsTheFreeBytesOfTheDataFolder) {
  EXPECT_GT(AndroidDiskSizeCheck::GetAvailableDiskSizeInBytes(), 0);
  auto& g = engine::CreateGameObject("DiskSizeCheck");
  g.AddComponent<engine::RectTransform>();
  auto& text = g.AddComponent<engine::Text>();
  g.AddComponent<DiskSizeCheckTests>();
  Tick();
  // The number in between differs by machine, so only the start and the end are compared; rfind
  // from position 0 can match nowhere but at the start.
  EXPECT_EQ(text.text().rfind("Free amount on disk: ", 0), 0u);
  EXPECT_EQ(text.text().substr(text.text().size() - 7), "+ bytes");
}

// Adds to the counter after n frames. It writes through a pointer, so the counter must outlive the
// routine; a routine ended early never reaches the increment.
engine::Routine Frames(int n, int* done) {
  for (int i = 0; i < n; ++i) co_await engine::NextFrame();
  ++*done;
}

TEST_F(UtilitiesTest, SubtaskGroupWaitsForEverySubtask) {
  SubtaskGroup group;
  int done = 0;
  group.StartSubtask(Frames(2, &done));
  group.AddSubtask(Frames(4, &done));
  auto all = group.WaitForAll();
  EXPECT_EQ(group.Count(), 2);
  // After three frames the two-frame routine is done and the four-frame one is not, so the wait
  // goes on.
  TickFrames(3);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(all.Running());
  TickFrames(3);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(group.AllDone());
  EXPECT_FALSE(all.Running());
}

TEST_F(UtilitiesTest, ASubtaskGroupsRoutinesEndWithIt) {
  int done = 0;
  auto group = std::make_unique<SubtaskGroup>();
  group->StartSubtask(Frames(2, &done));
  group->AddSubtask(Frames(2, &done));
  auto all = group->WaitForAll();
  // Ends the subtasks in mid-wait; four frames are more than the two they needed, so a zero count
  // shows that neither ran on.
  group.reset();
  EXPECT_FALSE(all.Running());
  TickFrames(4);
  EXPECT_EQ(done, 0);
}

class FileCipherTest : public testing::LoggerFixture {
 protected:
  fs::path Plain() { return data / "secret.txt"; }
};

TEST_F(FileCipherTest, RoundTripsInMemoryAndRefusesAlteredFiles) {
  engine::Settings::Get().Set(ENCRYPTIONCLASSUU::kSecretSetting, "correct horse battery staple");
  WriteFile(Plain(), "the player's notes");
  ENCRYPTIONCLASSUU cipher;
  ASSERT_TRUE(cipher.FileEncrypt(Plain()));
  fs::path sealed = Plain();
  sealed += ".aes";
  const std::string bytes = ReadFile(sealed);
  EXPECT_EQ(bytes.find("the player's notes"), std::string::npos);
  auto plain = cipher.FileDecrypt(sealed);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(std::string(plain->begin(), plain->end()), "the player's notes");
  for (const auto& e : fs::directory_iterator(data))  // no plain text left beside it
    EXPECT_NE(e.path().extension(), ".tmp");

  std::string altered = bytes;
  // One flipped bit must be enough for the whole file to be refused.
  altered[altered.size() / 2] ^= 0x01;
  WriteFile(sealed, altered);
  EXPECT_FALSE(cipher.FileDecrypt(sealed).has_value());
  EXPECT_EQ(Logged("Err|ENCRYPTIONCLASSUU: CryptographicException error: "), 1);

  // The intact bytes go back first, so the changed secret alone can cause the failure.
  WriteFile(sealed, bytes);
  engine::Settings::Get().Set(ENCRYPTIONCLASSUU::kSecretSetting, "another secret");
  EXPECT_FALSE(ENCRYPTIONCLASSUU().FileDecrypt(sealed).has_value());
}

TEST_F(FileCipherTest, WithoutASecretNothingIsEncrypted) {
  WriteFile(Plain(), "x");
  ENCRYPTIONCLASSUU cipher;
  EXPECT_FALSE(cipher.FileEncrypt(Plain()));
  EXPECT_FALSE(fs::exists(data / "secret.txt.aes"));
  EXPECT_EQ(Logged("FileEncrypt failed, cuz no secret is set!"), 1);
  // A salt can be made without a secret.
  EXPECT_EQ(ENCRYPTIONCLASSUU::GenerateRandomSalt().size(), 32u);
  EXPECT_EQ(engine::Settings::Get().Describe(ENCRYPTIONCLASSUU::kSecretSetting), "(unset)");
}

}  // namespace
}  // namespace tickle
