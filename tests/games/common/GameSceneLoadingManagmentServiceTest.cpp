// The way out of a game scene against the backend stand-in and the scene-switch doubles: replays
// by mode, each answer of "startLevel" with its callbacks and popups, and the two ways to quit.

#include "games/common/GameSceneLoadingManagmentService.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/config/GameConfigurationData.h"
#include "delivery/transfers/Transfers.h"
#include "games/loaders/GameSceneLoaders.h"
#include "media/clips/VideoClipNames.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "services/backend/InProcessTransport.h"
#include "shop/energy/EnergyPopup.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;

// The smallest document with a playable level: episode 1, area 1, item 0, the same numbers
// Signature sets. The level refers to its tables by name, so "Count", "Chance" and "Attempts" must
// match the rows above; the easy, hard and explore variants share them.
GameConfigurationData OneLevel() {
  GameConfigurationData d;
  d.TickleActionCounts = {{"Count", 10}};
  d.ActionsChances = {{"Chance", 40, 30, 30}};
  d.AttemptCounts = {{"Attempts", 3}};
  LevelSetup l;
  l.Area = 1;
  l.Item = 0;
  l.TickleEasyActionsLengthSequenceName = l.TickleHardActionsLengthSequenceName =
      l.ExploreActionsLengthSequenceName = "Count";
  l.TickleEasyActionsChanceName = l.TickleHardActionsChanceName = l.ExploreActionsChanceName = "Chance";
  l.TickleEasyAttemptsCountName = l.TickleHardAttemptsCountName = l.ExploreAttemptsCountName = "Attempts";
  d.episodes = {Episode{1, {l}}};
  return d;
}

// The scene's play: says when the way out left it.
struct RecordingGame : ILeavableGame {
  // Points at the test's own list, so leaving the game and the service's callbacks are recorded in
  // one order. It must be set before the service can call LeaveGame; SetUp does so.
  std::vector<std::string>* calls = nullptr;
  void LeaveGame() override { calls->push_back("left in " + engine::Scenes().GetActiveScene().name()); }
};

// What the game scene is built with. The defaults describe a game entered from the girl scene with
// its loaders present; a case switches off a loader to see the service do without it.
struct Options {
  bool collection = false;
  bool menuLoader = true;
  bool tickleLoader = true;
};

