// The scene starters: balances and refreshes first, the loading screen over the scene's modules,
// "SceneModulesLoaded" once they are done, and the way out when a module never finishes.

#include "scene_switch/SceneStarters.h"

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "core/signals/CustomSignal.h"
#include "scene_switch/SceneLoading.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

using Ids = CommonDefinitions::CustomSignalIDs;

// One object stands in for all four updaters and writes to the fixture's journal, the same list
// the signal handlers write to, so one comparison covers the order of refreshes and signals
// together. The methods use journal without a null check, so SetUp has to point it at the
// fixture's list before the scene starts.
struct Refreshers : IUserPanelDataUpdater, IEpisodesInfoUpdater, IEpisodeDataUpdater, IItemsDataUpdater {
  Journal* journal = nullptr;
  void UpdateUserData() override { journal->push_back("user panel"); }
  void UpdateEpisodesInfo() override { journal->push_back("episodes info"); }
  void UpdateEpisodeData() override { journal->push_back("episode data"); }
  void UpdateItemsData() override { journal->push_back("items"); }
};

class SceneStartersTest : public SceneSwitchFixture {
 protected:
  void SetUp() override {
    SceneSwitchFixture::SetUp();
    refreshers.journal = &journal;
    extraBindings = [this](engine::Container& c) {
      c.Bind<IUserPanelDataUpdater>().FromInstance(&refreshers).AsSingle();
      c.Bind<IEpisodesInfoUpdater>().FromInstance(&refreshers).AsSingle();
      c.Bind<IEpisodeDataUpdater>().FromInstance(&refreshers).AsSingle();
      c.Bind<IItemsDataUpdater>().FromInstance(&refreshers).AsSingle();
    };
  }
  // Starts the scene and records its signals from its first frame.
  void StartRecording() {
    // Start has to come first, because the signals are resolved from the running container. The
    // subscriptions are made before any Tick, so a signal fired in the first frame is still
    // recorded.
    Start();
    for (auto id : {Ids::CurrenciesBalanceNeedsUpdate, Ids::SceneModulesLoaded})
      subs.push_back(Container().Resolve<CustomSignal>(id)->Subscribe(
          CustomDelegate::Function([this, id](const SignalArgs&) { journal.push_back(std::string(id)); })));
  }
  Refreshers refreshers;
  std::vector<engine::Subscription> subs;
};

TEST_F(SceneStartersTest, AScenesModulesReadyAtTheFirstPollFireSceneModulesLoadedAFrameAfterTheStarter) {
  StartRecording();
  // The starter runs at the container's start, in the first frame.
  Tick();
  // Comparing the whole journal also shows that "SceneModulesLoaded" has not fired yet in this
  // frame, even though the modules are ready.
  EXPECT_EQ(journal, (Journal{"CurrenciesBalanceNeedsUpdate", "user panel", "episodes info", "episode data",
                              "items"}));
  EXPECT_EQ(Screen()->GlobalLock(), 1);
  Tick();
  EXPECT_EQ(journal.back(), "SceneModulesLoaded");
  EXPECT_EQ(Screen()->GlobalLock(), 0);
  EXPECT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }, 70)) << "the screen fades out over 1 s";
}

TEST_F(SceneStartersTest, TheScreenWaitsForEveryModuleAndAModuleThatNeverFinishesLeavesForTheLoginScene) {
  // Set before the start, so that even the first poll finds a module unfinished.
  packages.progress = 0;
  StartRecording();
  const double timeout = SceneModulesWait::TimeoutSeconds();
  // 6 * 31 is 186 s. A shorter limit could give up on the scene while a download was still being
  // retried.
  EXPECT_GT(timeout, 6 * 31.0) << "longer than every attempt of the retry runner timing out";
  // The clock stops 5 s short of the limit, and the 10 s step below ends 5 s past it, so neither
  // check depends on the exact frame in which the wait expires.
  TickSeconds(timeout - 5, 0.25);
  EXPECT_EQ(ActiveScene(), "StartScene");
  EXPECT_NEAR(ScreenAlpha(), 1.f, 1e-3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "SceneModulesLoaded"), 0);
  TickSeconds(10, 0.25);
  EXPECT_EQ(ActiveScene(), "LoginScene");
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, SceneSwitchErrorKeys::ModulesTimeout);
  EXPECT_EQ(Logged("LoadSceneModules timed out after"), 1);
  EXPECT_EQ(Logged("BundlePackagesLoader"), 3) << "the log names the module left: " << Logged("timed out");
}

TEST_F(SceneStartersTest, AModuleThatFinishesLateStillEndsTheWaitAndNoTimeOutFollows) {
  packages.progress = 0;
  StartRecording();
  // 60 s is well inside the limit, which the test above requires to be over 186 s.
  TickSeconds(60, 0.25);
  packages.progress = 1;
  TickFrames(2);
  EXPECT_EQ(journal.back(), "SceneModulesLoaded");
  // A further full timeout brings the total to the limit plus 60 s, so a timer still running from
  // the start would have expired by now and left for the login scene.
  TickSeconds(SceneModulesWait::TimeoutSeconds(), 0.5);
  EXPECT_EQ(ActiveScene(), "StartScene");
}

}  // namespace
}  // namespace tickle::testing
