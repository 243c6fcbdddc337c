// The scene-switch pipeline against doubles of the gate, the configuration, the package lists and
// the bundle manager: the order of its steps, each way it fails, and the loaders' packages,
// signatures and targets.

#include "scene_switch/SceneLoading.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "delivery/transfers/Transfers.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Settings.h"
#include "engine/tween/Tween.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tickle::testing {
namespace {

// Tests start a switch through a loading manager, tick until a scene arrives, and then compare the
// journal, in which the doubles and hooks note their steps in order.
class SceneLoadingTest : public SceneSwitchFixture {
 protected:
  bool Arrived(const std::string& scene) {
    return TickUntil([&] { return ActiveScene() == scene; });
  }
};

// Starts from a signature and a running tween that the switch must change, then checks the state
// twice: right after the request, when nothing may have happened, and after arrival.
TEST_F(SceneLoadingTest, TheMenuSwitchCoversTheSceneThenCleansPassesTheGateRunsTheHookAndLoads) {
  Start();
  ASSERT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; })) << "the arrival's screen fades out";
  SceneSignature::SetEpisode(2);
  SceneSignature::SetGameMode(GameMode::Tickle);
  // Cleaning kills every tween of the scene.
  float tweened = 0;
  // The duration of 100 is far longer than the switch should take, so the tween can only be found
  // inactive because it was killed, not because it ended.
  auto tween = engine::Tweens().To<float>([&] { return tweened; }, [&](float v) { tweened = v; }, 1.f, 100.f);
  tween.Play();

  Get<MenuSceneLoadingManager>()->LoadMenu([&] { journal.push_back("hook"); });
  EXPECT_TRUE(journal.empty()) << "nothing happens before the screen is fully visible";
  EXPECT_TRUE(tween.IsActive());
  ASSERT_TRUE(Arrived("MenuScene"));
  EXPECT_FALSE(tween.IsActive());
  // The gate entry includes the screen's alpha at the time of the call, so this one comparison
  // proves both the order of the steps and that the scene was covered by then.
  EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "hook", "load MenuScene"}));
  // The episode was set to 2 above, so E0 shows a real reset and not a value that was there from
  // the start.
  EXPECT_EQ(SceneSignature::ToString(), "E0Z0I-1");
  EXPECT_EQ(SceneSignature::GameMode(), GameMode::Tickle) << "the game mode is kept";
  EXPECT_EQ(Logged("Log|MenuSceneLoadingManager: LoadMenu was started!"), 1);
}