// Builds a game scene around the real service, with doubles for the gate, configuration, packages
// and bundles. A case picks the transport, calls BuildGameScene, sets the signature, then replays
// or quits and reads `calls`, the active scene and the popups.
class GameSceneLoadingManagmentServiceTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    engine::DontDestroyOnLoad(owner->gameObject());
    SignIn();
    game.calls = &calls;
    document = OneLevel();
    config.data = &document;
    // The four doubles write into one journal, which keeps their calls in a common order.
    for (auto* j : {&gate.journal, &config.journal, &packages.journal, &bundles.journal}) *j = &journal;
    gate.screenAlpha = [] { return 1.f; };
    // The scenes a way out can lead to hold just one object; the cases recognise the arrival by
    // the scene's name.
    for (const char* name : {"LoginScene", "MenuScene", "GirlScene", "TickleGameScene", "ExploreGameScene"})
      engine::Scenes().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Arrived"); });
  }

  // A game scene with the service, its loaders, popups and the energy popup.
  void BuildGameScene(Options options = {}) {
    engine::Scenes().RegisterScene("GameScene", [this, options](engine::Scene& scene) {
      SceneCanvasObjects canvas = BuildSceneCanvas(scene);
      BuildPopupCanvas(scene, canvas);
      auto& ownerObject = scene.CreateObject("Owner");
      // Has to exist before the bindings are installed, because they hand out `test->energy` as it
      // is at that moment.
      energy = &ownerObject.AddComponent<EnergyPopupView>();
      energy->OnOpenPopupClicked = [this] { ++energyOpened; };
      auto& installers = scene.CreateObject("Installers");
      auto& bindings = installers.AddComponent<Bindings>();
      bindings.test = this;
      bindings.options = options;
      AddLoadingScreen(scene, canvas, installers);
      installers.AddComponent<AddressablesManagerInstaller>();
      auto& managers = installers.AddComponent<SceneLoadingManagersInstaller>();
      managers.menuLoader = options.menuLoader;
      managers.girlSceneLoader = true;
    });
    engine::Scenes().LoadScene("GameScene");
    Tick(0.1);
    // Belongs to the scene just loaded, so it is fetched anew for each build and is not for use
    // after the scene switch.
    service = engine::Scenes().GetActiveScene().Container().TryResolve<GameSceneLoadingManagmentService>();
    // A failed ASSERT leaves this helper only; the calling test would go on with a null service.
    ASSERT_NE(service, nullptr);
    // Drops what the doubles noted while the scene was being built.
    journal.clear();
  }

  class Bindings : public engine::MonoInstaller {
   public:
    GameSceneLoadingManagmentServiceTest* test = nullptr;
    Options options;
    void InstallBindings(engine::Container& c) override {
      c.Bind<CustomSignal>().WithId("PlaySound").AsCached();
      c.Bind<CanAccessGameOnMaintainHelper>().FromInstance(&test->gate).AsSingle();
      c.Bind<IServerConfigurationResolver>().FromInstance(&test->config).AsSingle();
      c.Bind<IBundlePackagesLoader>().FromInstance(&test->packages).AsSingle();
      c.Bind<IAssetBundleManager>().FromInstance(&test->bundles).AsSingle();
      c.Bind<VideoClipNames>().AsSingle();
      c.Bind<PlayfabManager>().FromInstance(test->manager);
      c.Bind<EnergyPopupView>().FromInstance(test->energy);
      c.Bind<ILeavableGame>().FromInstance(&test->game);
      // Left out, the service finds no loader for tickle games, which is the condition the case
      // without a loader needs.
      if (options.tickleLoader) TickleGameLoadingManagerInstaller().InstallBindings(c);
      ExploreGameLoadingManagerInstaller().InstallBindings(c);
      BindGameSceneLoadingManagmentService(c, options.collection);
    }
  };

  void Signature(GameMode mode, TickleGameMode tickleMode = TickleGameMode::Easy) {
    // The numbers name the one level in OneLevel; a case that needs another area overwrites it
    // afterwards.
    SceneSignature::SetEpisode(1);
    SceneSignature::SetArea(1);
    SceneSignature::SetItem(0);
    SceneSignature::SetGameMode(mode);
    SceneSignature::SetTickleGameMode(tickleMode);
  }
  void Replay(bool explored) {
    // The success entry carries the scene active at the time of the call, which shows whether it
    // came before or after the switch.
    service->ReplayLevel(
        explored, [this] { calls.push_back("success in " + engine::Scenes().GetActiveScene().name()); },
        [this] { calls.push_back("failure"); });
  }
  std::string Scene() { return engine::Scenes().GetActiveScene().name(); }
  // Asks the active scene, so after a switch it no longer gives the popups of the game scene.
  PopupManager* Popups() { return engine::Scenes().GetActiveScene().Container().TryResolve<PopupManager>(); }
  // Uses a transport whose every server function answers `result`.
  void Scripted(Json result, bool scriptError = false) {
    // To be called before BuildGameScene, whose bindings take the manager as it is then. The
    // sign-in follows the swap so that the player is signed in through the new transport.
    auto scripted = std::make_shared<ScriptedTransport>();
    scripted->result = std::move(result);
    scripted->scriptError = scriptError;
    UseTransport(scripted);
    SignIn();
  }

 public:
  GateDouble gate;
  ConfigDouble config;
  PackagesDouble packages;
  BundleManagerDouble bundles;
  Journal journal;
  GameConfigurationData document;
  EnergyPopupView* energy = nullptr;
  RecordingGame game;
  int energyOpened = 0;
  GameSceneLoadingManagmentService* service = nullptr;
  std::vector<std::string> calls;
};

