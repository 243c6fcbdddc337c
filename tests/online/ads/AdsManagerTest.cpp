/*
 * Drives AdsManager against an AdService whose ads have no length, and checks that a show request
 * ends with a single outcome and that the reward callback runs only for a reward that belongs to
 * that show. The fixture publishes the service through ServiceClients before a test builds its
 * scene. StartScene then fills a container and takes the manager from it, and TickUntil advances
 * the frames and closes whatever ad is up. Tests script an outcome before the show, or fire the
 * service's events by hand where their order matters, then compare the recorded callbacks with the
 * calls the service received.
 */
#include "online/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/ads/AdsInitializeService.h"
#include "online/services/ServiceClients.h"
#include "services/ads/AdService.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using services::ads::AdInfo;
using services::ads::AdService;
using services::ads::LoadOutcome;
using services::ads::ShowOutcome;

// What one show request reported.
struct ShowRecord {
  int rewards = 0;
  // Kept as a list so that a second ending of the same show appears as an extra element instead of
  // overwriting the first.
  std::vector<AdShowResult> endings;
  // Both callbacks capture this, so a record must stay in place for as long as a show may still
  // report to it.
  AdsManager::Callback OnReward() {
    return [this] { ++rewards; };
  }
  AdsManager::ShowEnded OnEnded() {
    return [this](AdShowResult r) { endings.push_back(r); };
  }
};

class AdsManagerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    ServiceClients::Reset();
    // Ads of no length: the viewer below closes each as soon as its close button shows.
    services::ads::AdsConfig config;
    config.showSeconds = 0;
    service = std::make_shared<AdService>(config);
    ServiceClients::SetAds(service);
  }
  void TearDown() override {
    // The scene goes first, because its handlers leave the service's events when it is destroyed
    // and the service must still exist then.
    container.reset();
    ServiceClients::Reset();
    service.reset();
    LoggerFixture::TearDown();
  }

  // The scene's ads, and the service started as the login flow does.
  void StartScene(bool startService = true) {
    container = std::make_unique<engine::Container>();
    AdsControllersInstaller::Install(*container);
    container->Start();
    container->InitializeAll();
    // A plain pointer into the container: after container.reset() it must not be used.
    manager = container->Resolve<AdsManager>();
    if (startService) {
      AdsInitializeService init;
      // A failed ASSERT returns from this helper only; the calling test goes on.
      ASSERT_TRUE(init.Initialize());
      ASSERT_TRUE(TickUntil([&] { return manager->GetIsSomeAdReady(); }));
    }
  }
  // Ticks until `done`; an ad on the screen is closed by its viewer once it may be.
  bool TickUntil(const std::function<bool()>& done, int frames = 600) {
    // The condition is tested before each tick, so one that already holds costs no frames. A frame
    // is 0.1 s: 95 frames make 9.5 s, the default 600 make a minute. The condition runs once more
    // on return, so one with side effects must bear being repeated.
    for (int i = 0; i < frames && !done(); ++i) {
      Tick(0.1);
      if (service && service->IsShowingAd()) service->CloseShownAd();
    }
    return done();
  }
  // rfind with position 0 matches only at the start of a call. A bare name counts every placement,
  // while a prefix with arguments narrows the count to one.
  int CallsStartingWith(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : service->Calls())
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Events fired by hand must carry the unit the manager shows, since a reward for another unit is
  // ignored.
  std::string RewardedUnit() const { return "rewarded"; }

  std::shared_ptr<AdService> service;
  std::unique_ptr<engine::Container> container;
  AdsManager* manager = nullptr;
};

