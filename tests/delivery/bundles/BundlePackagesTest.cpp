/*
 * Checks how package names are built and how the loader turns such a name, with an episode number,
 * into the list of packages stored for it. The fake bundle manager only records the header
 * request, and a test answers it by calling the recorded config's callbacks itself. The lists are
 * read from a bundle opened in the engine, either one written during SetUp or the demo content. An
 * answer to LoadPackage normally comes in a later Tick(), but a remembered list is answered inside
 * the call, so the tests check what has arrived both before and after ticking.
 */
#include "delivery/bundles/BundlePackagesLoader.h"

#include <gtest/gtest.h>

#include <map>

#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/BundleFormat.h"
#include "engine/json/Json.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/delivery/bundles/DemoContent.h"

namespace tickle {
namespace {

using Names = std::vector<std::string>;

// Copies in list order, so that a FastList can be compared with an expected vector, order and
// duplicates included.
Names ToVector(const FastList<std::string>& list) {
  Names out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(BundlesPackageNameBuidlerTest, EveryNameFollowsItsTemplate) {
  using B = BundlesPackageNameBuidler;
  // The numbers go into the name in argument order and without padding: 2, 4, 11 gives "e2z4i11e".
  // The last flag picks the closing letter, h for true and e for false.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {B::GetVideoQualityTestPackageName(), "qualitytest"},
      {B::GetMediaPreviewPackageName(3), "e3_mediabundle_previews"},
      {B::GetMediaFullPackageName(1, "E1M2"), "e1_E1M2"},
      {B::GetEpisodePackageName(12), "e12"},
      {B::GetEpisodeIdlePackageName(2, 4), "e2_idle_4"},
      {B::GetEpisodeCheckpointPackageName(2, 1), "e2_checkpoint_1"},
      {B::GetEpisodeWinPackageName(4), "e4_win"},
      {B::GetEpisodeSuperItemName(1, "superitem2"), "e1_superitem2"},
      {B::GetGamePackageName(1, 2), "e1z2"},
      {B::GetTickleGamePackageName(1, 2, 3, true), "e1z2i3h"},
      {B::GetTickleGamePackageName(1, 2, 3, false), "e1z2i3e"},
      {B::GetTickleGamePackageName(2, 4, 11, false), "e2z4i11e"},
      {B::GetFreeplayPackageName(3, 1), "e3z1_freeplay"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(BundlesPackageNameBuidlerTest, TheWholeEpisodeHoldsEveryIdleAndCheckpointAndTheAreaMapsItems) {
  // GetAllEpisodePackagesNames accepts this local struct through its girlAreasItemsConfig field,
  // while the demo test below hands it the bare map.
  struct Config {
    std::map<GirlAreaName, std::vector<TickleItem>> girlAreasItemsConfig;
  } config{{{GirlAreaName::BellyArea, {TickleItem::Car}},
            {GirlAreaName::ArmpitsArea, {TickleItem::Hand, TickleItem::Finger}}}};
  // The "e2z1" to "e2z4" names and their freeplay partners come for four areas whatever the map
  // holds. The map adds two names per item, e before h: three items here, so 16 + 6 = 22 names.
  // BellyArea is written first above, yet its "e2z2i4" names come last, because std::map walks its
  // keys in enum order.
  EXPECT_EQ(ToVector(BundlesPackageNameBuidler::GetAllEpisodePackagesNames(2, config)),
            (Names{"e2",
                   "e2_win",
                   "e2_idle_1",
                   "e2_idle_2",
                   "e2_idle_3",
                   "e2_idle_4",
                   "e2_checkpoint_1",
                   "e2_checkpoint_2",
                   "e2z1",
                   "e2z1_freeplay",
                   "e2z2",
                   "e2z2_freeplay",
                   "e2z3",
                   "e2z3_freeplay",
                   "e2z4",
                   "e2z4_freeplay",
                   "e2z1i0e",
                   "e2z1i0h",
                   "e2z1i1e",
                   "e2z1i1h",
                   "e2z2i4e",
                   "e2z2i4h"}));
}

// Answers the header bundle's request as the test says.
class FakeBundleManager : public IAssetBundleManager {
 public:
  // Requests in the order they came. Holding the shared config lets a test call its callbacks
  // whenever it likes, and more than once.
  std::vector<std::shared_ptr<GetAssetBundleConfig>> bundles;
  void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig> config) override { bundles.push_back(config); }
  void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig>) override {}
  void DeleteAssetBundle(const std::string&) override {}
  // The existence questions are never answered here: the callback is dropped without being run.
  void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig>, std::function<void(bool)>) override {}
  void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig>,
                                 std::function<void(bool)>) override {}
  void CancelLoading() override {}
  void ResetLoadingProgress() override {}
  float GetLoadProgress() override { return 0; }
  std::string GetModuleName() override { return "Fake"; }
};

// A package-list loader over a fake bundle manager and the real assets-by-key store.
class PackagesFixture : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // The same AddressablesManager fills two of the loader's roles, so a ReleaseAll() on it
    // reaches what the loader relies on in both.
    loader.Setup(&bundles, &addressables, &addressables, nullptr);
  }
  void TearDown() override {
    // Opened bundles live in the engine, reached through engine::Assets(), and not in this
    // fixture, so the engine is reset between tests.
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }
  FakeBundleManager bundles;
  AddressablesManager addressables;
  // Declared last so that it is destroyed first: it was given the addresses of the two members
  // above.
  BundlePackagesLoader loader;
};