// Each row breaks one step. The expected journal ends at the last step reached, so it grows from
// the gate alone to the bundle step as the failure moves later.
TEST_F(SceneLoadingTest, EveryFailureOfTheGirlSwitchEndsInTheLoginSceneWithItsOwnKey) {
  struct Case {
    const char* name;
    // The row receives the test object because the doubles it has to alter are members of the
    // fixture.
    std::function<void(SceneLoadingTest&)> arrange;
    int episode;
    std::string key;
    Journal steps;  // before the login scene's load
  };
  // The result carries its own error key, and the last row expects that key to reach the login
  // scene unchanged.
  AssetBundlePackageLoaderResult noSpace;
  noSpace.ErrorCode = AssetBundleLoaderErrorCode::NotEnoughDiskSpace;
  noSpace.ErrorKey = "NotEnoughSpaceOnDisk";
  const Case cases[] = {
      {"gate refuses",
       [](SceneLoadingTest& t) { t.gate.answer = GateDouble::Answer::Refuse; },
       1,
       "technicalWorks",
       {"gate (screen alpha 100%)"}},
      {"gate call fails",
       [](SceneLoadingTest& t) { t.gate.answer = GateDouble::Answer::Fail; },
       1,
       "ServerResultErrorKey",
       {"gate (screen alpha 100%)"}},
      {"configuration given up",
       [](SceneLoadingTest& t) { t.config.failKey = "ServerError"; },
       1,
       "ServerError",
       {"gate (screen alpha 100%)", "hook", "configuration"}},
      {"episode 0",
       [](SceneLoadingTest&) {},
       0,
       SceneSwitchErrorKeys::WrongEpisode,
       {"gate (screen alpha 100%)", "hook", "configuration"}},
      {"no idle video",
       [](SceneLoadingTest& t) { t.distributors.idle = -1; },
       1,
       SceneSwitchErrorKeys::NoIdleVideo,
       {"gate (screen alpha 100%)", "hook", "configuration"}},
      {"a package list missing",
       [](SceneLoadingTest& t) { t.packages.failKey = BundlePackagesErrorKeys::PackageListMissing; },
       1,
       BundlePackagesErrorKeys::PackageListMissing,
       {"gate (screen alpha 100%)", "hook", "configuration", "packages e1 e1_idle_2"}},
      {"the packages header not confirmed",
       [](SceneLoadingTest& t) { t.packages.failKey = BundlePackagesErrorKeys::PackagesHeaderNotConfirmed; },
       1,
       BundlePackagesErrorKeys::PackagesHeaderNotConfirmed,
       {"gate (screen alpha 100%)", "hook", "configuration", "packages e1 e1_idle_2"}},
      {"the package cannot be had",
       [noSpace](SceneLoadingTest& t) { t.bundles.failure = noSpace; },
       1,
       "NotEnoughSpaceOnDisk",
       {"gate (screen alpha 100%)", "hook", "configuration", "packages e1 e1_idle_2", "bundles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one fixture, so each double goes back to its default before the row breaks
    // one of them. The default distributors lead to e1_idle_2, the name the later rows expect.
    gate.answer = GateDouble::Answer::Allow;
    config.failKey.reset();
    packages.failKey.reset();
    bundles.failure.reset();
    distributors = {};
    LoginErrorMessage::LocalizedErrorMessage.clear();
    c.arrange(*this);
    Start();
    TickFrames(2);
    // Episode 3 is used by no row, so finding it afterwards proves that the failed switch wrote
    // neither its own episode, 0 or 1, nor a reset value.
    SceneSignature::SetEpisode(3);
    Get<GirlSceneLoadingManager>()->LoadGirlScene(c.episode, [&] { journal.push_back("hook"); });
    ASSERT_TRUE(Arrived("LoginScene"));
    // The whole journal is compared, so a step that ran after the failure would show up as an
    // extra entry before the login load.
    Journal expected = c.steps;
    expected.push_back("load LoginScene");
    EXPECT_EQ(journal, expected);
    // No localisation service in these scenes: the key itself is the stored text.
    EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, c.key);
    EXPECT_EQ(SceneSignature::EpisodeNumber(), 3) << "a failed switch leaves the signature";
    EXPECT_TRUE(engine::FindObjectsOfType<VideoClipNamesTransfer>(true).empty()) << "no carrier was made";
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "GirlScene"), 0);
  }
}

// The girl switch against a content server that never gives the configuration (here: nothing
// listens): the loading screen does not stay up for ever; once the download's bound is over, the
// switch ends in the login scene with the configuration's own message.
TEST_F(SceneLoadingTest, AConfigurationThatNeverComesEndsTheSwitchInTheLoginSceneAfterTheBound) {
  // Nothing listens on this port, so the real resolver's download attempts cannot succeed and only
  // its time limit can end the wait.
  engine::Settings::Get().Set(
      "contentServer.baseUrl",
      "http://127.0.0.1:" + std::to_string(engine::testing::LoopbackServer::UnusedPort()));
  // The bound is set before Start() and is the 2 in both the elapsed-time check and the expected
  // log line below.
  realConfigurationGiveUp = 2;
  Start();
  TickFrames(2);
  Get<GirlSceneLoadingManager>()->LoadGirlScene(1, [&] { journal.push_back("hook"); });
  // Two entries mean that the gate and the hook are done, so the wait for the configuration is
  // measured from here, without the fade-in.
  ASSERT_TRUE(TickUntil([&] { return journal.size() >= 2; }));
  const auto asked = engine::Engine::Get().Time().unscaledTime;
  ASSERT_TRUE(TickUntil([&] { return ActiveScene() == "LoginScene"; }, 60 * 5));
  // The small tolerance absorbs rounding in the accumulated frame times.
  EXPECT_GE(engine::Engine::Get().Time().unscaledTime - asked, 2.0 - 1e-6);
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, ConfigurationErrorKeys::DownloadFailed);
  // There is no configuration entry because the real resolver is used here, and only the double
  // writes one.
  EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "hook", "load LoginScene"}));
  EXPECT_EQ(Logged("LoadConfigurationFileFromServer gave up after 2 seconds without a document!"), 1);
  // The settings are shared by the whole process, so the unreachable address must not remain for
  // later tests.
  engine::Settings::Reset();
}

