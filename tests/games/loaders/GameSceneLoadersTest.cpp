// The three game-scene switches against the scene-switch doubles: their packages in order, the
// model and carriers they make from the configuration just downloaded, the signature they set,
// and their ways to the login scene (a package failure, a level the configuration cannot give).

#include "games/loaders/GameSceneLoaders.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "delivery/config/GameConfigurationData.h"
#include "delivery/transfers/Transfers.h"
#include "games/explore/ExploreGameFlow.h"
#include "games/loaders/GameDataModelBuilder.h"
#include "games/tickle/TickleGameFlow.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

// Both episodes hold area 3 with item 5 and differ only in speed, 100 against 200. A model with
// speed 200 therefore proves that the episode number took part in the lookup, which a match on
// area and item alone would not show.
GameConfigurationData TwoEpisodes() {
  GameConfigurationData d;
  // The three counts differ, so the count in a finished model tells which table was read: 10 for
  // easy, 20 for hard, 4 for explore.
  d.TickleActionCounts = {{"Easy", 10}, {"Hard", 20}, {"Explore", 4}};
  d.ActionsChances = {{"Chance", 40, 30, 30}};
  d.AttemptCounts = {{"Attempts", 3}};
  // One speed serves all three difficulties of a level, so the expected speed depends on the
  // episode and never on the mode asked for.
  auto level = [](int area, int item, int speed) {
    LevelSetup l;
    l.Area = area;
    l.Item = item;
    l.EasySpeed = speed;
    l.Hard1Speed = speed;
    l.Hard2Speed = speed;
    l.TickleEasyActionsLengthSequenceName = "Easy";
    l.TickleHardActionsLengthSequenceName = "Hard";
    l.ExploreActionsLengthSequenceName = "Explore";
    // The modes share a single chance table and a single attempts table, so clearing AttemptCounts
    // breaks the tickle and the explore level alike.
    l.TickleEasyActionsChanceName = l.TickleHardActionsChanceName = l.ExploreActionsChanceName = "Chance";
    l.TickleEasyAttemptsCountName = l.TickleHardAttemptsCountName = l.ExploreAttemptsCountName = "Attempts";
    return l;
  };
  // Episode 2 sits at index 1, so cutting the list to one entry removes exactly the episode that
  // the requests ask for.
  d.episodes = {Episode{1, {level(3, 5, 100)}}, Episode{2, {level(3, 5, 200)}}};
  return d;
}

// Each case runs StartCase, then Load, then a wait for the scene it should end in. The requests
// ask for episode 2, area 3, item 5, while the start signature is E7Z1I1, so every part a switch
// writes can be told from one it leaves.
class GameSceneLoadersTest : public SceneSwitchFixture {
 protected:
  // The tests wrap or replace extraBindings after this and before StartCase. The configuration
  // double points at the member document, so a test can edit or reassign the document in place and
  // the loaders meet the new content.
  void SetUp() override {
    extraBindings = [](engine::Container& c) {
      c.Bind<TransferPrefabsConfig>()
          .FromInstance(const_cast<TransferPrefabsConfig*>(&DefaultTransferPrefabsConfig()))
          .AsSingle();
    };
    SceneSwitchFixture::SetUp();
    document = TwoEpisodes();
    config.data = &document;
  }
  // A fresh start scene for each case: nothing carried, the signature of the girl scene.
  void StartCase() {
    // Carriers are made to survive a scene change, so those of the previous case are destroyed by
    // hand; otherwise they would spoil the carrier counts of the next one.
    for (auto* t : engine::FindObjectsOfType<TickleGameModelTransfer>(true))
      engine::Destroy(&t->gameObject());
    for (auto* t : engine::FindObjectsOfType<ExploreGameModelTransfer>(true))
      engine::Destroy(&t->gameObject());
    for (auto* t : engine::FindObjectsOfType<VideoClipNamesTransfer>(true)) engine::Destroy(&t->gameObject());
    // The message is static and outlives a scene, so a key left by an earlier case could pass for
    // the result of this one.
    LoginErrorMessage::LocalizedErrorMessage.clear();
    Start();
    TickFrames(2);
    // The signature is set once the start scene has run its first frames, and the journal is
    // emptied last, so what the checks see comes from the switch alone.
    SceneSignature::SetEpisode(7);
    SceneSignature::SetArea(1);
    SceneSignature::SetItem(1);
    SceneSignature::SetGameMode(GameMode::Explore);
    SceneSignature::SetTickleGameMode(TickleGameMode::Easy);
    journal.clear();
  }
  bool Arrived(const std::string& scene) {
    return TickUntil([&] { return ActiveScene() == scene; });
  }
  // Both flags are true so that a test can see whether they reach the carrier or are left behind.
  static StartTickleGameConfig TickleRequest(TickleGameMode mode) {
    StartTickleGameConfig r;
    r.EpisodeNumber = 2;
    r.GirlAreaNumber = 3;
    r.TickleItemIndex = 5;
    r.TickleGameMode = mode;
    r.IsLevelExplored = true;
    r.CalledFromCollection = true;
    return r;
  }
  // The conversion to StartGameConfig keeps the same level, so all three switches are asked for
  // episode 2, area 3, item 5.
  static StartGameConfig Request() { return TickleRequest(TickleGameMode::Easy); }

