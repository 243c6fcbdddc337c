/*
 * Resolves clip keys to episode-specific clip names and carries the chosen tables from one scene
 * to the next. Tables are named configs whose content is read from JSON through the loader;
 * LoadClipNames merges a list of them into one map and replaces the previous map. Across a scene
 * load a carrier object holds the list, and the next scene prefers it to its own startup tables.
 * The carrier therefore has to be created before that load.
 */
#include "media/clips/VideoClipNames.h"

#include <gtest/gtest.h>

#include "delivery/transfers/Transfers.h"
#include "media/clips/VideoClipKeys.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"

namespace tickle {
namespace {

// Holds only a name. The entries are read when the table is loaded, so the name has to match one
// written by SetUp.
std::shared_ptr<DictionaryConfig> Table(const std::string& name) {
  return std::make_shared<DictionaryConfig>(name);
}

class VideoClipNamesTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // "StoryVideo" stands in both episode 1 tables with different values, which shows which table
    // wins. "FeatherItem_Reaction" is missing from episode 2, which shows whether old entries are
    // dropped.
    WriteDictionaryTable("Episode1VideoClipNames", {{"StoryVideo", "E1_StoryVideo"},
                                                    {"FeatherItem_Reaction", "E1_FeatherItem_Reaction"},
                                                    {"Tickle_Hard_2_3", "E1_Tickle_Hard_2_3"}});
    WriteDictionaryTable("Episode1ExtraVideoClipNames",
                         {{"StoryVideo", "E1_OtherStoryVideo"}, {"WinEpisodeVideo", "E1_WinEpisodeVideo"}});
    WriteDictionaryTable("Episode2VideoClipNames",
                         {{"StoryVideo", "E2_StoryVideo"}, {"Tickle_Hard_2_3", "E2_Tickle_Hard_2_3"}});
    // Needed before LoadClipNames, which reads the tables through this loader.
    names.SetAssetDataLoader(&loader);
  }

  JsonFileLoader files;
  AssetDataLoader loader{&files};
  VideoClipNames names;
};

TEST_F(VideoClipNamesTest, KeysResolvePerEpisodeAndTheFirstTableDefiningAKeyWins) {
  names.LoadClipNames(VideoClipNamesContainer{Table("Episode1VideoClipNames"),
                                              Table("Episode1ExtraVideoClipNames"),
                                              Table("Episode1VideoClipNames")});
  EXPECT_EQ(names.GetVideoClipName(std::string(VideoClipKeys::GirlScene::StoryVideoClipName)),
            "E1_StoryVideo");
  EXPECT_EQ(names.GetVideoClipName("WinEpisodeVideo"), "E1_WinEpisodeVideo") << "later tables add their keys";
  EXPECT_EQ(
      names.GetVideoClipName(VideoClipKeys::Game::GenerateTickleGameVideoClipKey(2, 3, TickleGameMode::Hard)),
      "E1_Tickle_Hard_2_3");
  // The first table gives 3 keys, the extra one adds only "WinEpisodeVideo" because "StoryVideo"
  // is already taken, and the repeated table adds none: 3 + 1 = 4.
  EXPECT_EQ(names.Count(), 4u);
  // Progress is tables merged over tables listed, so two distinct tables out of three give 2/3
  // even though loading is over. Code that waits for 1 must not list a table twice.
  EXPECT_FLOAT_EQ(names.GetLoadProgress(), 2.f / 3.f) << "a table listed twice is merged once";

  // Another episode replaces the whole map.
  names.LoadClipNames(VideoClipNamesContainer{Table("Episode2VideoClipNames")});
  EXPECT_EQ(names.GetVideoClipName("StoryVideo"), "E2_StoryVideo");
  EXPECT_EQ(names.GetVideoClipName("Tickle_Hard_2_3"), "E2_Tickle_Hard_2_3");
  EXPECT_FALSE(names.GetVideoClipName("FeatherItem_Reaction"));
  EXPECT_EQ(
      Logged("GetVideoClipName failed, cuz 'sceneVideoClipNames' does not contains key FeatherItem_Reaction"),
      1);
  // The container follows the last load, which is what allows it to be handed to a carrier.
  ASSERT_TRUE(names.GetVideoClipsContainer());
  EXPECT_EQ(names.GetVideoClipsContainer()->at(0)->name(), "Episode2VideoClipNames");
}

