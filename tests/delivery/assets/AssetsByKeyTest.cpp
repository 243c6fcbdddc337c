/*
 * Tests how assets are fetched by key: the manager lists a handle for each load from the bundle
 * store, and extractors for images and clips sit on top of it and pass the result to a callback. A
 * first load answers on a later frame, so tests tick before they look, while a repeated key is
 * answered inside the call until it is cleared or ReleaseAll sweeps the list. Indexes keep their
 * meaning up to that sweep, after which numbering starts at 0 again. The extractors for packaged
 * files read from a resource folder instead and answer on a later frame even for a repeated key.
 */
#include "delivery/assets/AddressablesManager.h"

#include <gtest/gtest.h>

#include "core/config/JsonFileLoader.h"
#include "delivery/assets/Extractors.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Resources.h"
#include "engine/media/VideoPlayer.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/media/support/TestMedia.h"
#include "tests/support/TempDir.h"

namespace tickle {
namespace {

class RoutineOwner : public engine::Component {};

// A bundle with pictures, a sound and video clips, opened in the asset store.
class AssetsByKeyTest : public testing::LoggerFixture {
 protected:
  // The base set-up comes first because the bundle is written into its data folder. The clip
  // entries hold a plain word and no video, so playback is switched to simulation, and the bundle
  // must be complete on disk before it is opened.
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Videos().UseSimulation();
    engine::bundle::Writer writer;
    writer.Add("e1_E1M1.png", engine::AssetType::Sprite, testing::MakePng());
    writer.Add("e1_E1M3.png", engine::AssetType::Sprite, testing::MakePng(8));
    writer.Add("Click", engine::AssetType::AudioClip, testing::MakeWav(0.1));
    for (const char* clip : {"E1_StoryVideo", "E1_FeatherItem_Reaction", "E1_WinEpisodeVideo"})
      writer.Add(clip, engine::AssetType::VideoClip, "simulated");
    const auto path = data / "e1.bundle";
    ASSERT_TRUE(writer.WriteFile(path).ok());
    ASSERT_TRUE(engine::Assets().OpenBundle(path).ok());
    owner = &engine::CreateGameObject("Owner").AddComponent<RoutineOwner>();
  }
  void TearDown() override {
    engine::Engine::Reset();  // the shared handle list starts over with the engine
    LoggerFixture::TearDown();
  }
  int HandleCount() { return manager.CachedAsyncOperations().Count(); }