// The first two packages are the episode and its idle loop. Progress adds a third: checkpoint 1
// gives e3_checkpoint_1, and a finished episode gives e3_win even though its checkpoint is 0.
// Without distributors there is no third package and the idle loop is number 1.
TEST_F(SceneLoadingTest, TheGirlSwitchPicksItsPackagesFromTheEpisodesProgressAndSetsTheSignature) {
  struct Case {
    const char* name;
    bool withDistributors;
    int checkpoint;
    bool end;
    std::vector<std::string> packages;
  };
  const Case cases[] = {
      {"at 60 %", true, 1, false, {"e3", "e3_idle_2", "e3_checkpoint_1"}},
      {"at 85 %", true, 2, false, {"e3", "e3_idle_2", "e3_checkpoint_2"}},
      {"finished", true, 0, true, {"e3", "e3_idle_2", "e3_win"}},
      {"a scene without distributors: a fresh player's idle loop", false, 0, false, {"e3", "e3_idle_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's state is set before Start(), which brings up the scene the switch leaves from.
    withDistributors = c.withDistributors;
    distributors.checkpoint = c.checkpoint;
    distributors.end = c.end;
    Start();
    TickFrames(2);
    // Area and item get values other than those expected at the end, so E3Z0I-1 shows that the
    // switch resets them and does not merely set the episode.
    SceneSignature::SetArea(2);
    SceneSignature::SetItem(5);
    Get<GirlSceneLoadingManager>()->LoadGirlScene(3, nullptr);
    ASSERT_TRUE(Arrived("GirlScene"));
    EXPECT_EQ(packages.lastNames, c.packages);
    EXPECT_EQ(packages.lastEpisode, 3);
    EXPECT_EQ(bundles.lastPackage.size(), c.packages.size()) << "the merged list goes to the bundle manager";
    EXPECT_EQ(SceneSignature::ToString(), "E3Z0I-1");
    EXPECT_EQ(engine::FindObjectsOfType<VideoClipNamesTransfer>(true).size(), 1u) << "the clip names travel";
    // Only the ends of the journal are checked, since the package names in between have been
    // compared exactly above.
    EXPECT_EQ(journal.front(), "gate (screen alpha 100%)");
    EXPECT_EQ(journal.back(), "load GirlScene");
    EXPECT_EQ(Logged("Log|AbstractSceneLoadingManager: UpdateConfig was starting..."), 1);
    // The log is cleared for the next row, because the count of exactly 1 above would otherwise
    // include this row's line.
    CustomLogger::Reset();
  }
}

// Holds the configuration reply back so that the screen can be examined in the middle of a switch,
// then releases it and checks the warning for 0 and for 2 missing bundles.
TEST_F(SceneLoadingTest, TheGirlSwitchFollowsTheBundleManagerAndWarnsOnlyWhenSomethingIsDownloaded) {
  for (int missing : {0, 2}) {
    SCOPED_TRACE(missing);
    bundles.missing = missing;
    // The double counts across rows, so its counter has to start from zero here for the check for
    // one reset to hold.
    bundles.resets = 0;
    Start();
    TickFrames(2);
    // This stands for progress left over from earlier work, which the new switch must not show.
    bundles.progress = 0.4f;
    // While hold is set the double keeps its reply in config.held, and the test decides when to
    // deliver it.
    config.hold = true;
    Get<GirlSceneLoadingManager>()->LoadGirlScene(1, nullptr);
    // No frame has been ticked since the request, so the reset has to happen inside LoadGirlScene
    // itself.
    EXPECT_EQ(bundles.resets, 1) << "the bar starts again at 0";
    // The configuration keeps the switch waiting behind the screen.
    TickFrames(120);
    EXPECT_EQ(ActiveScene(), "StartScene");
    EXPECT_EQ(ScreenAlpha(), 1.f);
    // A scene may have several texts, so the first one found is only a starting value and the loop
    // picks the one named WarningText.
    auto* warning = engine::FindObjectOfType<engine::Text>(true);
    for (auto* t : engine::FindObjectsOfType<engine::Text>(true))
      if (t->gameObject().name() == "WarningText") warning = t;
    // The switch is still waiting for the configuration and has not reached the bundles, so even
    // the row with 2 missing shows no warning yet.
    EXPECT_FALSE(warning->enabled());
    config.hold = false;
    // Delivering the reply continues the switch inside this call. The warning is therefore checked
    // straight away, without a tick: off for 0 missing, on for 2.
    config.held();
    EXPECT_EQ(warning->enabled(), missing > 0);
    ASSERT_TRUE(Arrived("GirlScene"));
  }
}

// The hook runs after the gate and before the configuration, so a hook that throws leaves just the
// gate and the login load in the journal. The exception's text goes to the log, while the login
// scene gets a fixed key.
TEST_F(SceneLoadingTest, AHookThatFailsLeavesForTheLoginSceneBeforeAnythingIsLoaded) {
  Start();
  TickFrames(2);
  Get<GirlSceneLoadingManager>()->LoadGirlScene(1,
                                                [] { throw std::runtime_error("the video would not stop"); });
  ASSERT_TRUE(Arrived("LoginScene"));
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, SceneSwitchErrorKeys::HookFailed);
  EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "load LoginScene"}));
  EXPECT_EQ(Logged("OnLoadingScreenShow failed: the video would not stop"), 1);
}