// Four kinds of show times four outcomes give sixteen shows in one scene, so state left over from
// one case would disturb the next.
TEST_F(AdsManagerTest, EveryShowEndsInExactlyOneOutcomeAndOnlyAnEarnedRewardRunsTheCallback) {
  using Show = std::function<void(AdsManager&, AdsManager::Callback, AdsManager::ShowEnded)>;
  struct Operation {
    Show show;
    std::string placement;
  };
  const Operation operations[] = {
      {[](AdsManager& m, auto r, auto e) { m.ShowAdWithoutReward(std::move(r), std::move(e)); }, ""},
      {[](AdsManager& m, auto r, auto e) { m.ShowAdWithCoinsBoost(std::move(r), std::move(e)); },
       "coinsBoost"},
      {[](AdsManager& m, auto r, auto e) { m.ShowAdWithCrystalsReward(std::move(r), std::move(e)); },
       "rewardCrystals3"},
      {[](AdsManager& m, auto r, auto e) { m.ShowAdWithEnergyReward(std::move(r), std::move(e)); },
       "rewardEnergy1"}};
  struct Case {
    ShowOutcome outcome;
    AdShowResult expected;
    int rewards;
  };
  const Case cases[] = {{ShowOutcome::Reward, AdShowResult::Rewarded, 1},
                        {ShowOutcome::ClosedWithoutReward, AdShowResult::NotRewarded, 0},
                        {ShowOutcome::FailedToShow, AdShowResult::FailedToDisplay, 0},
                        // The reward comes after the ad was hidden: it belongs to no show.
                        {ShowOutcome::LateReward, AdShowResult::NotRewarded, 0}};
  StartScene();
  for (const Operation& op : operations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(op.placement + " / " + std::string(ToString(c.expected)));
      // The show before this one used up its ad, so wait for an ad again before asking for the
      // next.
      ASSERT_TRUE(TickUntil([&] { return manager->GetIsSomeAdReady(); }));
      service->ScriptShow(op.placement, c.outcome);
      ShowRecord record;
      op.show(*manager, record.OnReward(), record.OnEnded());
      // True as soon as the request is accepted, before any frame has put the ad on screen.
      EXPECT_TRUE(manager->IsAdShowed());
      EXPECT_TRUE(TickUntil([&] { return !record.endings.empty(); }));
      TickUntil([] { return false; }, 10);  // late events have arrived
      EXPECT_EQ(record.endings, std::vector<AdShowResult>{c.expected});
      EXPECT_EQ(record.rewards, c.rewards);
      EXPECT_FALSE(manager->IsAdShowed());
      EXPECT_EQ(service->Calls().back().find("ShowRewardedAd"), std::string::npos)
          << "a new load follows the show";
    }
  }
  // No placement is passed as none; named placements are passed as they are.
  EXPECT_EQ(CallsStartingWith("ShowRewardedAd(rewarded, )"), 4);
  // Four is one call per outcome: a show that failed or earned nothing is not sent again.
  EXPECT_EQ(CallsStartingWith("ShowRewardedAd(rewarded, coinsBoost)"), 4);
}

// The service accepts the show but never reports on it, so only the manager's own time limit can
// end it. The test places that limit between 9.5 s (95 frames) and 10.5 s (10 more).
TEST_F(AdsManagerTest, AShowTheServiceNeverDisplaysEndsAfterTheDisplayTimeout) {
  StartScene();
  service->ScriptShow("coinsBoost", ShowOutcome::NoAnswer);
  ShowRecord record;
  manager->ShowAdWithCoinsBoost(record.OnReward(), record.OnEnded());
  TickUntil([] { return false; }, 95);  // 9.5 s: still waiting
  EXPECT_TRUE(record.endings.empty());
  EXPECT_TRUE(manager->IsAdShowed());
  ASSERT_TRUE(TickUntil([&] { return !record.endings.empty(); }, 10));
  EXPECT_EQ(record.endings, std::vector<AdShowResult>{AdShowResult::FailedToDisplay});
  EXPECT_EQ(record.rewards, 0);
  EXPECT_FALSE(manager->IsAdShowed());

  // The interstitial is answered the same way.
  ASSERT_TRUE(TickUntil([&] { return manager->GetIsSomeAdReady(); }));
  service->ScriptShow("", ShowOutcome::NoAnswer);
  int ends = 0;
  manager->ShowInterstitial([&] { ++ends; });
  TickUntil([] { return false; }, 95);
  EXPECT_EQ(ends, 0);
  // Runs on to 11.5 s instead of stopping at the first end, so a repeated callback would make the
  // count 2.
  TickUntil([] { return false; }, 20);
  EXPECT_EQ(ends, 1);
}