  // The mode matters to the tickle switch only. A game name outside these three starts nothing,
  // and the wait for a scene that follows would then fail.
  void Load(const std::string& game, TickleGameMode mode = TickleGameMode::Easy) {
    // The hook writes into the same journal as the doubles, which makes its place among their
    // steps checkable.
    auto hook = [this] { journal.push_back("hook"); };
    if (game == "tickle") Get<TickleGameLoadingManager>()->LoadTickleGame(TickleRequest(mode), hook);
    if (game == "explore") Get<ExploreGameLoadingManager>()->LoadExploreGame(Request(), hook);
    if (game == "free play") Get<FreeplayGameLoadingManager>()->LoadFreeplayScene(Request(), hook);
  }

 public:
  GameConfigurationData document;
};

// The scene's loaders come with their installers, as a girl scene binds them.
class GameLoadersInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    TickleGameLoadingManagerInstaller().InstallBindings(c);
    ExploreGameLoadingManagerInstaller().InstallBindings(c);
    FreeplaySceneLoadingManagerInstaller().InstallBindings(c);
  }
};

// A plain function lets a test add the loaders to whatever its container already binds, without
// placing an installer object in a scene.
void WithLoaders(engine::Container& c) { GameLoadersInstaller().InstallBindings(c); }

// One table drives all the switches through the same checks, so a difference between two games
// shows as a difference between two rows.
TEST_F(GameSceneLoadersTest, EachGameSwitchLoadsItsPackagesCarriesItsModelAndSetsItsSignature) {
  // The packages are listed in the order they must be asked for. The three flags at the end say
  // which carriers must exist after the arrival, and a false one demands that there is none.
  struct Case {
    const char* name;
    const char* game;
    TickleGameMode mode;
    std::vector<std::string> packages;
    const char* scene;
    std::string signature;
    GameMode gameMode;
    TickleGameMode tickleMode;
    bool tickleCarrier, exploreCarrier, clipNames;
  };
  // The package names follow from the request: episode 2, area 3 and item 5 give e2z3i5 with h for
  // hard or e for easy, then e2z3 for the area. Explore needs the area package alone, and free
  // play has one of its own.
  const Case cases[] = {
      {"hard tickle",
       "tickle",
       TickleGameMode::Hard,
       {"e2z3i5h", "e2z3"},
       "TickleGameScene",
       "E2Z3I5",
       GameMode::Tickle,
       TickleGameMode::Hard,
       true,
       false,
       true},
      {"easy tickle",
       "tickle",
       TickleGameMode::Easy,
       {"e2z3i5e", "e2z3"},
       "TickleGameScene",
       "E2Z3I5",
       GameMode::Tickle,
       TickleGameMode::Easy,
       true,
       false,
       true},
      // The explore and free-play switches leave the episode as the girl scene set it.
      {"explore",
       "explore",
       TickleGameMode::Easy,
       {"e2z3"},
       "ExploreGameScene",
       "E7Z3I5",
       GameMode::Explore,
       TickleGameMode::Easy,
       false,
       true,
       true},
      {"free play",
       "free play",
       TickleGameMode::Easy,
       {"e2z3_freeplay"},
       "FreeplayGameScene",
       "E7Z3I5",
       GameMode::Freeplay,
       TickleGameMode::Easy,
       false,
       false,
       false},
  };
  // The former function is copied into the new one, so the carrier templates bound in SetUp stay
  // available and the loaders are added after them. Assigning WithLoaders alone would drop the
  // templates.
  extraBindings = [prev = extraBindings](engine::Container& c) {
    prev(c);
    WithLoaders(c);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCase();
    Load(c.game, c.mode);
    // This has to be an assertion, since the checks below read the state of the scene that was
    // reached.
    ASSERT_TRUE(Arrived(c.scene));
    // The names are joined into one step, such as "packages e2z3i5h e2z3", so a swapped order
    // fails as surely as a missing name.
    std::string packagesStep = "packages";
    for (const auto& p : c.packages) packagesStep += " " + p;
    // Comparing the whole journal checks the order and also rules out extra steps. The hook must
    // run after the screen is fully covered and before the configuration is fetched.
    EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "hook", "configuration", packagesStep, "bundles",
                                std::string("load ") + c.scene}));
    EXPECT_EQ(packages.lastEpisode, 2) << "the package names use the request's episode";
    EXPECT_EQ(bundles.resets, 1) << "the bar follows the bundle manager from 0";
    // StartCase does not touch this counter, so it goes back to 0 here for the next case to expect
    // 1 again.
    bundles.resets = 0;
    // For explore, E7Z1I1 becomes E7Z3I5: area and item come from the request and the 7 stays. The
    // tickle switch replaces the 7 with 2 as well.
    EXPECT_EQ(SceneSignature::ToString(), c.signature);
    EXPECT_EQ(SceneSignature::GameMode(), c.gameMode);
    EXPECT_EQ(SceneSignature::TickleGameMode(), c.tickleMode);

    auto tickles = engine::FindObjectsOfType<TickleGameModelTransfer>(true);
    ASSERT_EQ(tickles.size(), c.tickleCarrier ? 1u : 0u);
    if (c.tickleCarrier) {
      const auto* t = tickles[0];
      ASSERT_TRUE(t->TickleGameModel);
      // Episode 2 is index 1: its level's speed, and the mode's tables.
      EXPECT_EQ(t->TickleGameModel->FirstConveyorSpeed, 200);
      // The hard request must read the "Hard" table with 20 and the easy one the "Easy" table with
      // 10.
      EXPECT_EQ(t->TickleGameModel->TickleActionCount.Count, c.mode == TickleGameMode::Hard ? 20 : 10);
      EXPECT_EQ(t->TickleGameConfig.TickleGameMode, c.mode);
      EXPECT_TRUE(t->TickleGameConfig.IsLevelExplored);
      EXPECT_TRUE(t->TickleGameConfig.CalledFromCollection) << "the request travels whole";
      EXPECT_FALSE(t->IsUndestroyedMark()) << "the arrival cleared the keep mark";
    }
    auto explores = engine::FindObjectsOfType<ExploreGameModelTransfer>(true);
    ASSERT_EQ(explores.size(), c.exploreCarrier ? 1u : 0u);
    if (c.exploreCarrier) {
      ASSERT_TRUE(explores[0]->ExploreGameModel);
      // The count 4 stands only in the "Explore" table, so a model built from a tickle table would
      // show 10 or 20.
      EXPECT_EQ(explores[0]->ExploreGameModel->TickleActionCount.Count, 4);
      // The request says true, so false shows that this switch does not hand the flag on.
      EXPECT_FALSE(explores[0]->CalledFromCollection) << "the template's value";
    }
    EXPECT_EQ(engine::FindObjectsOfType<VideoClipNamesTransfer>(true).size(), c.clipNames ? 1u : 0u);
  }
}