class BundlePackagesLoaderTest : public PackagesFixture {
 protected:
  void SetUp() override {
    PackagesFixture::SetUp();
    engine::bundle::Writer writer;
    // A list's key is made of the episode folder and the package name. "e1" is stored under both
    // Episode1 and Episode2 with different contents, so a mix-up of episodes shows in the result.
    writer.Add("Assets/BundlePackages/Episode1/e1.asset", engine::AssetType::Text,
               R"({"taregetList": ["e1", "e1z1", "e1z2"]})");
    writer.Add("Assets/BundlePackages/Episode1/e1_idle_2.asset", engine::AssetType::Text,
               R"({"taregetList": ["e1_idle_2", "e1z1"]})");
    writer.Add("Assets/BundlePackages/Episode2/e1.asset", engine::AssetType::Text,
               R"({"taregetList": ["other"]})");
    ASSERT_TRUE(writer.WriteFile(data / "header.bundle").ok());
    ASSERT_TRUE(engine::Assets().OpenBundle(data / "header.bundle").ok());
    // Comes after the bundle is open. It sends the header request, which stays unanswered until a
    // test calls one of its callbacks.
    loader.Initialize();
  }
};

TEST_F(BundlePackagesLoaderTest, ProgressReachesOneWhenTheHeaderIsConfirmed) {
  ASSERT_EQ(bundles.bundles.size(), 1u);
  EXPECT_EQ(bundles.bundles[0]->AssetBundleName, BundlePackagesLoader::PACKAGES_HEADER);
  EXPECT_EQ(loader.GetLoadProgress(), 0.f);
  EXPECT_EQ(loader.GetModuleName(), "BundlePackagesLoader");
  bundles.bundles[0]->OnAssetBundleRecieved();
  EXPECT_EQ(loader.GetLoadProgress(), 1.f);
  EXPECT_EQ(Logged("Initialize was SUCCESS!"), 1);

  // The same recorded request is now answered with a failure, to see that the error key reaches
  // the log.
  AssetBundleLoaderResult failure;
  failure.ErrorKey = "ServerError";
  bundles.bundles[0]->OnAssetBundleRecieveFailure(failure);
  EXPECT_EQ(Logged("Initialize was FAILED with error: ServerError"), 1);
}

TEST_F(BundlePackagesLoaderTest, AListIsRememberedByKeyUntilTheSweep) {
  std::vector<std::shared_ptr<ListConfig>> got;
  auto keep = [&](std::shared_ptr<ListConfig> list) { got.push_back(std::move(list)); };
  loader.LoadPackage("Test", "e1", 1, keep);
  loader.LoadPackage("Test", "e1", 1, keep);  // before the first arrived: a second load
  // Progress falls back to 0 while lists are on their way and returns to 1 once they have arrived,
  // so it follows running loads and not just the header.
  EXPECT_EQ(loader.GetLoadProgress(), 0.f);
  Tick();
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->taregetList, (Names{"e1", "e1z1", "e1z2"}));
  EXPECT_EQ(got[1]->taregetList, got[0]->taregetList);
  EXPECT_EQ(loader.GetLoadProgress(), 1.f);
  // Two operations for one key, since both calls started a load. The remembered answer further
  // down leaves this count at 2.
  EXPECT_EQ(addressables.CachedAsyncOperations().Count(), 2);

  loader.LoadPackage("Test", "e1", 1, keep);
  ASSERT_EQ(got.size(), 3u) << "remembered: answered inside the call";
  EXPECT_EQ(got[2]->taregetList, got[0]->taregetList);
  EXPECT_EQ(addressables.CachedAsyncOperations().Count(), 2);
  EXPECT_EQ(
      Logged("LoadPackage from Test has already loaded package Assets/BundlePackages/Episode1/e1.asset"), 1);

  loader.LoadPackage("Test", "e1", 2, keep);  // another episode, another key
  Tick();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3]->taregetList, (Names{"other"}));

  // Releasing the store's operations also ends what the loader remembers, so the next request for
  // the same key has to wait for a Tick() again.
  addressables.ReleaseAll();
  loader.LoadPackage("Test", "e1", 1, keep);
  EXPECT_EQ(got.size(), 4u) << "forgotten at the sweep";
  Tick();
  EXPECT_EQ(got.size(), 5u);

  // LoadPackage has no failure callback: with episode 0 it logs and returns, and its callback
  // never runs. LoadPackages reports the same mistake through its failure callback.
  loader.LoadPackage("Test", "e1", 0, keep);
  Tick();
  EXPECT_EQ(got.size(), 5u) << "episode 0 never answers";
  EXPECT_EQ(Logged("LoadPackage failed, cuz 'episodeNumber' 0 is equals 0!"), 1);
}