TEST_F(AdsManagerTest, ASecondRequestWhileShowingIsRefusedAtOnceAndTheNextAfterTheEndIsAccepted) {
  StartScene();
  ShowRecord first, second;
  // Nothing is scripted here, so the service gives its default outcome, a view that earns the
  // reward.
  manager->ShowAdWithCoinsBoost(first.OnReward(), first.OnEnded());
  manager->ShowAdWithEnergyReward(second.OnReward(), second.OnEnded());
  // No frame has passed: the refusal is reported inside the call itself.
  EXPECT_EQ(second.endings, std::vector<AdShowResult>{AdShowResult::Refused});
  EXPECT_EQ(Logged("ShowAdWithEnergyReward failed, cuz Ad is already showing!"), 1);
  // The second request was turned down before it reached the service.
  EXPECT_EQ(CallsStartingWith("ShowRewardedAd"), 1);

  ASSERT_TRUE(TickUntil([&] { return !first.endings.empty(); }));
  EXPECT_EQ(first.rewards, 1);
  EXPECT_EQ(second.rewards, 0);

  ASSERT_TRUE(TickUntil([&] { return manager->GetIsSomeAdReady(); }));
  ShowRecord third;
  manager->ShowAdWithoutReward(nullptr, third.OnEnded());  // no reward callback at all is fine
  ASSERT_TRUE(TickUntil([&] { return !third.endings.empty(); }));
  // The outcome is Rewarded even with no reward callback to run.
  EXPECT_EQ(third.endings, std::vector<AdShowResult>{AdShowResult::Rewarded});
}

// No frame is ticked once the scene is up, so the shows move on only through the events fired
// here.
TEST_F(AdsManagerTest, ARewardCountsOnlyForTheDisplayedShowOfItsPlacement) {
  StartScene();
  const std::string unit = RewardedUnit();
  const services::ads::Reward reward;
  ShowRecord first;
  manager->ShowAdWithCoinsBoost(first.OnReward(), first.OnEnded());
  // Events are fired by hand from here on, in the orders a real network may produce.
  service->OnRewardedAdDisplayed.Fire(unit, AdInfo{unit, "coinsBoost"});
  service->OnRewardedAdHidden.Fire(unit, AdInfo{unit, "coinsBoost"});
  ASSERT_EQ(first.endings, std::vector<AdShowResult>{AdShowResult::NotRewarded});

  ShowRecord second;
  // The same placement as the first show on purpose: the late reward matches by unit and
  // placement, and only the missing display event tells that it is not this show's.
  manager->ShowAdWithCoinsBoost(second.OnReward(), second.OnEnded());
  // The first show's late reward, before the second show is on screen.
  service->OnRewardedAdReceivedReward.Fire(unit, reward, AdInfo{unit, "coinsBoost"});
  service->OnRewardedAdDisplayed.Fire(unit, AdInfo{unit, "coinsBoost"});
  // A reward of another placement, and one of another unit.
  service->OnRewardedAdReceivedReward.Fire(unit, reward, AdInfo{unit, "rewardEnergy1"});
  service->OnRewardedAdReceivedReward.Fire("other-unit", reward, AdInfo{"other-unit", "coinsBoost"});
  // None of the three rewards counts: one came before the display, one names another placement and
  // one another unit.
  EXPECT_EQ(first.rewards + second.rewards, 0);
  EXPECT_TRUE(second.endings.empty());
  EXPECT_TRUE(manager->IsAdShowed());

  service->OnRewardedAdReceivedReward.Fire(unit, reward, AdInfo{unit, "coinsBoost"});
  service->OnRewardedAdReceivedReward.Fire(unit, reward, AdInfo{unit, "coinsBoost"});  // a repeat
  service->OnRewardedAdHidden.Fire(unit, AdInfo{unit, "coinsBoost"});
  // Two matching rewards arrived while the ad was displayed, but the callback ran once.
  EXPECT_EQ(second.rewards, 1);
  EXPECT_EQ(second.endings, std::vector<AdShowResult>{AdShowResult::Rewarded});
  EXPECT_EQ(first.rewards, 0);
  // The late reward neither added an ending to the first show nor changed the one it had.
  EXPECT_EQ(first.endings.size(), 1u);
}