// The second switch starts inside the game scene, while the carrier of the first is still there.
// The new one must take its place and not join it.
TEST_F(GameSceneLoadersTest, AReplayedTickleGameArrivesWithExactlyOneCarrier) {
  extraBindings = [prev = extraBindings](engine::Container& c) {
    prev(c);
    WithLoaders(c);
  };
  StartCase();
  Load("tickle");
  ASSERT_TRUE(Arrived("TickleGameScene"));
  auto* first = engine::FindObjectOfType<TickleGameModelTransfer>(true);
  ASSERT_NE(first, nullptr);
  TickFrames(2);
  journal.clear();
  Load("tickle", TickleGameMode::Hard);
  // Arrived would return true at once here, because the active scene already bears that name. The
  // journal was emptied before the replay, so its last step marks the new load.
  ASSERT_TRUE(TickUntil([&] { return !journal.empty() && journal.back() == "load TickleGameScene"; }));
  TickFrames(1);
  auto carriers = engine::FindObjectsOfType<TickleGameModelTransfer>(true);
  ASSERT_EQ(carriers.size(), 1u);
  // The first game was easy and the replay is hard, which tells the surviving carrier from the old
  // one.
  EXPECT_EQ(carriers[0]->TickleGameConfig.TickleGameMode, TickleGameMode::Hard)
      << "the replay's, not the first";
}

