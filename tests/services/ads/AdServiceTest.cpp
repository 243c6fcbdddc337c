/*
 * Drives an ad service frame by frame and checks which events it raises, in what order and on
 * which frame. The fixture subscribes to the service and stores each event as text with its frame,
 * counted from a base that Ready() resets once a rewarded ad is loaded. A test then scripts an
 * outcome, asks for the show and ticks, and WatchAdToItsEnd carries the card to its close. Names()
 * and FrameOf() read the stored text back, one for the order and the other for the timing.
 */
#include "services/ads/AdService.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/support/AdCard.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

namespace services::ads {
namespace {

// Records the events of one ad service as text, with the frame they came in.
class AdServiceTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AdsConfig config;
    config.showSeconds = kSeconds;
    ads_ = std::make_unique<AdService>(config);
    // Makes one handler that fits events of different signatures: it ignores the unit and whatever
    // arguments follow, and notes only the given name.
    auto rec = [this](std::string what) {
      return [this, what](const std::string&, auto&&...) { Note(what); };
    };
    subs_.push_back(ads_->OnSdkInitialized.Subscribe([this] { Note("initialized"); }));
    subs_.push_back(ads_->OnRewardedAdLoaded.Subscribe(rec("loaded")));
    subs_.push_back(ads_->OnRewardedAdLoadFailed.Subscribe(rec("loadFailed")));
    subs_.push_back(ads_->OnRewardedAdDisplayed.Subscribe(rec("displayed")));
    subs_.push_back(ads_->OnRewardedAdFailedToDisplay.Subscribe(rec("failedToDisplay")));
    subs_.push_back(ads_->OnRewardedAdClicked.Subscribe(rec("clicked")));
    subs_.push_back(ads_->OnRewardedAdRevenuePaid.Subscribe(rec("revenuePaid")));
    subs_.push_back(ads_->OnRewardedAdHidden.Subscribe(rec("hidden")));
    // Subscribed apart from the others because the placement matters here: a reward for coinsBoost
    // is noted as "reward:coinsBoost".
    subs_.push_back(ads_->OnRewardedAdReceivedReward.Subscribe(
        [this](const std::string&, const Reward&, const AdInfo& info) { Note("reward:" + info.placement); }));
    subs_.push_back(ads_->OnInterstitialLoaded.Subscribe(rec("interstitialLoaded")));
    subs_.push_back(ads_->OnInterstitialHidden.Subscribe(rec("interstitialHidden")));
  }
  void TearDown() override {
    // The handlers write into this fixture, so they go before the service does. The service in
    // turn goes before the engine it runs on.
    subs_.clear();
    ads_.reset();
    EngineFixture::TearDown();
  }
  void Note(const std::string& what) {
    // An event on frame 61 with a base of 60 is stored as "name@1".
    events_.push_back(what + "@" + std::to_string(engine::FrameCount() - base_));
  }
  // Takes the service through initialisation and one load, each of which needs a tick, then starts
  // the record afresh. It can be called again for the same service, as the table of outcomes does.
  void Ready() {
    ads_->SetSdkKey("key");
    ads_->SetUserId("PLAYER");
    ads_->InitializeSdk();
    Tick();
    ads_->LoadRewardedAd("unit");
    Tick();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(ads_->IsRewardedAdReady("unit"));
    events_.clear();
    base_ = engine::FrameCount();
  }
  // The events' names, without their frames.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : events_) names.push_back(e.substr(0, e.find('@')));
    return names;
  }
  // The frame an event came in, counted from Ready(); -1 when it did not come.
  int FrameOf(const std::string& name) const {
    for (const auto& e : events_)
      if (e.substr(0, e.find('@')) == name) return std::stoi(e.substr(e.find('@') + 1));
    return -1;
  }
  static constexpr double kSeconds = 2;
  std::unique_ptr<AdService> ads_;
  std::vector<engine::Subscription> subs_;
  std::vector<std::string> events_;
  std::int64_t base_ = 0;
};

TEST_F(AdServiceTest, InitialisationAndLoadingFinishOnLaterFrames) {
  ads_->SetSdkKey("key");
  ads_->InitializeSdk();
  EXPECT_FALSE(ads_->IsInitialized());
  EXPECT_TRUE(events_.empty());
  Tick();
  EXPECT_TRUE(ads_->IsInitialized());
  ads_->LoadRewardedAd("unit");
  EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
  Tick();
  EXPECT_TRUE(ads_->IsRewardedAdReady("unit"));
  // `base_` is still 0 here, so these are the engine's own frame counts: one tick for the
  // initialisation, a second for the load.
  EXPECT_EQ(events_, (std::vector<std::string>{"initialized@1", "loaded@2"}));
}

