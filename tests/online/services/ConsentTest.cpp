// Consent on every road: whatever the game would send to an analytics, attribution or social
// service before the privacy policy is accepted is dropped, also when no login scene asked for
// the policy first (a scene started on its own signs in as a guest).
#include "online/services/Consent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/PlayfabAnalytics.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/services/ServiceClients.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace analytics = services::analytics;

class ConsentTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    ServiceClients::Reset();
    ServiceClients::SetAttribution(std::make_shared<analytics::Attribution>(recorder));
    ServiceClients::SetSocialAppEvents(
        std::make_shared<analytics::SocialAppEvents>(recorder, analytics::AnalyticsConfig{}));
    SignIn();
    transport->Clear();
  }
  void TearDown() override {
    ServiceClients::Reset();
    OnlineFixture::TearDown();
  }

  std::shared_ptr<analytics::CallRecorder> recorder = std::make_shared<analytics::CallRecorder>();
};

TEST_F(ConsentTest, EverySenderDropsItsEventBeforeThePolicyIsAcceptedAndSendsItAfter) {
  PlayfabAnalyticsStorage storage(manager);
  PlayfabAnalytics gameDesign(&storage);
  AppsFlyerAnalyticsEventLogger attribution;
  FacebookAnalyticsEventLogger social;
  // Each case: how to send, and how many of its kind have gone out so far.
  struct Case {
    const char* name;
    std::function<void()> send;
    std::function<std::size_t()> sent;
  } cases[] = {
      {"the social sign-in event", [] { FacebookInitializeManager::SendLoginEvent(LoginType::Guest); },
       [&] { return recorder->CallsOf("social").size(); }},
      {"a social app event", [&] { social.LogSpendCrystals(10, "E1Z1I1"); },
       [&] { return recorder->CallsOf("social").size(); }},
      {"an attribution event", [&] { attribution.LogTutorialComplete(GameMode::Tickle); },
       [&] { return recorder->CallsOf("attribution").size(); }},
      {"a game-design event", [&] { gameDesign.LogEvent("shop_clicked"); },
       [&] { return storage.Queue().size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::DeleteKey("PrivacyPolicyAgreed");
    const std::size_t before = c.sent();
    c.send();
    TickFrames(5);
    EXPECT_EQ(c.sent(), before) << "sent before the policy was accepted";
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    Consent::Grant();
    TickFrames(5);
    EXPECT_EQ(c.sent(), before) << "a dropped event stays dropped";
    c.send();
    TickFrames(5);
    EXPECT_EQ(c.sent(), before + 1);
  }
  EXPECT_EQ(Logged("dropped, cuz the privacy policy is not accepted yet"), 4);
  storage.Flush();
  EXPECT_EQ(transport->Functions("saveAnalyticsData").size(), 1u);
}

}  // namespace
}  // namespace tickle::testing