TEST_F(GameSceneLoadingManagmentServiceTest, AReplayStartsTheLevelOfTheSignatureInItsModeAndLoadsIt) {
  struct Case {
    const char* name;
    GameMode mode;
    TickleGameMode tickleMode;
    bool explored, collection;
    const char* scene;
    const char* letter;
    bool scripted;  // a new player cannot start a hard level: the answer is scripted
  };
  const Case cases[] = {
      {"hard tickle, explored", GameMode::Tickle, TickleGameMode::Hard, true, false, "TickleGameScene", "H",
       true},
      {"easy tickle from the collection", GameMode::Tickle, TickleGameMode::Easy, false, true,
       "TickleGameScene", "E", false},
      {"explore", GameMode::Explore, TickleGameMode::Easy, true, false, "ExploreGameScene", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    auto scripted = std::make_shared<ScriptedTransport>();
    scripted->result = Json{{"errorCode", 0}, {"wasGameStarted", true}};
    // The recorder wraps either source, the scripted answer or the real in-process backend, so the
    // calls can be counted in the same way. Each case gets a fresh one, and exactly one
    // "startLevel" is expected in it.
    auto recording = std::make_shared<RecordingTransport>(
        c.scripted ? std::shared_ptr<backend::ITransport>(scripted)
                   : std::make_shared<backend::InProcessTransport>(backend));
    transport = recording;
    UseTransport(recording);
    SignIn();
    BuildGameScene({.collection = c.collection});
    Signature(c.mode, c.tickleMode);
    Replay(c.explored);
    ASSERT_TRUE(TickUntil([&] { return Scene() == c.scene; }, 30));
    // The old game is left before the success (which lets time run again) and before the switch.
    EXPECT_EQ(calls, (std::vector<std::string>{"left in GameScene", "success in GameScene"}))
        << "once, before the switch";
    auto starts = transport->Functions("startLevel");
    ASSERT_EQ(starts.size(), 1u);
    // The fallback values differ from the expected ones ("?" from a letter or an empty string, 0
    // from 1, -1 from 0), so a missing argument fails instead of passing by chance. Explore sends
    // an empty letter.
    const Json& args = starts[0].body["FunctionParameter"];
    EXPECT_EQ(args.value("gameLetter", "?"), c.letter);
    EXPECT_EQ(args.value("episodeNumber", 0), 1);
    EXPECT_EQ(args.value("areaNumber", 0), 1);
    EXPECT_EQ(args.value("itemNumber", -1), 0);
    if (c.mode == GameMode::Tickle) {
      // The carrier takes the game's settings across the scene switch. It is destroyed after the
      // checks, or the next case could find this one instead of its own.
      auto* carrier = engine::FindObjectOfType<TickleGameModelTransfer>(true);
      ASSERT_NE(carrier, nullptr);
      EXPECT_EQ(carrier->TickleGameConfig.TickleGameMode, c.tickleMode) << "the replay keeps its mode";
      EXPECT_EQ(carrier->TickleGameConfig.IsLevelExplored, c.explored) << "and the caller's explored flag";
      EXPECT_EQ(carrier->TickleGameConfig.CalledFromCollection, c.collection);
      engine::Destroy(&carrier->gameObject());
    }
  }
}

TEST_F(GameSceneLoadingManagmentServiceTest, AReplayWithoutItsLoaderOrInFreePlayDoesNothing) {
  BuildGameScene({.tickleLoader = false});
  Signature(GameMode::Tickle);
  Replay(true);
  // The tickle loader is still missing here, but free play must not even ask for it: the error
  // below is expected once, from the first replay.
  Signature(GameMode::Freeplay);
  Replay(true);
  // The condition never holds, so the full time passes and a late callback or request would still
  // be noticed.
  TickUntil([] { return false; }, 3);
  EXPECT_TRUE(calls.empty()) << "neither callback";
  EXPECT_TRUE(transport->Functions("startLevel").empty());
  EXPECT_EQ(Scene(), "GameScene");
  EXPECT_EQ(
      Logged(
          "Err|GameSceneManagmentService: StartTickleGame failed, cuz 'tickleGameLoadingManager' is null!"),
      1);
}

TEST_F(GameSceneLoadingManagmentServiceTest, NotEnoughEnergyOffersTheEnergyPopupAndLeavesTheGamePlayable) {
  auto c = Config();
  // Raises the price of a start beyond what a new player has. The rule is fixed when the backend
  // is opened, so a new backend, transport, sign-in and scene have to follow in this order.
  c.rules.startLevelCost = 1000;
  std::string error;
  auto opened = backend::BackendService::Open(c, &error);
  ASSERT_TRUE(opened) << error;
  backend = std::shared_ptr<backend::BackendService>(std::move(opened));
  transport = std::make_shared<RecordingTransport>(std::make_shared<backend::InProcessTransport>(backend));
  UseTransport(transport);
  SignIn();
  BuildGameScene();
  SignalRecorder sounds;
  // The signal lives in the scene's container, so it can be watched only after the build, and must
  // be before the replay.
  sounds.Watch(*engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("PlaySound"));
  Signature(GameMode::Tickle);
  Replay(true);
  ASSERT_TRUE(TickUntil([&] { return !calls.empty(); }, 30));
  // The failure stands alone: there is no "left in GameScene" entry, so the running game was not
  // stopped.
  EXPECT_EQ(calls, (std::vector<std::string>{"failure"}));
  ASSERT_FALSE(sounds.fires.empty());
  ASSERT_NE(sounds.fires[0].Get<std::string>(0), nullptr);
  EXPECT_EQ(*sounds.fires[0].Get<std::string>(0), "NotEnoughEnergy");
  ASSERT_EQ(Popups()->ShownKind(), PopupKind::Dialog) << "the not-enough-energy dialog";
  EXPECT_EQ(energyOpened, 0) << "the energy popup opens only on confirm";
  Popups()->PopupDialogOkButtonHandler();
  EXPECT_EQ(energyOpened, 1);
  // Time goes on after the confirmation to show that opening the energy popup starts no scene
  // switch and leaves no carrier behind.
  TickUntil([] { return false; }, 2);
  EXPECT_EQ(Scene(), "GameScene");
  EXPECT_TRUE(engine::FindObjectsOfType<TickleGameModelTransfer>(true).empty());
}

TEST_F(GameSceneLoadingManagmentServiceTest, EveryStartThatIsNoStartCallsTheFailureOnceAndStaysInTheScene) {
  // `result` is the scripted answer to the start request. `popupKind` None means that the player
  // is shown nothing, and an empty `logged` skips the check of the log.
  struct Case {
    const char* name;
    Json result;
    bool scriptError;
    PopupKind popupKind;
    const char* logged;
  };
  const Case cases[] = {
      {"107", Json{{"errorCode", 107}, {"errorMessageKey", "EnergyFull"}}, false, PopupKind::None, ""},
      {"code 0 that did not start the game", Json{{"errorCode", 0}, {"wasGameStarted", false}}, false,
       PopupKind::Info, "HandleResponse failed, cuz the answer did not start the game!"},
      {"a server-script error", Json::object(), true, PopupKind::Info,
       "OnPlayfabCommunicationError PlayfabError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    Scripted(c.result, c.scriptError);
    BuildGameScene();
    Signature(GameMode::Tickle);
    Replay(false);
    ASSERT_TRUE(TickUntil([&] { return !calls.empty(); }, 30));
    // The wait above ends at the first callback; this extra time would bring out a second
    // callback, another popup or a late scene switch.
    TickUntil([] { return false; }, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"failure"}));
    EXPECT_EQ(Popups()->ShownKind(), c.popupKind);
    EXPECT_EQ(Popups()->WaitingCount(), 0u) << "at most one popup";
    EXPECT_EQ(Scene(), "GameScene");
    if (*c.logged) EXPECT_EQ(Logged(c.logged), 1);
    // The log is counted per case, so lines of this one must not add to the next.
    CustomLogger::Reset();
  }
}