TEST_F(AdsManagerTest, AFailedLoadIsRetriedWithADoublingBackOffUntilAnAdIsReady) {
  // Queued before the scene starts, so that the very first loads already meet the failures.
  for (int i = 0; i < 3; ++i) service->ScriptLoad(LoadOutcome::LoadFailed);
  // Starting the service here would wait until an ad is ready, and the retries would be over
  // before they could be timed.
  StartScene(false);
  AdsInitializeService init;
  ASSERT_TRUE(init.Initialize());
  // Interstitial loads share the scripted outcomes; keep them out of the count.
  auto loads = [&] { return CallsStartingWith("LoadRewardedAd"); };
  ASSERT_TRUE(TickUntil([&] { return loads() == 1; }));
  const double first = engine().Time().unscaledTime;
  std::vector<double> at;
  ASSERT_TRUE(TickUntil(
      [&] {
        // The first load is the zero point and is not recorded: at two loads the list is empty, 2
        // > 0 + 1 holds and the time goes in as at[0]; the third load becomes at[1]. A repeated
        // call at the same count adds nothing.
        if (loads() > static_cast<int>(at.size()) + 1) at.push_back(engine().Time().unscaledTime - first);
        return manager->GetIsSomeAdReady();
      },
      2000));
  ASSERT_GE(at.size(), 2u);
  // The interstitial took one failure; the rewarded unit the other two: reloads follow 2 s and
  // then 4 s after their failures (each failure arrives a frame after its load).
  EXPECT_EQ(CallsStartingWith("LoadInterstitial") + loads(), 3 + 2);
  // The tolerance covers the 0.1 s frame step and the frame a failure takes to arrive.
  EXPECT_NEAR(at[0], 2.0, 0.35);
  // The difference leaves out the first wait, so this measures the second delay alone.
  EXPECT_NEAR(at[1] - at[0], 4.0, 0.35);
  // One logged failure for each reload: the rewarded unit reloads only after failing.
  EXPECT_EQ(Logged("onRewardedVideoFailedToLoad"), static_cast<int>(at.size()));
}

TEST_F(AdsManagerTest, ControllersMadeBeforeTheServiceStartsWaitForItsInitialisedEvent) {
  StartScene(false);
  // Half a second with the service present but not started: no load may be asked for.
  TickUntil([] { return false; }, 5);
  EXPECT_EQ(CallsStartingWith("LoadRewardedAd"), 0);
  EXPECT_FALSE(manager->GetIsSomeAdReady());
  // A show asked meanwhile still ends.
  ShowRecord early;
  manager->ShowAdWithCoinsBoost(early.OnReward(), early.OnEnded());
  // Ten frames are one second, far below the display timeout, so the show ends because no ad is
  // ready and not because time ran out.
  ASSERT_TRUE(TickUntil([&] { return !early.endings.empty(); }, 10));
  EXPECT_EQ(early.endings, std::vector<AdShowResult>{AdShowResult::FailedToDisplay});
  EXPECT_FALSE(manager->IsAdShowed());

  AdsInitializeService init;
  ASSERT_TRUE(init.Initialize());
  EXPECT_EQ(init.SDK_KEY(), AdsInitializeService::kDefaultSdkKey);
  ASSERT_TRUE(TickUntil([&] { return manager->GetIsSomeAdReady(); }));
  // A single load means the show asked too early did not add one of its own.
  EXPECT_EQ(CallsStartingWith("LoadRewardedAd"), 1) << ::testing::PrintToString(service->Calls());
  EXPECT_EQ(CallsStartingWith("LoadInterstitial"), 1);
  EXPECT_EQ(Logged("Ads service is initialized"), 1);
}

