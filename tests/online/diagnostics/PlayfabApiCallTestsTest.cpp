/*
 * Runs the diagnostic calls that go through the shared backend manager and judges them by the log
 * lines they leave. The component gets its manager by injection from the fixture's container, so
 * it and the fixture's client share one sign-in. Initialize must succeed before the reads can, and
 * the second test shows what they log when it does not.
 */
#include "online/diagnostics/PlayfabApiCallTests.h"

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

class PlayfabApiCallTestsTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    tests = &engine::CreateGameObject("Debug").AddComponent<PlayfabApiCallTests>();
    // AddComponent alone leaves the dependencies unset; injection has to come before Initialize.
    container.Inject(*tests, typeid(PlayfabApiCallTests));
  }
  void TearDown() override {
    engine::Settings::Get().ClearOverride(PlayfabApiCallTests::kCustomIdSetting);
    OnlineFixture::TearDown();
  }
  PlayfabApiCallTests* tests = nullptr;
};

TEST_F(PlayfabApiCallTestsTest, SignsInByTheTestIdAndLogsWhatItReads) {
  engine::Settings::Get().Set(PlayfabApiCallTests::kCustomIdSetting, "testeraccount");
  ASSERT_EQ(tests->playfabManager, manager);
  tests->Initialize();
  ASSERT_TRUE(TickUntil([&] { return client->IsClientLoggedIn(); }));

  tests->GetCurrencies();
  tests->GetEnergyInfo();
  tests->SimpleAutoRepeaterTry();
  tests->GetShopData();
  ASSERT_TRUE(TickUntil([&] { return Logged("SimpleAutoRepeaterTry success") == 1; }));
  // The condition is never true, so this ticks for a full second. Only the repeater's line was
  // awaited above, and the other reads may still be under way.
  TickUntil([] { return false; }, 1);
  EXPECT_EQ(Logged("Log: Soft currency count: 500\nHard currency count: 60"), 1);
  EXPECT_EQ(Logged("Log: Current energy: 20/20. Recharge in: 0 seconds"), 1);
  // The custom id works as a credential, so it must stay out of the log.
  EXPECT_EQ(Logged("testeraccount"), 0);

  tests->EndTickleGame();  // no game was started
  ASSERT_TRUE(TickUntil([&] { return Logged("End game") > 0; }));
  EXPECT_EQ(Logged("Log: PlayfabApiCallTests::EndTickleGame End game failure"), 1);
}

TEST_F(PlayfabApiCallTestsTest, WithoutATestIdItDoesNotSignIn) {
  tests->Initialize();
  TickUntil([] { return false; }, 1);
  EXPECT_FALSE(client->IsClientLoggedIn());
  EXPECT_EQ(Logged("Err|PlayfabApiCallTests: Initialize failed"), 1);
  tests->GetCurrencies();
  // This line comes after the repeats are used up, so the count below is final.
  ASSERT_TRUE(TickUntil([&] { return Logged("Unable to recieve currencies") == 1; }));
  EXPECT_EQ(Logged("NotAuthenticated"), 6);  // five failed reads and the failure line
}

}  // namespace
}  // namespace tickle::testing
