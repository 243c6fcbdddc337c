// The tutorial starter and the scene informer in a localised scene with the popup window, tutorial
// loaders that record their requests (one of them loads a registered empty tutorial scene) and the
// preference store.

#include "girl_scene/start/TutorialStarter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/storage/PlayerPrefs.h"
#include "games/common/GameVideoPlayer.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "tests/support/ScreenCheck.h"
#include "tests/ui/support/LocalizationRig.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle::testing {
namespace {

using Journal = std::vector<std::string>;

// One object stands in for three interfaces and writes to one list, so a test can compare the
// order of a tutorial request and the stopping of the videos, not just that both happened.
struct Loaders : ITickleGameTutorialLoader, IExploreGameTutorialLoader, ISceneVideoPlayer {
  // Has to be set before the first call, because Load and StopAllStates write through it
  // unchecked; Build points it at the fixture's journal.
  Journal* journal = nullptr;
  // Loads the registered empty scene of the tutorial, as the real loader ends.
  bool loadScene = false;
  // What the popup window showed when the tutorial was asked for (0: nothing).
  PopupManager* popups = nullptr;
  // Stays empty until a load runs with popups set. An empty optional differs from PopupKind::None,
  // so a test expecting None also fails when no load took place.
  std::optional<PopupKind> popupKindAtLoad;
  // Both loader overrides end here. The request is written before the hook runs, so whatever the
  // hook causes lands behind it: {2, 3, 5, true} gives "TickleGameTutorialScene 2 3 5" first and
  // "videos stopped" second. The config's last value is not recorded.
  void Load(const std::string& scene, const StartGameConfig& c, const std::function<void()>& hook) {
    journal->push_back(scene + " " + std::to_string(c.EpisodeNumber) + " " +
                       std::to_string(c.GirlAreaNumber) + " " + std::to_string(c.TickleItemIndex));
    // An empty std::function would throw when called, so a load without a hook skips this step.
    if (hook) hook();
    // Read before the scene change is requested, while the scene that holds the popup manager is
    // still the current one.
    if (popups) popupKindAtLoad = popups->ShownKind();
    if (loadScene) engine::Scenes().LoadScene(scene);
  }
  void LoadTickleGameTutorial(const StartGameConfig& c, std::function<void()> hook) override {
    Load("TickleGameTutorialScene", c, hook);
  }
  void LoadExploreGameTutorial(const StartGameConfig& c, std::function<void()> hook) override {
    Load("ExploreGameTutorialScene", c, hook);
  }
  void StopAllStates() override { journal->push_back("videos stopped"); }
};

class Bindings : public engine::MonoInstaller {
 public:
  Loaders* loaders = nullptr;
  bool withLoaders = true;
  void InstallBindings(engine::Container& c) override {
    if (withLoaders) {
      // Loaders has several base classes, and each base can sit at its own address; the cast hands
      // over the pointer of exactly the interface being bound.
      c.Bind<ITickleGameTutorialLoader>().FromInstance(static_cast<ITickleGameTutorialLoader*>(loaders));
      c.Bind<IExploreGameTutorialLoader>().FromInstance(static_cast<IExploreGameTutorialLoader*>(loaders));
    }
    // Bound even when the tutorial loaders are left out, so that case differs from the normal one
    // by the two loaders alone.
    c.Bind<ISceneVideoPlayer>().FromInstance(static_cast<ISceneVideoPlayer*>(loaders));
    // Both contracts lead to one controller, so a completion reported through the interface is
    // seen by the starter's own queries.
    c.Bind<TutorialStarterController, ITutorialCompleterManager>().To<TutorialStarterController>().AsSingle();
    c.Bind<GirlSceneInformer>().AsSingle();
  }
};

class TutorialStarterTest : public LocalizationRigFixture {
 protected:
  // Each test calls this first: starter, informer and popup are unset until it has run. The two
  // tutorial scenes are registered empty, which gives LoadScene a target without building a real
  // tutorial.
  void Build(bool withLoaders = true, bool withLoadingScreen = false) {
    loaders.journal = &journal;
    engine::Scenes().RegisterScene("TickleGameTutorialScene", [](engine::Scene&) {});
    engine::Scenes().RegisterScene("ExploreGameTutorialScene", [](engine::Scene&) {});
    // Set before the scene is built. The new video tests depend on this number: their keys ending
    // in Episode2 belong to this scene, the one ending in Episode1 does not.
    SceneSignature::SetEpisode(2);
    BuildLocalized("GirlScene", [this, withLoaders, withLoadingScreen](engine::Scene& s) {
      auto canvas = BuildSceneCanvas(s);
      popup = BuildPopupCanvas(s, canvas);
      if (withLoadingScreen) AddLoadingScreen(s, canvas, s.CreateObject("LoadingInstallers"));
      auto& b = s.CreateObject("TestInstallers").AddComponent<Bindings>();
      // InstallBindings reads these fields, so they are filled in while the scene is still being
      // built; otherwise a null pointer would be bound.
      b.loaders = &loaders;
      b.withLoaders = withLoaders;
    });
    Tick();
    starter = Resolve<TutorialStarterController>();
    informer = Resolve<GirlSceneInformer>();
    ASSERT_TRUE(starter && informer && popup.manager);
  }
  // The episode is static state that outlives the fixture, so it is cleared here to keep it from
  // reaching the next test.
  void TearDown() override {
    SceneSignature::Reset();
    LocalizationRigFixture::TearDown();
  }
  // Information and dialog have separate text objects, so the kind on show decides which one is
  // read. With neither on show the result is empty, and a search for a phrase in it fails.
  std::string ShownMessage() const {
    switch (popup.manager->ShownKind()) {
      case PopupKind::Info:
        return popup.manager->popupInfoMessageText->text();
      case PopupKind::Dialog:
        return popup.manager->popupDialogMessageText->text();
      default:
        return "";
    }
  }