// Each row breaks one thing, either the download or the model, and all must end alike: the login
// scene with the right key, no carrier and the old signature.
TEST_F(GameSceneLoadersTest, AFailedSwitchLeavesForTheLoginSceneWithoutACarrierOrANewSignature) {
  struct Case {
    const char* name;
    const char* game;
    std::function<void(GameSceneLoadersTest&)> arrange;
    std::string key;
    // True for the download failures only. The model is built before the packages are asked for,
    // so a broken level must stop the switch earlier.
    bool packagesAsked;
    const char* logged;
  };
  AssetBundlePackageLoaderResult noSpace;
  noSpace.ErrorCode = AssetBundleLoaderErrorCode::NotEnoughDiskSpace;
  noSpace.ErrorKey = "NotEnoughSpaceOnDisk";
  auto noSpaceCase = [noSpace](GameSceneLoadersTest& t) { t.bundles.failure = noSpace; };
  // One episode remains, at index 0, so the requested episode 2 is not found and the level counts
  // as missing.
  auto noLevel = [](GameSceneLoadersTest& t) { t.document.episodes.resize(1); };
  // The level is still found, but the name "Attempts" leads nowhere, which must give the key for a
  // broken level and not the one for a missing level.
  auto noTable = [](GameSceneLoadersTest& t) { t.document.AttemptCounts.clear(); };
  // Here each table exists and only its value is out of range. All the counts are zeroed, so the
  // same step serves tickle and explore.
  auto zeroCount = [](GameSceneLoadersTest& t) {
    for (auto& c : t.document.TickleActionCounts) c.Count = 0;
  };
  auto noDocument = [](GameSceneLoadersTest& t) { t.config.data = nullptr; };
  const Case cases[] = {
      {"tickle, no space", "tickle", noSpaceCase, "NotEnoughSpaceOnDisk", true,
       "Err|TickleGameLoadingManager: GetAssetBundle failed after retrying with error: Error code: "},
      {"explore, no space", "explore", noSpaceCase, "NotEnoughSpaceOnDisk", true,
       "Err|ExploreGameLoadingManager: GetAssetBundle failed after retrying with error: Error code: "},
      {"free play, no space", "free play", noSpaceCase, "NotEnoughSpaceOnDisk", true,
       "Err|FreeplaySceneLoadingManager: LoadFreeplayScene failed after retrying with error: Error code: "},
      {"tickle, no level", "tickle", noLevel, GameModelErrorKeys::LevelMissing, false,
       "Err|TickleGameLoadingManager: LoadTickleGame failed"},
      {"explore, no level", "explore", noLevel, GameModelErrorKeys::LevelMissing, false,
       "Err|ExploreGameLoadingManager: LoadExploreGame failed"},
      {"tickle, a named table missing", "tickle", noTable, GameModelErrorKeys::LevelBroken, false,
       "a table the level names is missing"},
      {"explore, a named table missing", "explore", noTable, GameModelErrorKeys::LevelBroken, false,
       "a table the level names is missing"},
      {"tickle, a gesture count of 0", "tickle", zeroCount, GameModelErrorKeys::LevelBroken, false,
       "is below 1"},
      {"explore, a gesture count of 0", "explore", zeroCount, GameModelErrorKeys::LevelBroken, false,
       "is below 1"},
      {"tickle, no configuration", "tickle", noDocument, SceneSwitchErrorKeys::MissingService, false,
       "there is no game configuration"},
  };
  extraBindings = [prev = extraBindings](engine::Container& c) {
    prev(c);
    WithLoaders(c);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row's damage is undone before the next is arranged. StartCase leaves the document
    // and the failure alone, so what arrange sets is still in force when Load runs.
    document = TwoEpisodes();
    config.data = &document;
    bundles.failure.reset();
    c.arrange(*this);
    StartCase();
    Load(c.game);
    ASSERT_TRUE(Arrived("LoginScene"));
    EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, c.key);
    // Searching backwards from position 0 matches only at the start of a step, so this counts the
    // steps that begin with "packages".
    EXPECT_EQ(
        std::count_if(journal.begin(), journal.end(), [](auto& s) { return s.rfind("packages", 0) == 0; }),
        c.packagesAsked ? 1 : 0)
        << "a level without a model downloads nothing";
    // This holds even for the download failures, which get past the model, so the signature must
    // not be written until the packages are in.
    EXPECT_EQ(SceneSignature::ToString(), "E7Z1I1") << "the signature is left as it was";
    EXPECT_EQ(SceneSignature::GameMode(), GameMode::Explore);
    EXPECT_TRUE(engine::FindObjectsOfType<TickleGameModelTransfer>(true).empty());
    EXPECT_TRUE(engine::FindObjectsOfType<ExploreGameModelTransfer>(true).empty());
    EXPECT_TRUE(engine::FindObjectsOfType<VideoClipNamesTransfer>(true).empty());
    EXPECT_GE(Logged(c.logged), 1);
    // Neighbouring rows look for the same text, such as "is below 1", so a line left from one row
    // would satisfy the next.
    CustomLogger::Reset();
  }
}

TEST_F(GameSceneLoadersTest, WithoutCarrierTemplatesTheTickleSwitchGoesOnAndSaysSo) {
  // This replaces the bindings of SetUp instead of wrapping them, so no carrier templates are
  // bound. The tickle loader is the only one this test needs.
  extraBindings = [](engine::Container& c) { c.Bind<TickleGameLoadingManager>().AsSingle(); };
  StartCase();
  Load("tickle");
  ASSERT_TRUE(Arrived("TickleGameScene"));
  EXPECT_TRUE(engine::FindObjectsOfType<TickleGameModelTransfer>(true).empty());
  // Exactly one line is expected: the missing templates are reported once, and the switch still
  // arrives and sets its signature.
  EXPECT_EQ(
      Logged("Err|TickleGameLoadingManager: CreateTransfers failed, cuz 'transferPrefabsConfig' is null!"),
      1);
  EXPECT_EQ(SceneSignature::ToString(), "E2Z3I5");
}

}  // namespace
}  // namespace tickle::testing