TEST_F(AdsManagerTest, WithoutAnAdServiceEveryRequestStillEnds) {
  // Must come before StartScene, so that the controllers find no service when they are made.
  ServiceClients::Reset();
  StartScene(false);
  AdsInitializeService init;
  EXPECT_FALSE(init.Initialize());
  ShowRecord record;
  manager->ShowAdWithCrystalsReward(record.OnReward(), record.OnEnded());
  // Reported within the call, with no frame ticked.
  EXPECT_EQ(record.endings, std::vector<AdShowResult>{AdShowResult::FailedToDisplay});
  EXPECT_FALSE(manager->IsAdShowed());
  int interstitialEnds = 0;
  manager->ShowInterstitial([&] { ++interstitialEnds; });
  EXPECT_EQ(interstitialEnds, 1);
}

TEST_F(AdsManagerTest, AnInterstitialRequestAlwaysRunsItsCallbackOnce) {
  StartScene();
  int ends = 0;
  auto onEnd = [&] { ++ends; };

  // Ready: once, after the ad was closed.
  ASSERT_TRUE(TickUntil([&] { return service->IsInterstitialReady("interstitial"); }));
  manager->ShowInterstitial(onEnd);
  // With an ad ready the callback must wait for the ad to end, not run during the request.
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(TickUntil([&] { return ends == 1; }));

  // Not ready (the reload is still on its way): at once; without a callback nothing happens.
  EXPECT_FALSE(service->IsInterstitialReady("interstitial"));
  manager->ShowInterstitial(onEnd);
  // No frame has passed since the first ad ended, so the reload cannot have arrived and the
  // callback runs within the call.
  EXPECT_EQ(ends, 2);
  manager->ShowInterstitial(nullptr);

  // Failing to display ends it too.
  ASSERT_TRUE(TickUntil([&] { return service->IsInterstitialReady("interstitial"); }));
  service->ScriptShow("", ShowOutcome::FailedToShow);
  manager->ShowInterstitial(onEnd);
  ASSERT_TRUE(TickUntil([&] { return ends == 3; }));
  TickUntil([] { return false; }, 10);
  EXPECT_EQ(ends, 3);
}

// Uses the controller without the container, so the test starts the service and calls Initialize
// itself. The service is already initialised by then, so the controller has to begin loading
// without waiting for the initialised event.
TEST_F(AdsManagerTest, AnInterstitialAskedWhileOneIsShowingEndsAtOnce) {
  InterstitialAdController controller;
  service->SetSdkKey("key");
  service->InitializeSdk();
  ASSERT_TRUE(TickUntil([&] { return service->IsInitialized(); }));
  controller.Initialize();
  ASSERT_TRUE(TickUntil([&] { return controller.GetIsAdReady(); }));
  int first = 0, second = 0;
  controller.ShowInterstitial([&] { ++first; });
  controller.ShowInterstitial([&] { ++second; });
  // The second callback runs before any tick, while the first is still pending.
  EXPECT_EQ(second, 1);
  ASSERT_TRUE(TickUntil([&] { return first == 1; }));
  EXPECT_FALSE(controller.IsShowing());
}

TEST_F(AdsManagerTest, NoHandlerOfAnEndedSceneRuns) {
  StartScene();
  ShowRecord record;
  manager->ShowAdWithCoinsBoost(record.OnReward(), record.OnEnded());
  container.reset();  // the scene ends while its ad is on screen
  // Gives the service two seconds to play the ad out and fire its events with the scene gone.
  TickUntil([] { return false; }, 20);
  EXPECT_EQ(record.rewards, 0);
  EXPECT_TRUE(record.endings.empty());
  // The service outlives the scene, so a handler left here would later be called on a destroyed
  // controller.
  EXPECT_EQ(service->OnRewardedAdReceivedReward.Count(), 0u);
  EXPECT_EQ(service->OnInterstitialHidden.Count(), 0u);
}

}  // namespace
}  // namespace tickle