  Journal journal;
  Loaders loaders;
  PopupObjects popup;
  TutorialStarterController* starter = nullptr;
  GirlSceneInformer* informer = nullptr;
};

TEST_F(TutorialStarterTest, TheTickleTutorialLoadsAtOnceForTheItemAndTheHookStopsTheVideos) {
  Build();
  loaders.loadScene = true;
  loaders.popups = popup.manager;
  EXPECT_FALSE(starter->IsTickleTutorialCompleted());
  starter->ShowTickleTutorialStarter({2, 3, 5, true});
  EXPECT_EQ(loaders.popupKindAtLoad, PopupKind::None) << "no popup before the tickle tutorial";
  EXPECT_EQ(journal, (Journal{"TickleGameTutorialScene 2 3 5", "videos stopped"}));
  // The load was only requested so far; a few frames let the switch take place before the active
  // scene is checked.
  TickFrames(3);
  EXPECT_EQ(ActiveScene().name(), "TickleGameTutorialScene");
}

TEST_F(TutorialStarterTest, CompletionsAreRecordedByKeyEachForItsOwnTutorial) {
  Build();
  static_cast<ITutorialCompleterManager*>(starter)->TickleTutorialComplete();
  EXPECT_TRUE(starter->IsTickleTutorialCompleted());
  EXPECT_FALSE(starter->IsExploreTutorialCompleted());
  // Read straight from the store to pin the key itself: under another name, completions already
  // saved would no longer be found.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TickleTutorial"), 1);
  static_cast<ITutorialCompleterManager*>(starter)->ExploreTutorialComplete();
  EXPECT_TRUE(starter->IsExploreTutorialCompleted());
}

TEST_F(TutorialStarterTest, TheExploreTutorialAsksFirstAndCancellingTheReplayRecordsItDone) {
  Build();
  // Necessary: an information whose OK starts it.
  starter->ShowExploreTutorialStarter({2, 1, 0, true});
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::Info);
  EXPECT_NE(ShownMessage().find("learn how to explore"), std::string::npos) << ShownMessage();
  // The popup alone must not load anything; the request may only follow the OK.
  EXPECT_TRUE(journal.empty());
  popup.manager->PopupInfoOkButtonHandler();
  EXPECT_EQ(journal, (Journal{"ExploreGameTutorialScene 2 1 0", "videos stopped"}));
  // A replay: a dialog; OK starts it, cancel records the explore tutorial only.
  journal.clear();
  // The last value selects the popup: true brought the information above, false brings the dialog
  // with a cancel button.
  starter->ShowExploreTutorialStarter({2, 4, 7, false});
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::Dialog);
  popup.manager->PopupDialogOkButtonHandler();
  EXPECT_EQ(journal.front(), "ExploreGameTutorialScene 2 4 7");
  journal.clear();
  starter->ShowExploreTutorialStarter({2, 4, 7, false});
  popup.manager->PopupDialogCancelButtonHandler();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(starter->IsExploreTutorialCompleted());
  EXPECT_FALSE(starter->IsTickleTutorialCompleted());
}