TEST_F(VideoClipNamesTest, NoTablesKeepTheCurrentMap) {
  names.LoadClipNames(VideoClipNamesContainer{Table("Episode2VideoClipNames")});
  // Episode numbers start at 1, so with two entries 1 and 2 are valid and both 0 and 3 give null.
  // Loading that null logs an error and leaves the episode 2 names in use.
  EpisodesVideoClipNamesInstaller episodes;
  episodes.episodeVideoClipNamesModels = {{{Table("Episode1VideoClipNames")}},
                                          {{Table("Episode2VideoClipNames")}}};
  EXPECT_EQ(episodes.GetEpisodeVideoClipNames(1)->at(0)->name(), "Episode1VideoClipNames");
  names.LoadClipNames(episodes.GetEpisodeVideoClipNames(3));
  EXPECT_EQ(Logged("GetEpisodeVideoClipNames failed, cuz 'episodeNumber' 3 is wrong!"), 1);
  EXPECT_EQ(Logged("LoadClipNames failed, cuz 'videoClipsNames' is null!"), 1);
  EXPECT_EQ(names.GetVideoClipName("StoryVideo"), "E2_StoryVideo");
  EXPECT_FALSE(episodes.GetEpisodeVideoClipNames(0));

  EpisodesVideoClipNamesInstaller none;
  EXPECT_FALSE(none.CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'episodeVideoClipNamesModel' is null or empty!"), 1);
}

// The hand-over across a scene load: a carrier made before the load, taken by the next scene.
class VideoClipNamesHandOverTest : public VideoClipNamesTest {
 protected:
  // Registers and loads a scene whose installer has one startup table. The table name is captured
  // by value because the builder keeps it after registration.
  void LoadSceneWithOwnTables(const std::string& scene, const std::string& ownTable) {
    engine::Scenes().RegisterScene(scene, [ownTable](engine::Scene& s) {
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<testing::BasicsInstaller>();
      installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {Table(ownTable)};
    });
    engine::Scenes().LoadScene(scene);
    Tick();  // the container's Initialize loads the tables
  }
  // Resolved anew on each call, since every load brings a new container and a kept pointer would
  // belong to the previous scene.
  VideoClipNames* SceneNames() {
    return engine::Scenes().GetActiveScene().Container().TryResolve<VideoClipNames>();
  }
};

TEST_F(VideoClipNamesHandOverTest, TheNextSceneTakesTheCarriedTablesOrItsOwnWithAWarning) {
  LoadSceneWithOwnTables("MenuScene", "Episode1VideoClipNames");
  ASSERT_TRUE(SceneNames());
  EXPECT_EQ(SceneNames()->GetVideoClipName("StoryVideo"), "E1_StoryVideo");
  EXPECT_EQ(Logged("LoadTransferedClipNames can't find 'VideoClipNamesTransfer', so it takes local"), 1);

  // The menu selects episode 2 and loads the girl scene with a carrier of its tables.
  SceneNames()->LoadClipNames(VideoClipNamesContainer{Table("Episode2VideoClipNames")});
  // Has to happen while the menu scene is still active, because the list comes from that scene's
  // names.
  auto* carrier = TransfersCreator::CreateVideoClipNamesTransfer(*SceneNames()->GetVideoClipsContainer());
  ASSERT_TRUE(carrier);
  EXPECT_TRUE(carrier->IsUndestroyedMark());
  // The scene's own table is for episode 1, so getting the episode 2 name shows that the carrier
  // was preferred.
  LoadSceneWithOwnTables("GirlScene", "Episode1VideoClipNames");
  EXPECT_EQ(SceneNames()->GetVideoClipName("StoryVideo"), "E2_StoryVideo");
  // The log is counted over the whole test, so the 1 is the menu's earlier warning.
  EXPECT_EQ(Logged("LoadTransferedClipNames can't find"), 1) << "no second warning";
  auto carriers = engine::FindObjectsOfType<VideoClipNamesTransfer>(true);
  ASSERT_EQ(carriers.size(), 1u) << "the carrier survives the load";
  EXPECT_FALSE(carriers[0]->IsUndestroyedMark()) << "its keep mark ends with the load";

  // A load that makes no carrier leaves the old one in place.
  LoadSceneWithOwnTables("FreeplayGameScene", "Episode1VideoClipNames");
  // The carrier is still used although its keep mark is gone, so a later scene's own tables stay
  // unused as long as a carrier exists.
  EXPECT_EQ(SceneNames()->GetVideoClipName("StoryVideo"), "E2_StoryVideo");
}

// Creating the second carrier removes the first, so a scene cannot pick up an outdated list. The
// log reports one removed object, and the survivor holds the episode 2 table.
TEST_F(VideoClipNamesHandOverTest, OnlyTheNewestOfTwoCarriersSurvives) {
  TransfersCreator::CreateVideoClipNamesTransfer({Table("Episode1VideoClipNames")});
  TransfersCreator::CreateVideoClipNamesTransfer({Table("Episode2VideoClipNames")});
  Tick();
  auto carriers = engine::FindObjectsOfType<VideoClipNamesTransfer>(true);
  ASSERT_EQ(carriers.size(), 1u);
  EXPECT_EQ(carriers[0]->videoClipNamesConteiner.at(0)->name(), "Episode2VideoClipNames");
  EXPECT_EQ(Logged("DestroyOtherDontDestroyOnLoadObjects with type 'VideoClipNamesTransfer' count: 1"), 1);
}

}  // namespace
}  // namespace tickle