TEST_F(AdServiceTest, WithoutAnSdkKeyTheServiceNeverInitialises) {
  ads_->InitializeSdk();
  TickFrames(10);
  EXPECT_FALSE(ads_->IsInitialized());
  EXPECT_TRUE(ConsoleContains("without an SDK key"));
  ads_->LoadRewardedAd("unit");
  Tick();
  // Ten ticks have passed, so the refusal of the load comes on frame 11. It is reported as an
  // event on the next frame, not inside the call.
  EXPECT_EQ(events_, (std::vector<std::string>{"loadFailed@11"}));
}

// A shown ad is a full-screen card of its own over the game: it runs its length with a
// countdown, a rewarded ad then pays and the close button shows; pressed where it is drawn, the
// card goes and the ad is hidden. An ad the viewer closed early shows its close at once and pays
// nothing; a late reward comes after the hiding.
TEST_F(AdServiceTest, AShownAdIsACardThatRunsItsLengthThenPaysAndClosesWhereItsCloseIsDrawn) {
  struct Case {
    ShowOutcome outcome;
    std::vector<std::string> events;
    // True where the ad must still be counting down after its first frame, with neither a close
    // button nor a reward yet.
    bool runsItsLength;
  };
  const Case cases[] = {
      {ShowOutcome::Reward, {"displayed", "revenuePaid", "reward:rewardEnergy1", "hidden"}, true},
      {ShowOutcome::ClosedWithoutReward, {"displayed", "revenuePaid", "hidden"}, false},
      {ShowOutcome::LateReward, {"displayed", "revenuePaid", "hidden", "reward:rewardEnergy1"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    // A show uses up the loaded ad, so each case loads a new one; this also empties the events and
    // resets the base frame.
    Ready();
    ads_->ScriptShow("rewardEnergy1", c.outcome);
    ads_->ShowRewardedAd("unit", "rewardEnergy1");
    EXPECT_TRUE(events_.empty());
    // The show does nothing visible inside the call; its first events come with this tick, on
    // frame 1.
    Tick();
    EXPECT_EQ(FrameOf("displayed"), 1);
    EXPECT_TRUE(ads_->IsShowingAd());
    // The card covers the screen and says it is an ad; its close is not drawn while it runs.
    engine::testing::ScreenCheck running;
    running.Render();
    EXPECT_NE(running.Text("Advertisement"), nullptr);
    if (c.runsItsLength) {
      EXPECT_NE(running.Text("s"), nullptr) << "the countdown";
      EXPECT_EQ(running.Button("AdCloseButton"), nullptr) << "the close button before the ad ended";
      EXPECT_EQ(FrameOf("reward:rewardEnergy1"), -1) << "the reward before the ad ended";
    }
    // The helper has no access to the fixture's clock, so it is given the tick to call.
    ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(); }));
    // One more frame for what follows the close, such as the late reward.
    Tick();
    EXPECT_EQ(Names(), c.events);
    EXPECT_FALSE(ads_->IsShowingAd());
    // Two seconds at 60 frames make 120. Counted from the display on frame 1, with one frame of
    // slack, the reward may not come before frame 120.
    if (c.outcome == ShowOutcome::Reward) EXPECT_GE(FrameOf("reward:rewardEnergy1"), 1 + kSeconds * 60 - 1);
    EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
  }
}

TEST_F(AdServiceTest, AFailedShowDrawsNoCard) {
  Ready();
  ads_->ScriptShow("rewardEnergy1", ShowOutcome::FailedToShow);
  ads_->ShowRewardedAd("unit", "rewardEnergy1");
  // Four ticks rather than one, so an event following the failure would appear in the list.
  TickFrames(4);
  EXPECT_EQ(events_, std::vector<std::string>{"failedToDisplay@1"});
  EXPECT_FALSE(ads_->IsShowingAd());
  // A show that fails uses up the loaded ad as well, so the unit has to be loaded again.
  EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
}

