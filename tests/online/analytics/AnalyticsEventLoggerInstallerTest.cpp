/*
 * Installs the analytics objects into a scene container, starts the container, and checks what
 * then goes out through the fixture's transport. Events pass from the resolved logger, or from the
 * diagnostic component that the container injects, into batches sent to the backend function, and
 * SentNames reads them back from the recorded requests. A player must be signed in and the manager
 * and the account signal bound before Install, Start and InitializeAll run in that order. The
 * signal is what sets off the retention check.
 */
#include "online/analytics/AnalyticsEventLoggerInstaller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/definitions/CommonDefinitions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AnalyticsTests.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/PlayfabAnalyticsEventLogger.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"
#include "online/analytics/RetentionEventLoggerService.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle {
namespace {

class AnalyticsEventLoggerInstallerTest : public testing::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The player has accepted the privacy policy: the events may go out.
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    SignIn();
    // Forgets the requests made by the sign-in, so that index 0 in the tests is the first request
    // of the test itself.
    transport->Clear();
    scene.Bind<PlayfabManager>().FromInstance(manager);
    scene.Bind<CustomSignal>()
        .WithId(std::string(CommonDefinitions::CustomSignalIDs::UserAccountInfoUpdated))
        .AsCached();
  }
  void TearDown() override {
    // The scene goes down before the fixture, because it is bound to the manager that the fixture
    // set up.
    scene.Shutdown();
    OnlineFixture::TearDown();
  }
  // The event names of every batch sent, in order.
  std::vector<std::string> SentNames() const {
    std::vector<std::string> out;
    for (const auto& r : transport->Functions("saveAnalyticsData"))
      for (const auto& e : r.body["FunctionParameter"]["data"]) out.push_back(e["AnalyticsName"]);
    return out;
  }

  engine::Container scene;
  AnalyticsEventConfig names;
};

TEST_F(AnalyticsEventLoggerInstallerTest, TheSceneGetsOneBatchingLoggerAndTheRetentionCheckStartsAtOnce) {
  // Only this one name is configured; the episode event below still goes out under its default,
  // episode_select.
  names.shopClicked = "configured_shop_name";
  AnalyticsEventLoggerInstaller::Install(scene, names);
  scene.Start();
  scene.InitializeAll();

  AnalyticsEventLogger* logger = scene.Resolve<AnalyticsEventLogger>();
  ASSERT_NE(dynamic_cast<PlayfabAnalyticsEventLogger*>(logger), nullptr);
  ASSERT_NE(scene.Resolve<AppsFlyerAnalyticsEventLogger>(), nullptr);
  // Four clicks and one episode make five events, the count at which a batch is sent, so the names
  // can be read with no tick in between.
  for (int i = 0; i < 4; ++i) logger->ShopButtonClicked();
  logger->EpisodeSelected(2);
  EXPECT_EQ(SentNames(),
            (std::vector<std::string>{"configured_shop_name", "configured_shop_name", "configured_shop_name",
                                      "configured_shop_name", "episode_select"}));

  // The retention service listens from the start: the first check plants both markers.
  scene.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::UserAccountInfoUpdated)->Invoke();
  auto* retention = scene.Resolve<RetentionEventLoggerService>();
  // The check waits for backend answers, which arrive only while the fixture ticks.
  ASSERT_TRUE(TickUntil([&] { return !retention->CheckInFlight(); }));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(RetentionEventLoggerService::FULL_RETENTION_PLAYER_PREFS_KEY));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(RetentionEventLoggerService::RETURN_RETENTION_PLAYER_PREFS_KEY));
  EXPECT_EQ(Logged("the registration date is unknown"), 0);
}

TEST_F(AnalyticsEventLoggerInstallerTest, TheDiagnosticComponentFiresItsSampleEvents) {
  AnalyticsEventLoggerInstaller::Install(scene, names);
  scene.Start();
  scene.InitializeAll();
  auto& tests = engine::CreateGameObject("AnalyticsTests").AddComponent<AnalyticsTests>();
  // A component made by AddComponent is not built by the container, so it needs this call to get
  // its dependencies before its methods are used.
  scene.Inject(tests, typeid(AnalyticsTests));
  tests.item1Name = "E1Z1I1";
  tests.item2Name = "E1Z1I2";
  tests.ZoneSelectedTest();
  tests.ItemPurchased();
  const auto data = transport->Functions("saveAnalyticsData").at(0).body["FunctionParameter"]["data"];
  // The two calls yield five events together, which fills one batch; at(0) above relies on that,
  // as it would throw if nothing had been sent.
  ASSERT_EQ(data.size(), 5u);
  EXPECT_EQ(data[0]["EventData"][0]["Second"], "3");
  EXPECT_EQ(data[2]["EventData"][0]["Second"], "4");
  EXPECT_EQ(data[3]["EventData"].dump(),
            R"([{"First":"currency_name","Second":"SC"},{"First":"item_name","Second":"E1Z1I1"}])");
  EXPECT_EQ(data[4]["EventData"][0]["Second"], "HC");
  Tick();  // Start: no sign-in is bound in this scene
  EXPECT_EQ(Logged("Fail on login"), 1);
}

}  // namespace
}  // namespace tickle
