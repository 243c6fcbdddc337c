// The start-up of the social app-events service, the sign-in app events and the push
// registration.

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/services/Consent.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/services/PushNotificationsManager.h"
#include "online/services/ServiceClients.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace analytics = services::analytics;
namespace backend = services::backend;

// Records what the start-up code sends to the social and push services, instead of sending it.
class ServiceStartUpTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The manager keeps its instance and start state in statics, so it is reset before and after
    // each test.
    FacebookInitializeManager::ResetForTests();
    // The player has accepted the privacy policy (see the test without it).
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
  }
  void TearDown() override {
    ServiceClients::Reset();
    FacebookInitializeManager::ResetForTests();
    OnlineFixture::TearDown();
  }
  // Sets how many frames the social service needs to initialise. Call it before adding the
  // manager, which begins the start as soon as it is added.
  void UseSocial(int initFrames) {
    analytics::AnalyticsConfig config;
    config.socialInitFrames = initFrames;
    ServiceClients::SetSocialAppEvents(std::make_shared<analytics::SocialAppEvents>(recorder, config));
  }
  // Counts recorded social calls of one kind; an empty name matches every name.
  int Calls(const std::string& call, const std::string& name = {}) const {
    int n = 0;
    for (const auto& c : recorder->CallsOf("social"))
      if (c.call == call && (name.empty() || c.name == name)) ++n;
    return n;
  }
  std::shared_ptr<analytics::CallRecorder> recorder = std::make_shared<analytics::CallRecorder>();
};

TEST_F(ServiceStartUpTest, OneManagerStartsTheSocialServiceOnceAndLaterCopiesRemoveThemselves) {
  // Five frames keep the start open long enough for a second call and a second manager to arrive
  // during it. The eight frames ticked later are enough to finish it.
  UseSocial(5);
  auto& first = engine::CreateGameObject("Social").AddComponent<FacebookInitializeManager>();
  EXPECT_EQ(FacebookInitializeManager::Instance(), &first);
  EXPECT_TRUE(FacebookInitializeManager::StartInProgress());
  // A return from the background while the start is still running does nothing.
  FacebookInitializeManager::Initalize();
  auto& copyObject = engine::CreateGameObject("SocialCopy");
  // The copy must neither take over the instance nor start the service again. It has removed
  // itself by the end of the ticks, which leaves one component in the scene.
  copyObject.AddComponent<FacebookInitializeManager>();
  TickFrames(8);
  EXPECT_EQ(Calls("init"), 1);
  EXPECT_EQ(Calls("activateApp"), 1);
  EXPECT_EQ(Calls("setAutoLogAppEventsEnabled"), 1);
  EXPECT_EQ(Calls("setAdvertiserIdCollectionEnabled"), 1);
  EXPECT_FALSE(FacebookInitializeManager::StartInProgress());
  EXPECT_EQ(FacebookInitializeManager::Instance(), &first);
  EXPECT_EQ(engine::FindObjectsOfType<FacebookInitializeManager>().size(), 1u);
  // Once initialised, a later start only switches the service on again.
  FacebookInitializeManager::Initalize();
  EXPECT_EQ(Calls("init"), 1);
  // The first activation came with the start, the second from this call, while "init" stays at 1.
  EXPECT_EQ(Calls("activateApp"), 2);
}