  AddressablesManager manager;
  RoutineOwner* owner = nullptr;
};

TEST_F(AssetsByKeyTest, HandlesAreListedInArrivalOrderAndReleasedOnceEach) {
  std::vector<int> indices;
  // The last key is in no bundle. Its load still takes index 2 and answers, with a null sprite, so
  // a failure neither shifts the other indexes nor leaves a caller waiting.
  for (const char* key : {"e1_E1M1.png", "e1_E1M3.png", "NoSuchKey"})
    manager.LoadAsset<engine::Sprite>(key, [&](int index, std::shared_ptr<engine::Sprite> sprite) {
      indices.push_back(index);
      if (index < 2)
        EXPECT_TRUE(sprite);
      else
        EXPECT_FALSE(sprite) << "a failed load completes with nothing";
    });
  EXPECT_TRUE(indices.empty()) << "loads complete on a later frame";
  Tick();
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(HandleCount(), 3);

  // Counts how often it is told to forget its assets, which ReleaseAll must do once. The manager
  // gets a plain pointer, so the object has to live until then.
  struct Reference : IAddressableCacheReference {
    int cleared = 0;
    void ClearCacheReference() override { ++cleared; }
  } reference;
  manager.AddInCacheList(&reference);

  // Handle 1 is let go early but stays in the list, so ReleaseAll meets it again and must skip it.
  // Releasing it twice would show on the console, and missing a handle would leave the store's
  // held count above 0.
  manager.ReleaseAsset(1);
  EXPECT_TRUE(AddressablesManager::IsReleased(1));
  EXPECT_EQ(HandleCount(), 3) << "no index moves";
  manager.ReleaseAll();
  EXPECT_EQ(reference.cleared, 1);
  EXPECT_EQ(HandleCount(), 0);
  EXPECT_FALSE(ConsoleContains("released twice"));
  EXPECT_EQ(engine::Assets().heldCount(), 0u);
  EXPECT_EQ(Logged("ReleaseAll was COMPLETED!"), 1);

  int next = -1;
  manager.LoadAsset<engine::Sprite>("e1_E1M1.png",
                                    [&](int index, std::shared_ptr<engine::Sprite>) { next = index; });
  Tick();
  EXPECT_EQ(next, 0);
}

TEST_F(AssetsByKeyTest, TheImageExtractorAnswersARepeatedKeyInsideTheCallUntilTheSweep) {
  AddressableImagesExtractor images;
  images.Setup(&manager, &manager);
  images.Initialize();
  std::vector<std::shared_ptr<engine::Sprite>> got;
  auto keep = [&](std::shared_ptr<engine::Sprite> s) { got.push_back(std::move(s)); };
  images.ExtractImage("e1_E1M1.png", keep);
  Tick();
  ASSERT_EQ(got.size(), 1u);
  images.ExtractImage("e1_E1M1.png", keep);
  ASSERT_EQ(got.size(), 2u) << "answered within the call";
  EXPECT_EQ(got[1], got[0]);
  EXPECT_EQ(HandleCount(), 1) << "one store load";
  EXPECT_EQ(Logged("ExtractImage has already loaded Sprite with 'groupName' e1_E1M1.png"), 1);

  // The sweep also empties what the extractor remembers; otherwise it would hand out a sprite
  // whose handle has been released.
  manager.ReleaseAll();
  images.ExtractImage("e1_E1M1.png", keep);
  EXPECT_EQ(got.size(), 2u) << "forgotten at the sweep: the store is asked again";
  Tick();
  EXPECT_EQ(got.size(), 3u);

  images.ExtractImage("Click", keep);  // an audio clip under the key
  Tick();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FALSE(got[3]);
}

TEST_F(AssetsByKeyTest, PackagedSpritesArriveOnALaterFrameAlsoWhenMissing) {
  engine::testing::WriteFile(data / "res" / "Sprites" / "Items" / "Hand.png", testing::MakePng());
  engine::testing::WriteFile(data / "res" / "Sounds" / "Items" / "Feather.wav", testing::MakeWav(0.1));
  engine::Res().AddRoot(data / "res");
  ResourcesImagesExtractor sprites;
  std::vector<std::shared_ptr<engine::Sprite>> got;
  auto keep = [&](std::shared_ptr<engine::Sprite> s) { got.push_back(std::move(s)); };
  // Keys are paths below Sprites without the extension. The last one leads to a file that does
  // exist, so its refusal is not merely that of a missing file.
  for (const char* key : {"Items/Hand", "Items/Hand", "Items/Missing", "../Sounds/Items/Feather"})
    sprites.ExtractImage(key, keep);
  EXPECT_TRUE(got.empty()) << "never within the call";
  TickFrames(3);
  ASSERT_EQ(got.size(), 4u);
  ASSERT_TRUE(got[0]);
  EXPECT_TRUE(got[0]->texture);
  EXPECT_EQ(got[0], got[1]) << "two loads, the same asset";
  EXPECT_FALSE(got[2]);
  EXPECT_FALSE(got[3]) << "nothing outside Sprites, and no sound as a sprite";
}

TEST_F(AssetsByKeyTest, PackagedSoundsArriveOnALaterFrameAlsoWhenMissing) {
  engine::testing::WriteFile(data / "res" / "Sounds" / "Interface" / "Click.wav", testing::MakeWav(0.2));
  engine::Res().AddRoot(data / "res");
  ResourcesSoundsExtractor sounds;
  std::vector<std::shared_ptr<engine::AudioClip>> got;
  auto keep = [&](std::shared_ptr<engine::AudioClip> c) { got.push_back(std::move(c)); };
  sounds.ExtractSound("Interface/Click", keep);
  sounds.ExtractSound("Interface/Click", keep);
  sounds.ExtractSound("Interface/Missing", keep);
  EXPECT_TRUE(got.empty()) << "never within the call";
  TickFrames(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0]);
  EXPECT_EQ(got[0], got[1]) << "two loads, the same asset";
  EXPECT_FALSE(got[2]);

  // A load outstanding when the extractor ends never answers.
  {
    // Ends before any frame has passed, so its callback must be dropped along with it and the list
    // stays at three entries.
    ResourcesSoundsExtractor gone;
    gone.ExtractSound("Interface/Click", keep);
  }
  TickFrames(3);
  EXPECT_EQ(got.size(), 3u);
}