TEST_F(SceneLoadingTest, ASecondSwitchBeforeTheFadeInEndsReplacesTheFirstWithAWarningNamingBoth) {
  Start();
  // The second switch has to come during a fade-in, so the arrival's own screen must be gone
  // first.
  ASSERT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }));
  Get<GirlSceneLoadingManager>()->LoadGirlScene(1, [&] { journal.push_back("girl hook"); });
  // Ten frames leave the fade-in unfinished, so the first switch's action is still pending when
  // the second request replaces it.
  TickFrames(10);
  Get<MenuSceneLoadingManager>()->LoadMenu([&] { journal.push_back("menu hook"); });
  ASSERT_TRUE(Arrived("MenuScene"));
  // The single gate entry shows that the first switch was dropped entirely: had its action run,
  // there would be a second gate call or a girl hook.
  EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "menu hook", "load MenuScene"}));
  EXPECT_EQ(
      Logged(
          "Warn|LoadingScreenController: ShowLoadingProgress by MenuSceneLoadingManager::LoadMenu replaces "
          "the visibility action of GirlSceneLoadingManager::LoadGirlsEpisode, which will not run!"),
      1);
}

TEST_F(SceneLoadingTest, TheWayBackToTheLoginSceneKeepsTheLatestUnreadTextAndUnloadsTheBundles) {
  Start();
  auto* login = Get<LoginSceneLoadingManager>();
  // No frame passes between the two requests, so the second arrives while the first load is still
  // under way. It replaces the text but must not add another load.
  login->LoadLoginScene(LocalizedMessage("first"));
  login->LoadLoginScene(LocalizedMessage("second"));
  ASSERT_TRUE(Arrived("LoginScene"));
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, "second");
  // These extra frames give a wrongly queued second load time to appear in the journal.
  TickFrames(10);
  EXPECT_EQ(journal, (Journal{"load LoginScene"})) << "one way back, one login scene";
  // The manager is fetched again because the pointer above came from the scene that has since been
  // left.
  Get<LoginSceneLoadingManager>()->LoadLoginScene();
  // The login scene is already active, so waiting for its name would succeed at once. The number
  // of loads shows when the second one has happened.
  ASSERT_TRUE(TickUntil([&] { return loads.size() >= 2; }));
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, "second") << "no message keeps the unread one";
  EXPECT_TRUE(engine::Assets().OpenBundles().empty());
}