TEST_F(ServiceStartUpTest, BeforeThePolicyIsAcceptedTheSocialServiceAndThePushTokenWait) {
  // Takes back the acceptance that SetUp stored.
  engine::PlayerPrefs::DeleteKey("PrivacyPolicyAgreed");
  UseSocial(1);
  ServiceClients::SetPush(std::make_shared<analytics::PushService>(recorder, analytics::AnalyticsConfig{}));
  engine::Container c;
  c.Bind<PushNotificationsManager>().AsSingle();
  // Starts the container's objects, which gives the push manager its chance to ask for a token too
  // early.
  c.Start();
  ASSERT_NE(c.Resolve<PushNotificationsManager>(), nullptr);
  engine::CreateGameObject("Social").AddComponent<FacebookInitializeManager>();
  // Returns from the background meanwhile start nothing either.
  FacebookInitializeManager::Initalize();
  FacebookInitializeManager::Initalize();
  TickFrames(5);
  EXPECT_TRUE(recorder->CallsOf("social").empty());
  EXPECT_TRUE(recorder->CallsOf("push").empty());

  // The flag is stored before Grant, so whatever Grant wakes already finds the policy accepted.
  engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
  Consent::Grant();
  TickFrames(5);
  // Three starts were asked for while waiting, one by the component and two by the calls, yet only
  // one initialisation follows.
  EXPECT_EQ(Calls("init"), 1);
  EXPECT_EQ(Calls("setAdvertiserIdCollectionEnabled"), 1);
  EXPECT_EQ(recorder->CallsOf("push").size(), 1u);
  EXPECT_EQ(recorder->CallsOf("push")[0].call, "requestToken");
}

// Four sign-ins are reported and two events come out: None and AndroidDeviceId send nothing. A
// guest is named by the device, not as a guest.
TEST_F(ServiceStartUpTest, SignInEventsNameTheirType) {
  UseSocial(1);
  FacebookInitializeManager::SendLoginEvent(LoginType::Guest);
  FacebookInitializeManager::SendLoginEvent(LoginType::GoogleLogin);
  FacebookInitializeManager::SendLoginEvent(LoginType::None);
  FacebookInitializeManager::SendLoginEvent(LoginType::AndroidDeviceId);
  auto calls = recorder->CallsOf("social");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "Login by Device");
  EXPECT_EQ(calls[1].name, "Login by Google");
}

// A registration needs two things, a token and word of the sign-in through EnablePushes. They may
// come in either order, and the request goes out when the second one is there.
TEST_F(ServiceStartUpTest, APushTokenIsRegisteredOnlyOnceSignedInAndKnown) {
  engine::Container c;
  c.Bind<AutoRepeaterFabric>()
      .FromMethod(
          [this](const engine::Resolver&) { return std::make_unique<AutoRepeaterFabric>(retryConfig); })
      .AsSingle();
  // Transient, so each Resolve makes a new manager. With a single one, `early` would already know
  // the first token and the sign-in.
  c.Bind<PushNotificationsManager>().AsTransient();
  c.Start();
  PushNotificationsManager& push = *c.Resolve<PushNotificationsManager>();
  // Signed in without a token: nothing to register.
  SignIn();
  push.EnablePushes();
  // Ticks for two full seconds, since the absence of a request can only be shown by waiting.
  TickUntil([] { return false; }, 2);
  EXPECT_TRUE(transport->Operations(std::string(backend::op::kRegisterForAndroidPush)).empty());

  // The token arrives: the registration goes out once, without a confirmation push.
  push.SetPushToken("device-token-1");
  push.StartPushRegistration();
  TickUntil([] { return false; }, 2);
  auto sent = transport->Operations(std::string(backend::op::kRegisterForAndroidPush));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body.value("DeviceToken", ""), "device-token-1");
  // The default of true makes a missing field fail too: the flag has to be sent as false.
  EXPECT_EQ(sent[0].body.value("SendPushNotificationConfirmation", true), false);
  EXPECT_EQ(LoggedWith("Error when registrating push notifications"), 0);

  // A token before the sign-in waits for it.
  PushNotificationsManager& early = *c.Resolve<PushNotificationsManager>();
  early.SetPushToken("device-token-2");
  // The client itself is signed in by now, but this manager has not been told, so the count stays
  // at 1 until EnablePushes raises it to 2.
  early.StartPushRegistration();
  TickUntil([] { return false; }, 2);
  EXPECT_EQ(transport->Operations(std::string(backend::op::kRegisterForAndroidPush)).size(), 1u);
  early.EnablePushes();
  TickUntil([] { return false; }, 2);
  EXPECT_EQ(transport->Operations(std::string(backend::op::kRegisterForAndroidPush)).size(), 2u);
  c.Shutdown();
}

}  // namespace
}  // namespace tickle::testing