// The clip extractor over an episode's clip-name table.
class VideoClipsTest : public AssetsByKeyTest {
 protected:
  // The table is written and its root added before names is initialized, and names before the
  // extractor that looks clips up in it. StoryVideo and CheckpointVideo_1 share one clip, and
  // Broken is a key with an empty name.
  void SetUp() override {
    AssetsByKeyTest::SetUp();
    engine::testing::WriteFile(
        data / "res" / "AssetsData" / "DictoinaryConfigFiles" / "Episode1VideoClipNames.json",
        R"({"SoundsTitle": "Episode1VideoClipNames", "StoryVideo": "E1_StoryVideo",
            "CheckpointVideo_1": "E1_StoryVideo", "WinEpisodeVideo": "E1_WinEpisodeVideo",
            "FeatherItem_Reaction": "E1_FeatherItem_Reaction", "Broken": ""})");
    engine::Res().AddRoot(data / "res");
    names.SetAssetDataLoader(&loader);
    names.Initialize();
    clips.Setup(&names, &manager, &manager);
    clips.Initialize();
  }

  // Later members hold pointers to earlier ones: loader to files, names to loader, clips to names.
  // Members are destroyed in reverse order, so none is left pointing at one already gone; keep
  // this order.
  JsonFileLoader files;
  AssetDataLoader loader{&files};
  VideoClipNames names{VideoClipNamesContainer{std::make_shared<DictionaryConfig>("Episode1VideoClipNames")}};
  VideoClipsExtractor clips;
};

TEST_F(VideoClipsTest, ClipsAreLoadedByNameAndHeldForEveryKeyNamingThem) {
  std::vector<std::shared_ptr<engine::VideoClip>> got;
  auto keep = [&](std::shared_ptr<engine::VideoClip> c) { got.push_back(std::move(c)); };
  clips.ExtractVideoClip("NotAKey", keep);
  clips.ExtractVideoClip("Broken", keep);
  ASSERT_EQ(got.size(), 2u) << "no name: nothing, at once";
  EXPECT_FALSE(got[0]);
  EXPECT_FALSE(got[1]);

  clips.ExtractVideoClip("StoryVideo", keep);
  Tick();
  ASSERT_EQ(got.size(), 3u);
  ASSERT_TRUE(got[2]);
  EXPECT_EQ(got[2]->name(), "E1_StoryVideo");
  // The table turns this key into E1_StoryVideo, and what is held goes by that clip name, hence no
  // second load. The key is noted as a holder all the same, which the clearing below depends on.
  clips.ExtractVideoClip("CheckpointVideo_1", keep);
  ASSERT_EQ(got.size(), 4u) << "another key naming the same clip is answered at once";
  EXPECT_EQ(got[3], got[2]);
  EXPECT_EQ(Logged("ExtractVideoClip has already loaded 'videoClip' with key CheckpointVideo_1"), 1);
  EXPECT_EQ(HandleCount(), 1);

  // Two keys hold the clip: clearing one keeps it for the other.
  clips.ClearVideoClip("CheckpointVideo_1");
  EXPECT_FALSE(AddressablesManager::IsReleased(0)) << "StoryVideo still holds the clip";
  clips.ExtractVideoClip("StoryVideo", keep);
  ASSERT_EQ(got.size(), 5u) << "still answered inside the call";
  EXPECT_EQ(got[4], got[2]);
  clips.ClearVideoClip("CheckpointVideo_1");
  EXPECT_EQ(Logged("ClearVideoClip failed, cuz 'cachedAsyncOpearationIndexes' does not contains "
                   "'videoClipName' E1_StoryVideo!"),
            1)
      << "a key cleared twice only warns";
  EXPECT_FALSE(AddressablesManager::IsReleased(0));
  clips.ClearVideoClip("StoryVideo");
  EXPECT_TRUE(AddressablesManager::IsReleased(0)) << "the last key lets go of the handle";
  // The warning names the clip and not the key, so this is the same text as for CheckpointVideo_1
  // and the count becomes 2.
  clips.ClearVideoClip("StoryVideo");
  EXPECT_EQ(Logged("ClearVideoClip failed, cuz 'cachedAsyncOpearationIndexes' does not contains "
                   "'videoClipName' E1_StoryVideo!"),
            2);
  clips.ClearVideoClip("NotAKey");
  EXPECT_EQ(Logged("ClearVideoClip failed, cuz 'videoClipName' is null or empty!"), 1);
  clips.ExtractVideoClip("StoryVideo", keep);
  EXPECT_EQ(got.size(), 5u) << "a cleared clip is loaded again";
  Tick();
  EXPECT_EQ(got.size(), 6u);

  // After a scene switch's sweep the clip is loaded anew.
  manager.ReleaseAll();
  clips.ExtractVideoClip("StoryVideo", keep);
  EXPECT_EQ(got.size(), 6u);
  Tick();
  EXPECT_EQ(got.size(), 7u);
}

