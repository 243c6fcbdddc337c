/*
 * Checks the static record of episode, area, item and modes through its getters, its text form and
 * the lines its setters log. The state outlives a test, so the fixture resets it both before and
 * after.
 */
#include "core/records/SceneSignature.h"

#include <gtest/gtest.h>

#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class SceneSignatureTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    SceneSignature::Reset();
  }
  void TearDown() override {
    SceneSignature::Reset();
    LoggerFixture::TearDown();
  }
};

TEST_F(SceneSignatureTest, StartsInTheMenuState) {
  // Episode 0, area 0 and item -1, in that order; the modes are not part of the text.
  EXPECT_EQ(SceneSignature::ToString(), "E0Z0I-1");
  EXPECT_EQ(SceneSignature::GameMode(), GameMode::Explore);
  EXPECT_EQ(SceneSignature::TickleGameMode(), TickleGameMode::Easy);
}

TEST_F(SceneSignatureTest, SettersStoreAndLogTheirValues) {
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(2);
  SceneSignature::SetItem(3);
  SceneSignature::SetGameMode(GameMode::Tickle);
  SceneSignature::SetTickleGameMode(TickleGameMode::Hard);
  EXPECT_EQ(SceneSignature::ToString(), "E1Z2I3");
  EXPECT_EQ(SceneSignature::EpisodeNumber(), 1);
  EXPECT_EQ(SceneSignature::AreaNumber(), 2);
  EXPECT_EQ(SceneSignature::TickleItemIndex(), 3);
  // Exactly one line for each setter call; the prefix is LevelSignature, not the class name.
  EXPECT_EQ(Logged("Log|LevelSignature: SetEpisode episodeIndex: 1"), 1);
  EXPECT_EQ(Logged("Log|LevelSignature: SetArea areaIndex: 2"), 1);
  EXPECT_EQ(Logged("Log|LevelSignature: SetItem itemID: 3"), 1);
  EXPECT_EQ(Logged("Log|LevelSignature: Selected game mode: Tickle"), 1);
  EXPECT_EQ(Logged("Log|LevelSignature: Selected tickle game mode: Hard"), 1);

  // Back in the girl scene the modes stay as the game left them.
  SceneSignature::SetArea(0);
  // -1 is stored as given, which brings back the item value of the start state while the episode
  // stays 1.
  SceneSignature::SetItem(-1);
  EXPECT_EQ(SceneSignature::ToString(), "E1Z0I-1");
  EXPECT_EQ(SceneSignature::TickleGameMode(), TickleGameMode::Hard);
}

}  // namespace
}  // namespace tickle