TEST_F(GameSceneLoadingManagmentServiceTest, QuittingLeavesARecoveryObjectForTheSceneTheGameCameFrom) {
  struct Case {
    const char* name;
    Options options;
    const char* scene;
  };
  const Case cases[] = {
      {"from the girl scene", {}, "GirlScene"},
      {"from the collection", {.collection = true}, "MenuScene"},
      {"from the collection, no menu loader", {.collection = true, .menuLoader = false}, "GirlScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildGameScene(c.options);
    Signature(GameMode::Tickle);
    // Replaces area 1 from Signature. The recovery object has to carry this value on: area 3
    // arrives as HipsArea.
    SceneSignature::SetArea(3);
    calls.clear();
    service->QuitGame();
    // Checked before another frame runs, so the game has to be left inside QuitGame itself and not
    // during the loading that follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"left in GameScene"})) << "the game stops at once";
    ASSERT_TRUE(TickUntil([&] { return Scene() == c.scene; }, 30));
    EXPECT_TRUE(transport->Functions("startLevel").empty()) << "quitting calls no backend function";
    if (std::string(c.scene) == "MenuScene") {
      auto* menu = engine::FindObjectOfType<MenuSceneRecoveryTransfer>(true);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->RecoveryControllerType(), MenuSceneControllerType::GirlScreen);
      EXPECT_EQ(menu->CollectionGirlArea(), GirlAreaName::HipsArea);
      EXPECT_EQ(menu->EpisodeNumber(), 1);
      engine::Destroy(&menu->gameObject());
    } else {
      auto* girl = engine::FindObjectOfType<GirlSceneRecoveryTransfer>(true);
      ASSERT_NE(girl, nullptr);
      EXPECT_EQ(girl->RecoveryControllerType(), GirlSceneControllerType::Inventory);
      EXPECT_EQ(girl->RecoveryGirlArea(), GirlAreaName::HipsArea);
      EXPECT_EQ(girl->RecoveryTickleItem(), TickleItem::None);
      // Episode 1 of the signature turns into the package name "e1".
      EXPECT_EQ(packages.lastNames.front(), "e1") << "the episode of the signature";
      // Two of the cases end in the girl scene; a leftover object from the first could be found by
      // the last.
      engine::Destroy(&girl->gameObject());
    }
  }
}

}  // namespace
}  // namespace tickle::testing