TEST_F(AdServiceTest, OutcomesAreChosenPerPlacement) {
  // Outcomes are set in the configuration, which the service takes when it is made, so this test
  // builds its own service and leaves the fixture's idle.
  AdsConfig config;
  config.showSeconds = kSeconds;
  config.placementOutcomes["coinsBoost"] = ShowOutcome::ClosedWithoutReward;
  AdService ads(config);
  std::vector<std::string> got;
  // The returned subscriptions must be kept, and they are declared after `got` so that they end
  // before the vector they write to.
  auto s1 = ads.OnRewardedAdReceivedReward.Subscribe(
      [&](const std::string&, const Reward&, const AdInfo& i) { got.push_back("reward:" + i.placement); });
  auto s2 = ads.OnRewardedAdHidden.Subscribe(
      [&](const std::string&, const AdInfo& i) { got.push_back("hidden:" + i.placement); });
  ads.SetSdkKey("key");
  ads.InitializeSdk();
  Tick();
  // Only coinsBoost has an outcome configured; rewardCrystals3 falls back to the default, which
  // pays before it hides.
  for (std::string placement : {"coinsBoost", "rewardCrystals3"}) {
    ads.LoadRewardedAd("unit");
    Tick();
    ads.ShowRewardedAd("unit", placement);
    Tick();
    ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(); }));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"hidden:coinsBoost", "reward:rewardCrystals3",
                                           "hidden:rewardCrystals3"}));
}

TEST_F(AdServiceTest, AnAdThatIsNotReadyFailsToDisplay) {
  ads_->SetSdkKey("key");
  ads_->InitializeSdk();
  Tick();
  // Counting restarts after the initialisation, so the failure is expected on frame 1, the one
  // after the call.
  base_ = engine::FrameCount();
  events_.clear();
  ads_->ShowRewardedAd("unit");
  Tick();
  EXPECT_EQ(events_, (std::vector<std::string>{"failedToDisplay@1"}));
}

TEST_F(AdServiceTest, AFailedLoadLeavesTheUnitUnready) {
  Ready();
  // The ad that Ready() loaded is shown first. Otherwise the unit would still be ready after the
  // failed load and the check would say nothing.
  ads_->ShowRewardedAd("unit", "coinsBoost");
  Tick();
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(); }));
  ads_->ScriptLoad(LoadOutcome::LoadFailed);
  ads_->LoadRewardedAd("unit");
  Tick();
  EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
  EXPECT_EQ(Names().back(), "loadFailed");
  // The scripted failure covers one load only, so this second one succeeds without further
  // scripting.
  ads_->LoadRewardedAd("unit");
  Tick();
  EXPECT_TRUE(ads_->IsRewardedAdReady("unit"));
}

TEST_F(AdServiceTest, InterstitialsShowAndHideWithoutAReward) {
  Ready();
  ads_->LoadInterstitial("inter");
  Tick();
  ASSERT_TRUE(ads_->IsInterstitialReady("inter"));
  base_ = engine::FrameCount();
  // Drops the interstitial's loaded event, so the list below holds only what the show itself
  // caused.
  events_.clear();
  ads_->ShowInterstitial("inter");
  Tick();
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(); }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"interstitialHidden"}));
  // Closing counts from the show call: at 2 seconds and 60 frames each, no earlier than frame 120.
  EXPECT_GE(FrameOf("interstitialHidden"), kSeconds * 60) << "closed before it ran its length";
  // No placement was given, so the recorded call ends in an empty second argument.
  EXPECT_EQ(ads_->Calls().back(), "ShowInterstitial(inter, )");
}

// Ends the service at two moments: before the first frame of a show, when its events are still
// waiting, and while its card is on the screen.
TEST_F(AdServiceTest, DestroyingTheServiceDropsItsPendingEventsAndItsCard) {
  Ready();
  ads_->ShowRewardedAd("unit", "coinsBoost");
  subs_.clear();
  ads_.reset();
  TickFrames(4);
  EXPECT_TRUE(events_.empty());
  AdsConfig config;
  config.showSeconds = kSeconds;
  ads_ = std::make_unique<AdService>(config);
  Ready();
  // The new service has no subscribers; this half looks only at the card.
  ads_->ShowRewardedAd("unit", "coinsBoost");
  Tick();
  ASSERT_TRUE(ads_->IsShowingAd());
  ads_.reset();
  // Gives the card's removal a frame to take effect before the screen is drawn.
  Tick();
  engine::testing::ScreenCheck screen;
  screen.Render();
  EXPECT_EQ(screen.Text("Advertisement"), nullptr) << "the card outlived its service";
}

}  // namespace
}  // namespace services::ads
