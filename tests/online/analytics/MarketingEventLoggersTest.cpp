/*
 * Checks the events that two marketing loggers, one for attribution and one for the social
 * service, pass to their service clients. Both clients are global, reached through ServiceClients,
 * and are replaced here by ones that write to a shared recorder. A test clears the recorder, logs
 * one event and reads back the service, name and properties of the call. The tests also cover the
 * choice of retention milestone, the escaping of content ids and what happens with no client
 * installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/services/ServiceClients.h"
#include "services/analytics/AnalyticsServices.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using services::analytics::Json;

class MarketingEventLoggersTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // The player has accepted the privacy policy: the events may go out.
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    // Clients are global state, so those left by another test are removed before the recording
    // ones go in; TearDown does the same for the tests that follow.
    ServiceClients::Reset();
    // One recorder serves both clients, so an event sent to the wrong service shows up as a wrong
    // service name or an extra call.
    recorder = std::make_shared<services::analytics::CallRecorder>();
    ServiceClients::SetAttribution(std::make_shared<services::analytics::Attribution>(recorder));
    ServiceClients::SetSocialAppEvents(std::make_shared<services::analytics::SocialAppEvents>(
        recorder, services::analytics::AnalyticsConfig{}));
  }
  void TearDown() override {
    ServiceClients::Reset();
    LoggerFixture::TearDown();
  }
  std::shared_ptr<services::analytics::CallRecorder> recorder;
  AppsFlyerAnalyticsEventLogger attribution;
  FacebookAnalyticsEventLogger social;
};

TEST_F(MarketingEventLoggersTest, EachOperationSendsItsEventNameAndValues) {
  // One row is one call with the single record it must leave behind.
  struct Case {
    std::function<void()> log;
    std::string service, name;
    Json properties;  // null: nothing is sent
  };
  // The content goes out as JSON text inside a string, so its spacing matters in the comparison.
  const std::string content = R"([{"id": "coins_pack_1", "quantity": 1}])";
  // The same price is text for attribution ("150") and a number for the social service (150.0).
  // Booleans go to attribution as "True" and "False". A tutorial in Freeplay mode has no event,
  // hence its null row.
  const Case cases[] = {
      {[&] { attribution.LogSpendCredits(150, "E1Z2I3"); }, "attribution", "af_spend_credits",
       Json{{"af_price", "150"}, {"af_content_id", "E1Z2I3"}}},
      {[&] { attribution.LogSpendCrystals(40, "episode_2"); }, "attribution", "af_spend_crystals",
       Json{{"af_price", "40"}, {"af_content_id", "episode_2"}}},
      {[&] { attribution.LogContentView(2.5f, "coins_pack_1"); }, "attribution", "af_content_view",
       Json{{"af_price", "2.5"}, {"af_content_id", "coins_pack_1"}}},
      {[&] { attribution.LogEpisodeAchived(3, true); }, "attribution", "episode_achived",
       Json{{"episode_number", "3"}, {"episode_has_been_bought", "True"}}},
      {[&] { attribution.LogEpisodeAchived(2, false); }, "attribution", "episode_achived",
       Json{{"episode_number", "2"}, {"episode_has_been_bought", "False"}}},
      {[&] { attribution.LogTutorialComplete(GameMode::Tickle); }, "attribution", "af_tutorial_completion",
       Json{{"game_tutorial_type", "tickle"}}},
      {[&] { attribution.LogTutorialComplete(GameMode::Explore); }, "attribution", "af_tutorial_completion",
       Json{{"game_tutorial_type", "explore"}}},
      {[&] { attribution.LogTutorialComplete(GameMode::Freeplay); }, "", "", nullptr},
      {[&] { social.LogSpendCredits(150, "E1Z2I3"); }, "social", "fb_mobile_spent_credits",
       Json{{"valueToSum", 150.0}, {"parameters", {{"game_purchased_item", "E1Z2I3"}}}}},
      {[&] { social.LogSpendCrystals(40, "refillEnergy"); }, "social", "fb_mobile_spent_crystals",
       Json{{"valueToSum", 40.0}, {"parameters", {{"game_purchased_item", "refillEnergy"}}}}},
      {[&] { social.LogContentView(99, "coins_pack_1"); }, "social", "fb_mobile_content_view",
       Json{{"valueToSum", 99.0}, {"parameters", {{"fb_content", content}, {"fb_content_type", "product"}}}}},
      {[&] { social.LogFullRetention(6); }, "social", "fb_mobile_d6_full_retention", Json::object()},
      {[&] { social.LogReturnRetention(40); }, "social", "fb_mobile_d35_retention", Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.empty() ? "nothing" : c.name);
    // Without this the calls of earlier rows would add up and the count of one would fail from the
    // second row on.
    recorder->Clear();
    c.log();
    const auto calls = recorder->Calls();
    if (c.properties.is_null()) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].service, c.service);
    EXPECT_EQ(calls[0].name, c.name);
    // Dumped text tells 150.0 from 150, which a comparison of the JSON values would treat as
    // equal.
    EXPECT_EQ(calls[0].properties.dump(), c.properties.dump());
  }
}

// Days count from zero while the names count from one, so a milestone is reached one day before
// its number: day 6 gives d7 and day 34 gives d35. In between, the last one reached is repeated,
// so day 5 still gives d2 and day 26 gives d21. Day 0 and negative days send nothing, and day 400
// stays at d35.
TEST_F(MarketingEventLoggersTest, ReturnRetentionSendsTheHighestMilestoneReached) {
  const std::pair<int, const char*> cases[] = {{-3, ""},
                                               {0, ""},
                                               {1, "fb_mobile_d2_retention"},
                                               {5, "fb_mobile_d2_retention"},
                                               {6, "fb_mobile_d7_retention"},
                                               {13, "fb_mobile_d14_retention"},
                                               {20, "fb_mobile_d21_retention"},
                                               {26, "fb_mobile_d21_retention"},
                                               {27, "fb_mobile_d28_retention"},
                                               {34, "fb_mobile_d35_retention"},
                                               {400, "fb_mobile_d35_retention"}};
  for (auto [day, name] : cases) {
    SCOPED_TRACE(day);
    recorder->Clear();
    social.LogReturnRetention(day);
    const auto calls = recorder->Calls();
    // An empty name in the table stands for no call at all.
    if (*name == '\0') {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].name, name);
    }
  }
}

TEST_F(MarketingEventLoggersTest, ContentTextStaysValidJsonForAnyIdAndMissingServicesDropQuietly) {
  // The id contains quotes, which would end the JSON string early if they were pasted in without
  // escaping.
  const std::string text = FacebookAnalyticsEventLogger::CreateFB_CONTENT(R"(odd "id")");
  // With exceptions turned off, a parse error comes back as a discarded value, so the assertion
  // below can print the text.
  auto parsed = Json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << text;
  EXPECT_EQ(parsed[0]["id"], R"(odd "id")");
  EXPECT_EQ(parsed[0]["quantity"], 1);

  // Both clients are gone now; each of the two calls must return normally and log one line, which
  // makes the count of 2.
  ServiceClients::Reset();
  attribution.LogSpendCredits(1, "x");
  social.LogFullRetention(1);
  EXPECT_EQ(Logged("dropped, cuz"), 2);
}

}  // namespace
}  // namespace tickle
