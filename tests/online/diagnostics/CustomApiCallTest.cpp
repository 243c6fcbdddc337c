/*
 * Drives the diagnostic component that talks to the backend without the client library, and checks
 * the rule that no credential reaches its output. The fixture puts a custom id and a title id into
 * the global settings, adds the component to a scene object and gives it the fixture's transport,
 * so that each request can be inspected. Login hands a session ticket to a callback,
 * OnLoginSucceeded takes that ticket and starts the reads, and Pending falls to zero once they are
 * done. Nothing advances unless the test ticks.
 */
#include "online/diagnostics/CustomApiCall.h"

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;

// The whole value under a credential key is replaced, whatever its shape: the object {"x":1} under
// EntityToken becomes the plain string "(hidden)". Nested objects and arrays are walked too, so
// CustomId inside "list" is caught, while ids such as PlayerId stay readable.
TEST(RedactCredentialsTest, HidesCredentialsAtAnyDepthAndKeepsTheRest) {
  Json answer = Json::parse(R"({"code":200,"data":{"PlayerId":"p1","SessionTicket":"t","EntityToken":{"x":1},
      "Data":{"UserDeviceId":{"Value":"device"},"QualityLevel":{"Value":"1"}},"list":[{"CustomId":"c"}]}})");
  Json hidden = RedactCredentials(answer);
  EXPECT_EQ(hidden["data"]["PlayerId"], "p1");
  EXPECT_EQ(hidden["data"]["SessionTicket"], "(hidden)");
  EXPECT_EQ(hidden["data"]["EntityToken"], "(hidden)");
  EXPECT_EQ(hidden["data"]["Data"]["UserDeviceId"], "(hidden)");
  EXPECT_EQ(hidden["data"]["Data"]["QualityLevel"]["Value"], "1");
  EXPECT_EQ(hidden["data"]["list"][0]["CustomId"], "(hidden)");
  EXPECT_EQ(hidden["code"], 200);
}

class CustomApiCallTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    engine::Settings::Get().Set(CustomApiCall::kCustomIdSetting, "1a2b-3c4d-5e6f-7a8b");
    engine::Settings::Get().Set(PlayfabManager::kTitleIdSetting, "tickle");
    call = &engine::CreateGameObject("Debug").AddComponent<CustomApiCall>();
    call->SetTransport(transport);
  }
  // The settings are global, so both overrides must go, or later tests would start with this id
  // and title.
  void TearDown() override {
    engine::Settings::Get().ClearOverride(CustomApiCall::kCustomIdSetting);
    engine::Settings::Get().ClearOverride(PlayfabManager::kTitleIdSetting);
    OnlineFixture::TearDown();
  }
  // Counts console lines, not occurrences: a line that holds the fragment twice adds one.
  int Console(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : console())
      if (line.message.find(fragment) != std::string::npos) ++n;
    return n;
  }
  CustomApiCall* call = nullptr;
};

TEST_F(CustomApiCallTest, SignsInThenReadsInventoryAndUserDataTwiceWithTheTicket) {
  std::optional<std::string> ticket;
  call->StartRoutine(call->Login([&](std::string t) { ticket = std::move(t); }));
  ASSERT_TRUE(TickUntil([&] { return ticket.has_value(); }));
  auto logins = transport->Operations(std::string(backend::op::kLoginWithCustomId));
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].body.dump(),
            R"({"CustomId":"1a2b-3c4d-5e6f-7a8b","CreateAccount":true,"TitleId":"tickle"})");

  // The player keeps device data; the reads must not show it.
  {
    backend::UpdateUserDataRequest data;
    data.data = {{"UserDeviceId", "device-secret-42"}, {"UserDevice", "TestPhone"}};
    // The same custom id leads to the same account, so the data stored here is what the
    // component's reads return.
    client->LoginWithCustomId({"1a2b-3c4d-5e6f-7a8b"}, {}, {});
    ASSERT_TRUE(TickUntil([&] { return client->IsClientLoggedIn(); }));
    bool stored = false;
    client->UpdateUserData(data, [&](const backend::UpdateUserDataResult&) { stored = true; }, {});
    ASSERT_TRUE(TickUntil([&] { return stored; }));
  }
  // Drops the sign-in and update requests, so the counts below cover only what OnLoginSucceeded
  // sends.
  transport->Clear();
  call->OnLoginSucceeded(*ticket);
  EXPECT_EQ(call->sessionTicket, *ticket);
  ASSERT_TRUE(TickUntil([&] { return call->Pending() == 0; }));
  std::vector<std::string> order;
  for (const auto& r : transport->Operations(std::string(backend::op::kGetUserInventory))) {
    order.push_back(r.operation);
    EXPECT_EQ(r.sessionTicket, *ticket);
  }
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(transport->Operations(std::string(backend::op::kGetUserData)).size(), 2u);
  EXPECT_EQ(Console("Starting get user inventory at: 6"), 2);  // ticks of the years 2000 and later
  EXPECT_EQ(Console("Starting get user data at: "), 2);
  EXPECT_EQ(Console("\"UserDevice\""), 2) << "the answers are written";
  EXPECT_EQ(Console("\"ItemId\""), 2);

  // Nothing written anywhere carries the ticket, the custom id or the device id.
  for (const std::string& secret :
       {*ticket, std::string("1a2b-3c4d-5e6f-7a8b"), std::string("device-secret-42")}) {
    EXPECT_EQ(Console(secret), 0) << secret;
    EXPECT_EQ(Logged(secret), 0) << secret;
  }
}

TEST_F(CustomApiCallTest, AnAnswerThatIsNoSignInLeavesTheCallbackUncalled) {
  engine::Settings::Get().Set(CustomApiCall::kCustomIdSetting, "");  // refused: empty custom id
  bool called = false;
  call->StartRoutine(call->Login([&](std::string) { called = true; }));
  // Waiting for Pending to reach zero shows that the refusal has arrived; without it the callback
  // could merely be late.
  ASSERT_TRUE(TickUntil([&] { return call->Pending() == 0; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(Console("InvalidParams"), 1);
}

}  // namespace
}  // namespace tickle::testing