TEST_F(BundlePackagesLoaderTest, MergedListsArriveOnceOrFailOnceWithAKey) {
  std::vector<Names> got;
  std::vector<std::string> failures;
  auto load = [&](Names names, int episode) {
    loader.LoadPackages(
        "Test", names, episode, [&](const ListConfig& list) { got.push_back(list.taregetList); },
        [&](const std::string& key) { failures.push_back(key); });
  };
  // "e1z1" stands in both lists and appears twice in the merged one: the lists are joined in the
  // order of the names, without removing repeats.
  load({"e1", "e1_idle_2"}, 1);
  EXPECT_TRUE(got.empty());
  Tick();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Names{"e1", "e1z1", "e1z2", "e1_idle_2", "e1z1"})) << "duplicates kept";

  // Remembered lists arrive during the call, in array order, ahead of the loaded one.
  load({"e1_idle_2", "e1"}, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], (Names{"e1_idle_2", "e1z1", "e1", "e1z1", "e1z2"}));

  // Every way the merge cannot come fails once, instead of leaving the caller waiting.
  load({"e1", "e1_nothing"}, 1);
  Tick();
  load({}, 1);
  load({"e1"}, 0);
  Tick();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(failures,
            (std::vector<std::string>{"SceneSwitchPackageListMissing", "SceneSwitchPackageListMissing",
                                      "SceneSwitchPackageListMissing"}));
  EXPECT_EQ(Logged("LoadPackages failed, cuz package lists are missing: e1_nothing"), 1);
  EXPECT_EQ(Logged("LoadPackages failed, cuz 'packageNames' is empty!"), 1);
  EXPECT_EQ(Logged("LoadPackages failed, cuz 'episodeNumber' 0 is equals 0!"), 1);

  // The loads above worked while the header request was still unanswered. Once it has failed,
  // LoadPackages refuses inside the call, even for "e1", which is remembered.
  AssetBundleLoaderResult unreachable;
  unreachable.ErrorKey = "ServerError";
  bundles.bundles[0]->OnAssetBundleRecieveFailure(unreachable);
  load({"e1"}, 1);
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_EQ(failures[3], "SceneSwitchPackagesHeaderNotConfirmed");
}

TEST_F(BundlePackagesLoaderTest, AnswersAfterTheLoaderEndedAreDropped) {
  int answered = 0;
  {
    // Leaves its scope while the load is still pending. The Tick() afterwards would deliver the
    // list, so the callback must not outlive the loader.
    BundlePackagesLoader gone;
    gone.Setup(&bundles, &addressables, &addressables, nullptr);
    gone.LoadPackage("Test", "e1", 1, [&](std::shared_ptr<ListConfig>) { ++answered; });
  }
  Tick();
  EXPECT_EQ(answered, 0);
}

// Every package name the game builds resolves to a list in the demo content's header bundle.
class DemoPackagesTest : public PackagesFixture {
 protected:
  void SetUp() override {
    PackagesFixture::SetUp();
    // Initialize() is not called here: LoadPackage needs the lists to be in an open bundle, not a
    // confirmed header.
    engine::UseContent();
  }
};

TEST_F(DemoPackagesTest, EveryPackageOfEveryEpisodeHasAList) {
  using B = BundlesPackageNameBuidler;
  for (int episode = 1; episode <= 4; ++episode) {
    SCOPED_TRACE(episode);
    const auto areas = testing::DemoGirlAreas(episode);
    ASSERT_EQ(areas.size(), 4u);
    // These are the 16 fixed names and two per item. The previews, media pieces and super items
    // are not part of that list and are added by hand, as is the quality test package, which is
    // looked up under episode 1.
    Names names = ToVector(B::GetAllEpisodePackagesNames(episode, areas));
    names.push_back(B::GetMediaPreviewPackageName(episode));
    for (int piece = 1; piece <= 3; ++piece)
      names.push_back(
          B::GetMediaFullPackageName(episode, "E" + std::to_string(episode) + "M" + std::to_string(piece)));
    for (const char* super : {"superitem1", "superitem2"})
      names.push_back(B::GetEpisodeSuperItemName(episode, super));
    if (episode == 1) names.push_back(B::GetVideoQualityTestPackageName());
    int answered = 0;
    // The name is captured by value because the callback can run in Tick(), when the loop variable
    // is gone.
    for (const auto& name : names)
      loader.LoadPackage("Test", name, episode, [&, name](std::shared_ptr<ListConfig> list) {
        ++answered;
        EXPECT_TRUE(list && !list->taregetList.empty()) << name;
      });
    Tick();
    // The check inside the callback says nothing about a request that is never answered, so the
    // answers are counted as well.
    EXPECT_EQ(answered, static_cast<int>(names.size()));
  }
}

}  // namespace
}  // namespace tickle