TEST_F(VideoClipsTest, SeveralClipsArriveTogetherInKeyOrderOrNotAtAll) {
  using Clips = std::vector<std::shared_ptr<engine::VideoClip>>;
  std::vector<Clips> answers;
  auto keep = [&](Clips c) { answers.push_back(std::move(c)); };

  clips.ExtractVideoClips({}, keep);
  // Two requests, one answer: the empty list gets none, and the unknown key settles this one at
  // once with an empty array. StoryVideo is loaded all the same, so its arrival on the next frame
  // must not bring a second answer.
  clips.ExtractVideoClips({"StoryVideo", "NotAKey", "WinEpisodeVideo"}, keep);
  ASSERT_EQ(answers.size(), 1u) << "the missing key answers at once, with nothing";
  EXPECT_TRUE(answers[0].empty());
  Tick();
  EXPECT_EQ(answers.size(), 1u) << "the full array never comes";

  // The story clip is held already and answers inside the call, before the others arrive.
  clips.ExtractVideoClips({"FeatherItem_Reaction", "WinEpisodeVideo", "StoryVideo"}, keep);
  EXPECT_EQ(answers.size(), 1u);
  Tick();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[1].size(), 3u);
  EXPECT_EQ(answers[1][0]->name(), "E1_FeatherItem_Reaction");
  EXPECT_EQ(answers[1][1]->name(), "E1_WinEpisodeVideo");
  EXPECT_EQ(answers[1][2]->name(), "E1_StoryVideo");
}

TEST_F(AssetsByKeyTest, PackageListsAreTextEntriesReadAsListsOrNothing) {
  engine::bundle::Writer writer;
  writer.Add("Assets/BundlePackages/Episode1/e1.asset", engine::AssetType::Text,
             R"({"taregetList": ["e1", "e1z1"]})");
  writer.Add("Assets/BundlePackages/Episode1/bad.asset", engine::AssetType::Text, R"({"taregetList": [1]})");
  writer.Add("Assets/BundlePackages/Episode1/text.asset", engine::AssetType::Text, "not json");
  ASSERT_TRUE(writer.WriteFile(data / "header.bundle").ok());
  ASSERT_TRUE(engine::Assets().OpenBundle(data / "header.bundle").ok());
  std::map<std::string, std::shared_ptr<ListConfig>> got;
  // The callbacks run in the Tick after this loop, so each captures its own copy of key; a
  // reference would be to a variable already gone.
  for (const char* key :
       {"Assets/BundlePackages/Episode1/e1.asset", "Assets/BundlePackages/Episode1/bad.asset",
        "Assets/BundlePackages/Episode1/text.asset", "e1_E1M1.png"})
    manager.LoadAsset<ListConfig>(key, [&, key](int, std::shared_ptr<ListConfig> list) { got[key] = list; });
  Tick();
  // Checked before the lookups below, since operator[] adds an entry for a missing key and would
  // hide a callback that never came.
  ASSERT_EQ(got.size(), 4u);
  ASSERT_TRUE(got["Assets/BundlePackages/Episode1/e1.asset"]);
  EXPECT_EQ(got["Assets/BundlePackages/Episode1/e1.asset"]->taregetList,
            (std::vector<std::string>{"e1", "e1z1"}));
  EXPECT_FALSE(got["Assets/BundlePackages/Episode1/bad.asset"]);
  EXPECT_FALSE(got["Assets/BundlePackages/Episode1/text.asset"]);
  EXPECT_FALSE(got["e1_E1M1.png"]) << "a picture is no package list";

  int index = 0;
  manager.LoadFirstAssetInGroup("Group", engine::AssetType::Any,
                                [&](int i, const engine::Asset&) { index = i; });
  EXPECT_EQ(index, -1) << "not implemented: answered at once with nothing";
  EXPECT_EQ(Logged("LoadFirstAssetInGroup is not implemented!"), 1);
}

TEST_F(AssetsByKeyTest, AnswersArrivingAfterTheExtractorEndedAreDropped) {
  int answered = 0;
  {
    AddressableImagesExtractor images;
    images.Setup(&manager, &manager);
    images.ExtractImage("e1_E1M1.png", [&](std::shared_ptr<engine::Sprite>) { ++answered; });
  }
  // The load finishes after the extractor is gone. The manager still lists the handle and can
  // release it in the sweep, but nobody is left to take the sprite, so the callback must not run.
  Tick();
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(HandleCount(), 1) << "the handle is still listed for the sweep";
}

}  // namespace
}  // namespace tickle