// Several failures in the same frames (three of the menu's services) leave for the login scene
// once: the scene that takes the message is the one that stays, whatever asked for it; a load
// that another request replaced never activates.
TEST_F(SceneLoadingTest, FailuresInTheSameFramesLoadOneLoginSceneThatKeepsTheMessage) {
  struct Case {
    const char* name;
    int framesBetween;  // between the failures
  } cases[] = {{"in one frame", 0}, {"a frame apart", 1}, {"two frames apart", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    TickFrames(2);
    // The text is static, so whatever the previous row left has to go before this row's failures
    // write theirs.
    LoginErrorMessage::LocalizedErrorMessage.clear();
    auto* login = Get<LoginSceneLoadingManager>();
    std::string taken;
    // The login scene takes the message when its scene has loaded, as the login flow does.
    auto take = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene& scene) {
      if (scene.name() != "LoginScene") return;
      // Taking the text also empties it. A second login scene would therefore read an empty string
      // and overwrite taken, which the check for a non-empty text below would catch.
      taken = std::exchange(LoginErrorMessage::LocalizedErrorMessage, "");
    });
    for (const char* key : {"UpdateEpisodesInfoError", "ItemsUpdateError", "GetEnergyInfoError"}) {
      if (ActiveScene() == "LoginScene") break;  // the failing scene is gone, and its services
      login->LoadLoginScene(LocalizedMessage(key));
      // With 0 frames between them all three failures come before any load can progress; with 1 or
      // 2 the later ones can meet a load already in progress.
      TickFrames(c.framesBetween);
    }
    // Further frames let a late or duplicate load finish before the loads are counted.
    TickFrames(20);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "LoginScene"), 1) << "one failure, one login scene";
    EXPECT_FALSE(taken.empty()) << "the login scene that stays has the message";
    EXPECT_TRUE(LoginErrorMessage::LocalizedErrorMessage.empty());
  }
}

// A request without a visibility action of its own (an arriving module wait, a quality test)
// leaves a switch's pending action in place: the switch goes on, and its screen is not held.
TEST_F(SceneLoadingTest, ARequestWithoutAVisibilityActionLeavesAPendingSwitchItsStep) {
  Start();
  ASSERT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }));
  Get<MenuSceneLoadingManager>()->LoadMenu([&] { journal.push_back("menu hook"); });
  // As in the replacement test, ten frames keep the menu switch's action pending when the next
  // request arrives.
  TickFrames(10);
  // This request has a caller, an empty watcher and automatic hiding, but no visibility action,
  // which is the one difference that matters here.
  ShowLoadingProgressConfig plain;
  plain.Caller = "PlainRequest";
  plain.Watcher = std::make_shared<LoadingModulesWatcher>();
  plain.isAutoHide = true;
  Screen()->ShowLoadingProgress(std::move(plain));
  ASSERT_TRUE(Arrived("MenuScene"));
  // The menu's hook and load still happen, so the pending action survived the plain request.
  EXPECT_EQ(journal, (Journal{"gate (screen alpha 100%)", "menu hook", "load MenuScene"}));
  // Nothing was replaced, so the warning that the two-switch test expects once must not appear
  // here.
  EXPECT_EQ(Logged("replaces the visibility action"), 0);
}

}  // namespace
}  // namespace tickle::testing
