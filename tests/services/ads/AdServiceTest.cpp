#include "services/ads/AdService.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace services::ads {
namespace {

// Records the events of one ad service as text, with the frame they came in.
class AdServiceTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ads_ = std::make_unique<AdService>(AdsConfig{});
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
    subs_.push_back(ads_->OnRewardedAdReceivedReward.Subscribe(
        [this](const std::string&, const Reward&, const AdInfo& info) { Note("reward:" + info.placement); }));
    subs_.push_back(ads_->OnInterstitialLoaded.Subscribe(rec("interstitialLoaded")));
    subs_.push_back(ads_->OnInterstitialHidden.Subscribe(rec("interstitialHidden")));
  }
  void TearDown() override {
    subs_.clear();
    ads_.reset();
    EngineFixture::TearDown();
  }
  void Note(const std::string& what) {
    events_.push_back(what + "@" + std::to_string(engine::FrameCount() - base_));
  }
  void Ready() {
    ads_->SetSdkKey("key");
    ads_->SetUserId("PLAYER");
    ads_->InitializeSdk();
    Tick();
    ads_->LoadRewardedAd("unit");
    Tick();
    ASSERT_TRUE(ads_->IsRewardedAdReady("unit"));
    events_.clear();
    base_ = engine::FrameCount();
  }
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
  EXPECT_EQ(events_, (std::vector<std::string>{"initialized@1", "loaded@2"}));
}

TEST_F(AdServiceTest, WithoutAnSdkKeyTheServiceNeverInitialises) {
  ads_->InitializeSdk();
  TickFrames(10);
  EXPECT_FALSE(ads_->IsInitialized());
  EXPECT_TRUE(ConsoleContains("without an SDK key"));
  ads_->LoadRewardedAd("unit");
  Tick();
  EXPECT_EQ(events_, (std::vector<std::string>{"loadFailed@11"}));
}

TEST_F(AdServiceTest, ShowOutcomesGiveTheirEventsInOrder) {
  struct Case {
    ShowOutcome outcome;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {ShowOutcome::Reward, {"displayed@1", "revenuePaid@1", "reward:rewardEnergy1@2", "hidden@3"}},
      {ShowOutcome::ClosedWithoutReward, {"displayed@1", "revenuePaid@1", "hidden@2"}},
      {ShowOutcome::FailedToShow, {"failedToDisplay@1"}},
      {ShowOutcome::LateReward, {"displayed@1", "revenuePaid@1", "hidden@2", "reward:rewardEnergy1@3"}},
  };
  for (const auto& c : cases) {
    Ready();
    ads_->ScriptShow("rewardEnergy1", c.outcome);
    ads_->ShowRewardedAd("unit", "rewardEnergy1");
    EXPECT_TRUE(events_.empty());
    TickFrames(4);
    EXPECT_EQ(events_, c.events);
    EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
  }
}

TEST_F(AdServiceTest, OutcomesAreChosenPerPlacement) {
  AdsConfig config;
  config.placementOutcomes["coinsBoost"] = ShowOutcome::ClosedWithoutReward;
  AdService ads(config);
  std::vector<std::string> got;
  auto s1 = ads.OnRewardedAdReceivedReward.Subscribe(
      [&](const std::string&, const Reward&, const AdInfo& i) { got.push_back("reward:" + i.placement); });
  auto s2 = ads.OnRewardedAdHidden.Subscribe(
      [&](const std::string&, const AdInfo& i) { got.push_back("hidden:" + i.placement); });
  ads.SetSdkKey("key");
  ads.InitializeSdk();
  Tick();
  for (std::string placement : {"coinsBoost", "rewardCrystals3"}) {
    ads.LoadRewardedAd("unit");
    Tick();
    ads.ShowRewardedAd("unit", placement);
    TickFrames(3);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"hidden:coinsBoost", "reward:rewardCrystals3",
                                           "hidden:rewardCrystals3"}));
}

TEST_F(AdServiceTest, AnAdThatIsNotReadyFailsToDisplay) {
  ads_->SetSdkKey("key");
  ads_->InitializeSdk();
  Tick();
  base_ = engine::FrameCount();
  events_.clear();
  ads_->ShowRewardedAd("unit");
  Tick();
  EXPECT_EQ(events_, (std::vector<std::string>{"failedToDisplay@1"}));
}

TEST_F(AdServiceTest, AFailedLoadLeavesTheUnitUnready) {
  Ready();
  ads_->ShowRewardedAd("unit", "coinsBoost");
  TickFrames(4);
  ads_->ScriptLoad(LoadOutcome::LoadFailed);
  ads_->LoadRewardedAd("unit");
  Tick();
  EXPECT_FALSE(ads_->IsRewardedAdReady("unit"));
  EXPECT_EQ(events_.back(), "loadFailed@5");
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
  events_.clear();
  ads_->ShowInterstitial("inter");
  TickFrames(4);
  EXPECT_EQ(events_, (std::vector<std::string>{"interstitialHidden@2"}));
  EXPECT_EQ(ads_->Calls().back(), "ShowInterstitial(inter, )");
}

TEST_F(AdServiceTest, DestroyingTheServiceDropsItsPendingEvents) {
  Ready();
  ads_->ShowRewardedAd("unit", "coinsBoost");
  subs_.clear();
  ads_.reset();
  TickFrames(4);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace services::ads
