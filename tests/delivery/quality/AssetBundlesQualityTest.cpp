// Quality levels (first run, the step-down after a video error) and the download queue.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "delivery/quality/AssetBundlesQualityManager.h"
#include "delivery/quality/AssetBundlesQueueController.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using engine::PlayerPrefs;

// Checks how the quality level is stored, lowered, parsed and matched to a screen, and how queued
// bundle requests are released. A quality manager settles its level while it is constructed, from
// values in the player preferences, so the tests write those first and then create a manager. A
// second manager shows what was kept. The queue tests use a recorder in place of the real receiver
// and compare the order of released requests.
class AssetBundlesQualityTest : public testing::LoggerFixture {};

TEST_F(AssetBundlesQualityTest, AFirstRunStoresTheMiddleLevel) {
  AssetBundlesQualityManager quality;
  EXPECT_EQ(quality.GetCurrentQualityLevel(), "1");
  EXPECT_EQ(PlayerPrefs::GetString("QualityLevelKey"), "1");
  EXPECT_EQ(quality.GetLowestQuality(), "2");
  EXPECT_EQ(Logged("LoadBundlesQualityName is 1"), 1);
}

TEST_F(AssetBundlesQualityTest, AVideoErrorLowersTheNextManagersLevelByOneStepDownToTheLowest) {
  // Gives a stored level, the level expected after an error and the message that explains it.
  // Level "0" steps to "1" and "1" to "2"; "2" is already the lowest, and "x" is not a level, so
  // both stay as they are.
  struct Case {
    std::string stored, expected;
    const char* logged;
  } cases[] = {
      {"0", "1",
       "Warn|AssetBundlesQualityManager: LoadBundlesQualityName stopped and the quality was reduced"},
      {"1", "2",
       "Warn|AssetBundlesQualityManager: LoadBundlesQualityName stopped and the quality was reduced"},
      {"2", "2",
       "Warn|AssetBundlesQualityManager: LoadBundlesQualityName failed, cuz quality already LOWEST!"},
      {"x", "x",
       "Err|AssetBundlesQualityManager: LoadBundlesQualityName failed, cuz 'qualityLevel' x is WRONG!"},
  };
  for (const auto& c : cases) {
    // Clears the log, so the count below covers this row alone although two rows expect the same
    // message.
    CustomLogger::Reset();
    PlayerPrefs::SetString("QualityLevelKey", c.stored);
    // The presence of this key marks the error. The constructor acts on it and removes it, which
    // is why the next manager does not step down again.
    PlayerPrefs::SetInt("MemoryCrush", 1);
    AssetBundlesQualityManager quality;
    EXPECT_EQ(quality.GetCurrentQualityLevel(), c.expected) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetString("QualityLevelKey"), c.expected) << c.stored;
    EXPECT_FALSE(PlayerPrefs::HasKey("MemoryCrush")) << c.stored;
    EXPECT_EQ(Logged(c.logged), 1) << c.stored;
    // Without a new error the next manager keeps the level.
    AssetBundlesQualityManager next;
    EXPECT_EQ(next.GetCurrentQualityLevel(), c.expected) << c.stored;
  }
}

TEST_F(AssetBundlesQualityTest, LevelsAreSetAndParsed) {
  AssetBundlesQualityManager quality;
  quality.UpdateBundlesQualityLevel(0);
  EXPECT_EQ(PlayerPrefs::GetString("QualityLevelKey"), "0");
  // Starts at a value no level has, so a successful parse must have written the 0.
  int level = -1;
  EXPECT_TRUE(quality.GetCurrentQualityLevel(level));
  EXPECT_EQ(level, 0);
  PlayerPrefs::SetString("QualityLevelKey", "high");
  AssetBundlesQualityManager broken;
  EXPECT_FALSE(broken.GetCurrentQualityLevel(level));
  EXPECT_EQ(Logged("LoadBundlesQualityName failed, cuz 'qualityLevel' high is cant part to INT!"), 1);
}

TEST_F(AssetBundlesQualityTest, TheAppropriateLevelIsTheBestThatFitsTheScreen) {
  AssetBundlesQualityInitializer table;
  // An exact match is enough for the best level. At 1919 by 1200 the width is one pixel short, and
  // the extra height does not make up for it. A screen as small as 320 by 200 still gets the
  // lowest level.
  engine::Screen::SetSize(1920, 1080);
  EXPECT_EQ(table.GetAppropriateQuality(), "0");
  engine::Screen::SetSize(1919, 1200);
  EXPECT_EQ(table.GetAppropriateQuality(), "1");
  engine::Screen::SetSize(320, 200);
  EXPECT_EQ(table.GetAppropriateQuality(), "2");
  // The size is static state shared with other tests, so it is put back.
  engine::Screen::SetSize(1920, 1080);
}

// Keeps released requests in order of arrival, for comparison by pointer.
struct Releaser : IAssetBundleQueueReleaser {
  std::vector<std::shared_ptr<GetAssetBundleConfig>> released;
  void ReleaseAssetBundleFromQueue(std::shared_ptr<GetAssetBundleConfig> r) override {
    released.push_back(r);
  }
};

TEST(AssetBundlesQueueControllerTest, RequestsLeaveFirstInFirstOut) {
  Releaser releaser;
  AssetBundlesQueueController queue(&releaser);
  queue.Next();  // empty: nothing
  EXPECT_TRUE(releaser.released.empty());
  // Three separate objects with equal contents, so removal or comparison by value would give a
  // different result.
  auto a = std::make_shared<GetAssetBundleConfig>(), b = std::make_shared<GetAssetBundleConfig>(),
       c = std::make_shared<GetAssetBundleConfig>();
  queue.Add(a);
  queue.Add(b);
  queue.Add(a);
  queue.Add(c);
  queue.Remove(a);  // both entries go, by identity
  EXPECT_EQ(queue.QueueCount(), 2);
  queue.Next();
  queue.Next();
  // Two requests were left, so this third call finds the queue empty and releases nothing.
  queue.Next();
  EXPECT_EQ(releaser.released, (std::vector<std::shared_ptr<GetAssetBundleConfig>>{b, c}));
  queue.Add(a);
  queue.Clear();
  EXPECT_EQ(queue.QueueCount(), 0);
}

}  // namespace
}  // namespace tickle