TEST_F(TutorialStarterTest, WithoutLoadersNothingStartsAndEachStarterSaysWhy) {
  Build(false);
  starter->ShowTickleTutorialStarter({2, 1, 0, true});
  starter->ShowExploreTutorialStarter({2, 1, 0, true});
  EXPECT_TRUE(journal.empty());
  // The explore starter has to give up before it asks, or the player would confirm a tutorial that
  // cannot start.
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::None);
  EXPECT_EQ(Logged("ShowTickleTutorialStarter failed, cuz 'tickleTutorialLoadingManager' is null!"), 1);
  EXPECT_EQ(Logged("ShowExploreTutorialStarter failed, cuz 'exploreTutorialLoadingManager' is null!"), 1);
}

TEST_F(TutorialStarterTest, ANewVideoOfThisEpisodeIsToldOnceAndTheCollectionOfferedOncePerInstallation) {
  Build();
  engine::PlayerPrefs::SetInt("NewTickleVideoAvailableTemplateForEpisode1", 1);  // another episode
  informer->NewTickleVideoInfo();
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::None);

  engine::PlayerPrefs::SetInt("NewTickleVideoAvailableTemplateForEpisode2", 1);
  informer->NewTickleVideoInfo();
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::Info);
  EXPECT_NE(ShownMessage().find("new video"), std::string::npos) << ShownMessage();
  // Telling the notice uses up its key, which is why the repeated call below finds nothing to
  // tell.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("NewTickleVideoAvailableTemplateForEpisode2"));
  informer->NewTickleVideoInfo();  // the same arrival again: nothing more
  // Closing the notice leads to the collection offer. Had the repeated call queued a second
  // notice, Info would show here instead of Dialog.
  popup.manager->PopupInfoOkButtonHandler();
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::Dialog);
  EXPECT_NE(ShownMessage().find("collection"), std::string::npos) << ShownMessage();
  // The offer is marked as made while the dialog is still open, so a cancel counts as well and it
  // does not come back.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("GoToCollectionDialog"));
  popup.manager->PopupDialogCancelButtonHandler();  // cancel does nothing
  EXPECT_TRUE(engine::FindObjectsOfType<MenuSceneRecoveryTransfer>(true).empty());

  // The next new video: the notice again, but no second offer.
  engine::PlayerPrefs::SetInt("NewTickleVideoAvailableTemplateForEpisode2", 1);
  informer->NewTickleVideoInfo();
  popup.manager->PopupInfoOkButtonHandler();
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::None);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("NewTickleVideoAvailableTemplateForEpisode1"))
      << "another episode's notice waits for its own scene";
}

// The notice is put up once the loading screen has gone entirely: put up under it, its bar
// would show through the popup.
TEST_F(TutorialStarterTest, TheNewVideoNoticeWaitsUntilTheLoadingScreenHasGone) {
  Build(true, true);
  auto* loading = Resolve<LoadingScreenController>();
  ASSERT_NE(loading, nullptr);
  ShowLoadingProgressConfig request;
  request.Caller = "Test";
  request.isAutoHide = true;
  request.FadeOutTime = 0.5f;
  float progress = 0.5f;
  // The observer reads the local progress by reference, and the watcher is given a bare pointer;
  // both locals therefore have to live until the loading is over.
  auto module = std::make_shared<LoadingObserver>([&] { return progress; });
  request.Watcher = std::make_shared<LoadingModulesWatcher>();
  request.Watcher->RegisterModule(module.get());
  loading->ShowLoadingProgress(std::move(request));
  TickFrames(5);
  engine::PlayerPrefs::SetInt("NewTickleVideoAvailableTemplateForEpisode2", 1);
  informer->NewTickleVideoInfo();
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::None) << "not under the loading screen";
  progress = 1;
  // Ten frames at 60 a second are about 0.17 s, well inside the 0.5 s fade, so the screen is still
  // partly visible here.
  TickFrames(10);
  EXPECT_EQ(popup.manager->ShownKind(), PopupKind::None) << "not while it fades out";
  // Waits for the popup rather than a fixed frame, but for 120 frames at most, so a notice that
  // never comes ends in the failed assertion below and not in an endless loop.
  for (int i = 0; i < 120 && popup.manager->ShownKind() == PopupKind::None; ++i) Tick();
  ASSERT_EQ(popup.manager->ShownKind(), PopupKind::Info);
  TickFrames(static_cast<int>(PopupManager::EntranceSeconds * 60) + 2);  // the popup comes in
  // As the player sees it: the notice, and nothing of the loading screen over it.
  engine::testing::ScreenCheck screen;
  screen.Render();
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  screen.ExpectTexts({"A new video has been unlocked!"});
  // rfind with position 0 matches only at the start of the path, so this picks out graphics
  // beneath the loading canvas.
  for (const auto& g : screen.record().graphics)
    EXPECT_FALSE(g.drawn && g.path.rfind("LoadingScreenCanvas/", 0) == 0) << g.path;
}

}  // namespace
}  // namespace tickle::testing
